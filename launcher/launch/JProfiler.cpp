/*
 * Builds the command line that attaches JProfiler to the running game and leaves the process to
 * startProfilerProcess.
 */
#include "launch/JProfiler.h"

#include "launch/LaunchTask.h"
#include "launch/platform/ProfilerPrograms.h"
#include "settings/SettingsObject.h"

#include <QDir>

void JProfiler::beginProfilingImpl(LaunchTask* process)
{
    // Port and path are read at each start, so a change to the settings counts from the next
    // profiling.
    m_port = globalSettings->get(QStringLiteral("JProfilerPort")).toInt();
    const QDir installation(globalSettings->get(QStringLiteral("JProfilerPath")).toString());
    const QStringList arguments{QStringLiteral("-d"), QString::number(process->pid()), QStringLiteral("--gui"), QStringLiteral("-p"),
                                QString::number(m_port)};
    startProfilerProcess(installation.absoluteFilePath(ProfilerPrograms::jprofilerEnabler()), arguments,
                         tr("Listening on port: %1").arg(m_port));
}
