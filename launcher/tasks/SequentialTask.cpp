/*
 * Limits ConcurrentTask to one sub-task at a time and turns the failure of a sub-task into the
 * failure of the run.
 */
#include "tasks/SequentialTask.h"

#include <QDebug>

SequentialTask::SequentialTask(QString task_name) : ConcurrentTask(task_name, 1) {}

void SequentialTask::subTaskFailed(Task::Ptr task, const QString& msg)
{
    qWarning() << msg;
    ConcurrentTask::subTaskFailed(task, msg);
    emitFailed(msg);
}

void SequentialTask::updateState()
{
    setProgress(m_done.size(), totalSize());
    setStatus(tr("Executing task %1 out of %2").arg(m_running.size() + m_done.size()).arg(totalSize()));
}
