#pragma once

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QRunnable>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <memory>

#include "utils/QObjectPtr.h"

// State of one sub-task as a composite reports it; Failed and Succeeded are finished.
enum class TaskStepState : int { Waiting = 0, Running = 1, Failed = 2, Succeeded = 3 };

// Progress record of one sub-task, one row of a multi-step progress display.
struct TaskStepProgress {
    QUuid uid = QUuid::createUuid();
    qint64 current = 0;
    qint64 total = -1;
    qint64 previousCurrent = 0;
    qint64 previousTotal = -1;
    QString status;
    QString details;
    TaskStepState state = TaskStepState::Waiting;

    TaskStepProgress() = default;
    explicit TaskStepProgress(const QUuid& id) : uid(id) {}

    bool isDone() const { return state == TaskStepState::Failed || state == TaskStepState::Succeeded; }

    // A progress report: the old pair becomes the previous one and the step counts as running.
    void update(qint64 newCurrent, qint64 newTotal)
    {
        previousCurrent = current;
        previousTotal = total;
        current = newCurrent;
        total = newTotal;
        state = TaskStepState::Running;
    }
};

Q_DECLARE_METATYPE(TaskStepState)
Q_DECLARE_METATYPE(TaskStepProgress)

using TaskStepProgressList = QList<std::shared_ptr<TaskStepProgress>>;

// The unit of asynchronous work. start() runs executeTask(), which sets work in motion; the run ends
// later with exactly one of emitSucceeded(), emitFailed() or emitAborted().
class Task : public QObject, public QRunnable {
    Q_OBJECT
public:
    using Ptr = shared_qobject_ptr<Task>;

    // "Finished" means any state after Running.
    enum class State : int { NotStarted = 0, Running = 1, Succeeded = 2, Failed = 3, AbortedByUser = 4 };
    Q_ENUM(State)

    explicit Task(bool showDebug = true);
    ~Task() override;

    virtual bool isMultiStep() const { return false; }
    virtual QStringList warnings() const { return m_warnings; }
    virtual bool canAbort() const { return m_canAbort; }
    virtual TaskStepProgressList getStepProgress() const { return {}; }

    QString failReason() const { return m_failReason; }
    bool isRunning() const { return m_state == State::Running; }
    bool isFinished() const { return m_state > State::Running; }
    bool wasSuccessful() const { return m_state == State::Succeeded; }

    QString getStatus() const;
    QString getDetails() const;
    qint64 getProgress() const { return m_progress; }
    qint64 getTotalProgress() const { return m_progressTotal; }
    QUuid getUid() const { return m_uid; }

    void logWarning(const QString& message);
    // Mirrors the other task's status, details, progress and steps, now and from then on.
    void propagateFromOther(Task* other);
    // The same from then on only, for a child whose state before it starts is of no interest.
    void relayProgressOf(Task* other);
    // Shows the other task as one step of this one: its progress, status and steps, and how it ended.
    // Connect what ends this task afterwards, so that the step's end is shown first.
    void relayAsStep(Task* other);
    QString describe() const;

Q_SIGNALS:
    void started();
    void progress(qint64 current, qint64 total);
    void finished();
    void succeeded();
    void aborted();
    void failed(QString reason);
    void status(QString status);
    void details(QString details);
    void warningLogged(const QString& warning);
    void stepProgress(const TaskStepProgress& task_progress);
    void abortStatusChanged(bool can_abort);
    void abortButtonTextChanged(QString text);

public Q_SLOTS:
    void run() override;
    virtual void start();
    virtual bool abort();

    void setAbortable(bool can_abort);
    void setAbortButtonText(QString text);
    void setStatus(const QString& status);
    void setDetails(const QString& details);
    void setProgress(qint64 current, qint64 total);

protected:
    virtual void executeTask() = 0;

    // For texts that change often and are seldom read (a download job's counts, a download's speed):
    // describeStatus() and describeDetails() make them when they are read or when someone listens for
    // them, not at every change.
    void statusChanged();
    void detailsChanged();
    virtual QString describeStatus() const { return m_status.value; }
    virtual QString describeDetails() const { return m_details.value; }

    // Sets the current progress value without telling anyone (a composite being refilled).
    void resetProgressQuietly(qint64 current) { m_progress = current; }
    void resetProgressQuietly(qint64 current, qint64 total)
    {
        m_progress = current;
        m_progressTotal = total;
    }

    // Ends a running task as aborted; one that is not running (aborted before it started, or while
    // a pending call has yet to end it) only tells its watchers that it ended.
    void endAborted();

protected Q_SLOTS:
    virtual void emitSucceeded();
    virtual void emitAborted();
    virtual void emitFailed(QString reason = "");
    virtual void propagateStepProgress(const TaskStepProgress& task_progress);

private:
    // A text, and whether it has changed since it was last made.
    struct Text {
        QString value;
        bool stale = false;
    };
    using Describe = QString (Task::*)() const;

    void logStart() const;
    QString freshText(Text& text, Describe describe) const;
    void textChanged(Text& text, const QMetaMethod& signal, Describe describe, void (Task::*set)(const QString&));
    // Whether the value is news to those who listen.
    static bool assignText(Text& text, const QString& value);

    State m_state = State::NotStarted;
    QStringList m_warnings;
    QString m_failReason;
    mutable Text m_status;
    mutable Text m_details;
    qint64 m_progress = 0;
    qint64 m_progressTotal = 100;
    bool m_showDebug;
    bool m_canAbort = false;
    QUuid m_uid;
    // The most derived class name, taken when a run starts, for the line written by the destructor.
    const char* m_className = nullptr;
};
