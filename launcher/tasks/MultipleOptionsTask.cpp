#include "tasks/MultipleOptionsTask.h"

#include <QDebug>

MultipleOptionsTask::MultipleOptionsTask(const QString& task_name) : ConcurrentTask(task_name, 1) {}

void MultipleOptionsTask::executeNextSubTask()
{
    // An aborted run may still have this call pending; it must not report an outcome afterwards.
    if (!isRunning())
        return;
    if (m_done.size() > m_failed.size()) {
        emitSucceeded();
        return;
    }
    if (m_queue.isEmpty()) {
        emitFailed(tr("All attempts have failed!"));
        qWarning() << "All attempts have failed!";
        return;
    }
    ConcurrentTask::executeNextSubTask();
}

void MultipleOptionsTask::updateState()
{
    setProgress(m_done.size(), totalSize());
    setStatus(tr("Attempting task %1 out of %2").arg(m_running.size() + m_done.size()).arg(totalSize()));
}
