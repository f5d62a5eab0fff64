/*
 * Sub-tasks move from m_queue to m_running to m_done, and those that did not succeed are also kept
 * in m_failed. executeTask() posts one scheduler call per slot; executeNextSubTask() starts the
 * next sub-task or, once nothing is queued or running, ends the run. Each finished sub-task leads
 * to another such call. The collections have no lock, so the code that touches them has to run on
 * this object's thread, where the queued calls and the sub-tasks' signals arrive.
 */
#include "tasks/ConcurrentTask.h"

#include <QMetaMethod>
#include <QMetaObject>
#include <QScopedValueRollback>
#include <QThread>

#include <utility>

ConcurrentTask::ConcurrentTask(QString task_name, int max_concurrent) : Task(true), m_width(max_concurrent)
{
    setObjectName(task_name);
}

ConcurrentTask::~ConcurrentTask()
{
    // The members are destroyed before QObject drops its connections, so a late report could
    // otherwise reach a handler that looks into a destroyed m_running.
    for (const auto& task : std::as_const(m_running))
        disconnect(task.get(), nullptr, this, nullptr);
}

void ConcurrentTask::addTask(Task::Ptr task)
{
    m_queue.append(task);
}

TaskStepProgressList ConcurrentTask::getStepProgress() const
{
    if (m_textsReadLater)
        readTexts();
    return m_stepProgress.values();
}

void ConcurrentTask::readTexts() const
{
    for (const auto& task : m_running) {
        const auto record = m_stepProgress.value(task->getUid());
        const QString status = task->getStatus();
        const QString details = task->getDetails();
        // A record whose texts are unchanged keeps its state; only a new text marks it as running.
        if (!record || (record->status == status && record->details == details))
            continue;
        // As the reports would have.
        record->status = status;
        record->details = details;
        record->state = TaskStepState::Running;
    }
}

void ConcurrentTask::connectNotify(const QMetaMethod& signal)
{
    Task::connectNotify(signal);
    if (!m_textsReadLater || signal != QMetaMethod::fromSignal(&Task::stepProgress))
        return;
    // Someone listens now: from here on the texts are followed. A connection made on another thread
    // has the switch made on this one.
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, &ConcurrentTask::followTextsFromNow, Qt::QueuedConnection);
        return;
    }
    followTextsFromNow();
}

void ConcurrentTask::followTextsFromNow()
{
    // Several connections may each have queued this call. The first clears the flag; without this
    // check the next would connect the text handlers twice.
    if (!m_textsReadLater)
        return;
    // Picks up texts set before now, which the handlers connected below will not hear about.
    readTexts();
    m_textsReadLater = false;
    for (const auto& task : std::as_const(m_running))
        followTexts(task.get());
}

void ConcurrentTask::scheduleNextSubTask()
{
    QMetaObject::invokeMethod(this, &ConcurrentTask::executeNextSubTask, Qt::QueuedConnection);
}

void ConcurrentTask::executeTask()
{
    dropRunning();
    // A single sub-task's texts are the composite's own.
    m_textsReadLater = m_readsTextsWhenAsked && totalSize() > 1 && !isSignalConnected(QMetaMethod::fromSignal(&Task::stepProgress));
    // With width 6 and two queued sub-tasks, two calls start one each and the other four usually
    // find nothing to do. With no sub-tasks at all, the first call ends the run as succeeded and
    // isRunning() stops the rest.
    for (int i = 0; i < effectiveWidth(); i++)
        scheduleNextSubTask();
}

void ConcurrentTask::executeNextSubTask()
{
    if (!isRunning())
        return;
    if (m_running.size() >= effectiveWidth())
        return;
    if (!m_queue.isEmpty()) {
        startSubTask(m_queue.takeFirst());
        return;
    }
    // The sub-tasks still running will each schedule another call when they finish, and the last
    // of those ends the run.
    if (!m_running.isEmpty())
        return;
    // Decided only once the queue is used up: a failed sub-task does not keep the others from
    // running.
    if (m_failed.isEmpty())
        emitSucceeded();
    else
        emitFailed(failureReason());
}

