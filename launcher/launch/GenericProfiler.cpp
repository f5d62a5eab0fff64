/*
 * Emits readyToLaunch straight away, starting no process of its own.
 */
#include "launch/GenericProfiler.h"

#include "launch/LaunchTask.h"

void GenericProfiler::beginProfilingImpl(LaunchTask* process)
{
    emit readyToLaunch(tr("Started process: %1").arg(process->pid()));
}
