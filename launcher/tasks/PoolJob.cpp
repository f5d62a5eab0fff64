/*
 * Runs the work on a pool thread and lets the watcher report its end.
 */
#include "tasks/PoolJob.h"

#include <QThreadPool>
#include <QtConcurrent>

void PoolJob::start(Work work)
{
    m_future = QtConcurrent::run(QThreadPool::globalInstance(), [this, work = std::move(work)](QPromise<Result>& promise) {
        Result result = work(promise);
        // Queued ahead of the watcher's finished signal, so the task gets its last report before
        // it ends.
        m_relay.flush();
        promise.addResult(std::move(result));
    });
    m_watcher.setFuture(m_future);
}

bool PoolJob::cancel()
{
    if (!m_future.isRunning())
        return false;
    m_future.cancel();
    return true;
}

void PoolJob::stop()
{
    if (m_future.isFinished())
        return;
    m_future.cancel();
    m_future.waitForFinished();
}