QString ConcurrentTask::failureReason() const
{
    if (m_failed.size() == 1) {
        const QString reason = m_failed.cbegin().value()->failReason();
        return reason.isEmpty() ? tr("Task failed") : reason;
    }
    QStringList reasons;
    // The hash has no fixed order, so the reasons may not appear in the order the sub-tasks ran.
    for (const auto& task : m_failed) {
        const QString reason = task->failReason();
        if (!reason.isEmpty())
            reasons.append(reason);
    }
    if (reasons.isEmpty())
        return tr("Multiple subtasks failed");
    return tr("Multiple subtasks failed\n%1").arg(reasons.join("\n"));
}

void ConcurrentTask::startSubTask(Task::Ptr next)
{
    // The handlers hold the sub-task by its plain pointer (a strong one would keep it alive through
    // its own connections) and take it from the running set, so only running sub-tasks are booked.
    Task* raw = next.get();
    // Connected before the start, since a sub-task may end inside its own start() and its signal
    // would be missed.
    connect(raw, &Task::succeeded, this, whileRunning(raw, &ConcurrentTask::subTaskSucceeded));
    connect(raw, &Task::failed, this, whileRunning(raw, &ConcurrentTask::subTaskFailed));
    connect(raw, &Task::aborted, this, [this, raw] {
        if (auto task = m_running.value(raw))
            subTaskFailed(task, "Aborted");
    });
    if (!m_textsReadLater)
        followTexts(raw);
    connect(raw, &Task::stepProgress, this, [this, raw](const TaskStepProgress& record) {
        if (m_running.contains(raw))
            Q_EMIT stepProgress(record);
    });
    connect(raw, &Task::progress, this, whileRunning(raw, &ConcurrentTask::subTaskProgress));

    // The handlers ignore a sub-task that is not in m_running, and text and progress reports need
    // its record, so both entries must exist before it starts.
    m_running.insert(raw, next);
    m_stepProgress.insert(next->getUid(), std::make_shared<TaskStepProgress>(next->getUid()));
    updateState();
    // A direct call runs start() on the calling thread, so a sub-task living on another thread
    // gets a queued call instead.
    if (m_startsDirectly && raw->thread() == thread())
        startNow(raw);
    else
        QMetaObject::invokeMethod(raw, &Task::start, Qt::QueuedConnection);
}

void ConcurrentTask::followTexts(Task* raw)
{
    connect(raw, &Task::status, this, whileRunning(raw, &ConcurrentTask::subTaskStatus));
    connect(raw, &Task::details, this, whileRunning(raw, &ConcurrentTask::subTaskDetails));
}

void ConcurrentTask::startNow(Task* task)
{
    // While this is set, subTaskFinished() goes through the event loop. Otherwise a thousand
    // sub-tasks that end at once would nest a thousand starts deep.
    const QScopedValueRollback starting(m_inDirectStart, true);
    task->start();
}

void ConcurrentTask::subTaskSucceeded(Task::Ptr task)
{
    subTaskFinished(task, TaskStepState::Succeeded);
}

void ConcurrentTask::subTaskFailed(Task::Ptr task, const QString& msg)
{
    subTaskFinished(task, TaskStepState::Failed);
}

void ConcurrentTask::subTaskFinished(Task::Ptr task, TaskStepState state)
{
    m_done.insert(task.get(), task);
    // Failed sub-tasks count as done too: with 3 done and 2 failed, one succeeded.
    // MultipleOptionsTask relies on this comparison.
    if (state != TaskStepState::Succeeded)
        m_failed.insert(task.get(), task);
    m_running.remove(task.get());

    // Taken out of the map, so getStepProgress() no longer lists the sub-task; its final state
    // goes out once through the copy.
    const auto record = m_stepProgress.take(task->getUid());
    TaskStepProgress last = record ? *record : TaskStepProgress(task->getUid());
    last.state = state;

    disconnect(task.get(), nullptr, this, nullptr);
    Q_EMIT stepProgress(last);
    updateState();
    if (m_startsDirectly && !m_inDirectStart && !m_queue.isEmpty())
        executeNextSubTask();
    else
        scheduleNextSubTask();
}

