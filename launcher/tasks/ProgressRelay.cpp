/*
 * Worker reports overwrite the pending values under the mutex, and a queued deliver() hands the
 * latest ones to the task.
 */
#include "tasks/ProgressRelay.h"

#include "tasks/Task.h"

void ProgressRelay::setStatus(const QString& status)
{
    const QMutexLocker lock(&m_mutex);
    m_status = status;
    m_hasStatus = true;
    post(false);
}

void ProgressRelay::setProgress(qint64 current, qint64 total)
{
    const QMutexLocker lock(&m_mutex);
    m_current = current;
    m_total = total;
    m_hasProgress = true;
    post(false);
}

void ProgressRelay::flush()
{
    const QMutexLocker lock(&m_mutex);
    if (m_hasStatus || m_hasProgress)
        post(true);
}

void ProgressRelay::post(bool now)
{
    constexpr qint64 Interval = 20;
    // One delivery at most is pending. After a post at 0 ms, a report at 10 ms is only stored; the
    // next one at 20 ms or later, or flush(), sends it.
    if (m_posted || (!now && m_sincePost.isValid() && m_sincePost.elapsed() < Interval))
        return;
    m_posted = true;
    m_sincePost.start();
    // Dropped with the task, which owns this relay.
    QMetaObject::invokeMethod(
        m_task, [this] { deliver(); }, Qt::QueuedConnection);
}

void ProgressRelay::deliver()
{
    QMutexLocker lock(&m_mutex);
    const QString status = m_status;
    const qint64 current = m_current;
    const qint64 total = m_total;
    const bool hasStatus = std::exchange(m_hasStatus, false);
    const bool hasProgress = std::exchange(m_hasProgress, false);
    m_posted = false;
    // Released before the task is called, so its listeners neither hold up the worker nor deadlock
    // by reporting here.
    lock.unlock();
    if (hasStatus)
        m_task->setStatus(status);
    if (hasProgress)
        m_task->setProgress(current, total);
}
