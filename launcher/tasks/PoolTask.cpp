/*
 * Turns the end of the pool work into the task's outcome, cleaning up first unless it succeeded.
 */
#include "tasks/PoolTask.h"

PoolTask::PoolTask(bool showDebug) : Task(showDebug) {}

bool PoolTask::abort()
{
    return m_job.cancel();
}

void PoolTask::startWork(PoolJob::Work work)
{
    m_job.start(std::move(work));
}

void PoolTask::stopWork()
{
    m_job.stop();
    if (isRunning())
        discard();
}

void PoolTask::finish()
{
    // Checked before result() is read, since a cancelled run may have left no result.
    if (m_job.isCanceled()) {
        discard();
        emitAborted();
        return;
    }
    const Result result = m_job.result();
    if (!result) {
        discard();
        emitFailed(result.error());
        return;
    }
    emitSucceeded();
}