void ConcurrentTask::subTaskStatus(Task::Ptr task, const QString& msg)
{
    subTaskText(task, &TaskStepProgress::status, msg, &Task::setStatus);
}

void ConcurrentTask::subTaskDetails(Task::Ptr task, const QString& msg)
{
    subTaskText(task, &TaskStepProgress::details, msg, &Task::setDetails);
}

void ConcurrentTask::subTaskText(const Task::Ptr& task,
                                 QString TaskStepProgress::*field,
                                 const QString& msg,
                                 void (Task::*mirror)(const QString&))
{
    const auto record = m_stepProgress.value(task->getUid());
    if (!record)
        return;
    (*record).*field = msg;
    record->state = TaskStepState::Running;
    Q_EMIT stepProgress(*record);
    // A composite of one shows its sub-task's texts as its own.
    if (totalSize() == 1)
        (this->*mirror)(msg);
}

void ConcurrentTask::subTaskProgress(Task::Ptr task, qint64 current, qint64 total)
{
    const auto record = m_stepProgress.value(task->getUid());
    if (!record)
        return;
    record->update(current, total);
    Q_EMIT stepProgress(*record);
    updateState();
    if (totalSize() == 1)
        setProgress(record->current, record->total);
}

void ConcurrentTask::updateState()
{
    const int total = totalSize();
    if (total > 1) {
        // Progress counts finished sub-tasks: with 3 of 10 done it is 3 out of 10, however far the
        // running ones are.
        setProgress(m_done.size(), total);
        setStatus(tr("Executing %1 task(s) (%2 out of %3 are done)").arg(m_running.size()).arg(m_done.size()).arg(total));
        return;
    }
    QString text = tr("Please wait...");
    if (!m_queue.isEmpty())
        text = tr("Waiting for a task to start...");
    else if (m_running.size() == 1)
        text = tr("Executing 1 task:");
    else if (m_done.size() == 1)
        text = tr("Task finished.");
    setStatus(text);
}

bool ConcurrentTask::abort()
{
    // Emptied first, so that nothing further can be started while the running sub-tasks are being
    // aborted.
    m_queue.clear();
    if (m_running.isEmpty()) {
        // Aborted between sub-tasks a scheduler call is still pending: ending the run here keeps
        // that call from ending it a second time.
        endAborted();
        return true;
    }

    bool allAborted = true;
    // A copy, because a sub-task that ends inside abort() is removed from m_running during the
    // loop.
    const auto running = m_running.values();
    for (const auto& task : running) {
        // Otherwise the abort would be booked as a failed sub-task and the next scheduler call
        // requested.
        disconnect(task.get(), &Task::aborted, this, nullptr);
        // abort() stands on the left so that it is still called after an earlier sub-task has
        // refused.
        allAborted = task->abort() && allAborted;
    }
    if (allAborted) {
        emitAborted();
        return true;
    }
    emitFailed(abortFailedReason());
    return false;
}

QString ConcurrentTask::abortFailedReason() const
{
    return tr("Failed to abort all running tasks.");
}

void ConcurrentTask::dropRunning()
{
    for (const auto& task : std::as_const(m_running)) {
        disconnect(task.get(), nullptr, this, nullptr);
        m_stepProgress.remove(task->getUid());
    }
    m_running.clear();
}

// Finished and failed sub-tasks stay counted across runs until this is called; executeTask() drops
// only those left running.
void ConcurrentTask::clear()
{
    Q_ASSERT(!isRunning());
    dropRunning();
    m_done.clear();
    m_failed.clear();
    m_queue.clear();
    m_stepProgress.clear();
    resetProgressQuietly(0);
}
