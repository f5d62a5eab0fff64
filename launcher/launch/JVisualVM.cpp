/*
 * Starts the configured program with "--openpid" and the launch task's process id, which must
 * exist by then.
 */
#include "launch/JVisualVM.h"

#include "launch/LaunchTask.h"
#include "settings/SettingsObject.h"

void JVisualVM::beginProfilingImpl(LaunchTask* process)
{
    const QString program = globalSettings->get(QStringLiteral("JVisualVMPath")).toString();
    startProfilerProcess(program, {QStringLiteral("--openpid"), QString::number(process->pid())}, tr("VisualVM started"));
}
