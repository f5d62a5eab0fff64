#pragma once

#include <QHash>
#include <QList>
#include <QUuid>

#include <memory>

#include "tasks/Task.h"

// Runs queued sub-tasks, at most `width` at a time, and ends when nothing is queued or running:
// succeeded when no sub-task failed, failed otherwise. Every change of a running sub-task is
// re-emitted as a step record.
class ConcurrentTask : public Task {
    Q_OBJECT
public:
    explicit ConcurrentTask(QString task_name = "", int max_concurrent = 6);
    ~ConcurrentTask() override;

    // Queues a sub-task; a running composite takes it once a running sub-task has finished.
    void addTask(Task::Ptr task);

    bool isMultiStep() const override { return totalSize() > 1; }
    bool canAbort() const override { return true; }
    TaskStepProgressList getStepProgress() const override;

public Q_SLOTS:
    bool abort() override;
    // Empties the composite for a refill; only while it is not running.
    void clear();

protected Q_SLOTS:
    void executeTask() override;
    virtual void executeNextSubTask();

    void subTaskSucceeded(Task::Ptr task);
    virtual void subTaskFailed(Task::Ptr task, const QString& msg);
    void subTaskFinished(Task::Ptr task, TaskStepState state);
    void subTaskStatus(Task::Ptr task, const QString& msg);
    void subTaskDetails(Task::Ptr task, const QString& msg);
    void subTaskProgress(Task::Ptr task, qint64 current, qint64 total);

protected:
    void startSubTask(Task::Ptr next);
    virtual void updateState();
    // The reason of the failure when a running sub-task refuses to abort.
    virtual QString abortFailedReason() const;
    // Starts each sub-task, and the next one when a sub-task finishes, at once rather than through the
    // event loop: for composites of many short sub-tasks. The end of the run, and a hand-over from a
    // sub-task that ends inside its own start, still go through the event loop, so starts never nest.
    void setStartsDirectly(bool direct) { m_startsDirectly = direct; }
    // While nobody listens for the step records, the running sub-tasks' status and details texts are
    // read when the records are, instead of being followed at every change, so that the sub-tasks make
    // them only when asked: for composites of many short sub-tasks.
    void setReadsTextsWhenAsked(bool whenAsked) { m_readsTextsWhenAsked = whenAsked; }
    void connectNotify(const QMetaMethod& signal) override;

    // Queued plus running plus done sub-tasks.
    int totalSize() const { return static_cast<int>(m_queue.size() + m_running.size() + m_done.size()); }
    // The width in use: a width below 1 would leave the composite running with nothing to start.
    int effectiveWidth() const { return qMax(1, m_width); }

    QList<Task::Ptr> m_queue;
    QHash<Task*, Task::Ptr> m_running;
    QHash<Task*, Task::Ptr> m_done;
    QHash<Task*, Task::Ptr> m_failed;
    QHash<QUuid, std::shared_ptr<TaskStepProgress>> m_stepProgress;
    int m_width;

private:
    // A handler of a sub-task's report that only runs while the sub-task is in the running set.
    template <typename Handler>
    auto whileRunning(Task* raw, Handler handler)
    {
        return [this, raw, handler](const auto&... args) {
            if (auto task = m_running.value(raw))
                (this->*handler)(task, args...);
        };
    }
    void followTexts(Task* raw);
    void followTextsFromNow();
    // Brings the records of the running sub-tasks up to date with their texts.
    void readTexts() const;

    void scheduleNextSubTask();
    void startNow(Task* task);
    QString failureReason() const;
    // A status or details report: stored in the sub-task's record and re-emitted.
    void subTaskText(const Task::Ptr& task, QString TaskStepProgress::*field, const QString& msg, void (Task::*mirror)(const QString&));
    // Forgets sub-tasks an abort left in the running set, so that a new run neither waits for
    // them nor counts them, and their late reports go nowhere.
    void dropRunning();

    bool m_startsDirectly = false;
    bool m_readsTextsWhenAsked = false;
    // This run reads the sub-tasks' texts when the records are read.
    bool m_textsReadLater = false;
    // A sub-task is being started directly.
    bool m_inDirectStart = false;
};
