/*
 * Carries a unit of work through its states and reports each change by signals. start() marks the
 * run as running before it calls executeTask(), and the three emit functions accept an ending only
 * in that state, so a second ending is logged and dropped. Status and details are cached texts
 * that can be marked stale and made again when read. The relay functions connect another task's
 * signals to this one, either as a mirror or as one step.
 */
#include "tasks/Task.h"

#include <QDebug>
#include <QMetaMethod>

#include "tasks/TaskLogging.h"

namespace {

// Takes the class name as an argument because the destructor can only use the stored one, while
// describe() asks the meta-object.
QString description(const char* className, const QObject* object, const QUuid& uid)
{
    QString name = object->objectName();
    // Objects without a name are told apart by their address in hexadecimal.
    if (name.isEmpty())
        name = QStringLiteral("0x%1").arg(reinterpret_cast<quintptr>(object), 0, 16);
    return QStringLiteral("%1(%2 ID: %3)").arg(QString::fromLatin1(className), name, uid.toString(QUuid::WithoutBraces));
}

}  // namespace

Task::Task(bool showDebug) : QObject(nullptr), m_showDebug(showDebug), m_uid(QUuid::createUuid())
{
    // A pool that runs a task must not delete it: its owners hold it through Task::Ptr.
    setAutoDelete(false);
}

Task::~Task()
{
    // The derived parts are gone by now, so the class name comes from the start of the run.
    if (isRunning())
        qCWarning(taskLogC) << "Task" << description(m_className, this, m_uid) << "disposed while running!";
}

QString Task::describe() const
{
    return description(metaObject()->className(), this, m_uid);
}

void Task::run()
{
    // A thread pool enters here, so executeTask() then runs in the pool's thread, with the same
    // state check and signals as a direct start().
    start();
}

void Task::logStart() const
{
    switch (m_state) {
        case State::NotStarted:
            qCDebug(taskLogC) << "Task" << describe() << "starting for the first time";
            break;
        case State::Succeeded:
            qCDebug(taskLogC) << "Task" << describe() << "restarting for after succeeding at first";
            break;
        case State::Failed:
            qCDebug(taskLogC) << "Task" << describe() << "restarting for after failing at first";
            break;
        case State::AbortedByUser:
            qCDebug(taskLogC) << "Task" << describe() << "restarting for after being aborted by user";
            break;
        case State::Running:
            qCWarning(taskLogC) << "The launcher tried to start task" << describe() << "while it was already running!";
            break;
    }
}

void Task::start()
{
    // Logged before the state changes, since the wording depends on how the previous run ended.
    if (m_showDebug)
        logStart();
    // A finished task may start again; its warnings, texts and progress from the earlier run are
    // not cleared here.
    if (isRunning())
        return;
    // Set before executeTask(), because work that ends at once inside it would otherwise be
    // refused by the emit functions as not running.
    m_state = State::Running;
    m_className = metaObject()->className();
    Q_EMIT started();
    executeTask();
}

void Task::emitSucceeded()
{
    if (!isRunning()) {
        qCCritical(taskLogC) << "Task" << describe() << "succeeded while not running!!!!";
        return;
    }
    // The state changes before the signals go out, so a slot that asks for it sees the ended run,
    // and a second ending sent from a slot is refused.
    m_state = State::Succeeded;
    if (m_showDebug)
        qCDebug(taskLogC) << "Task" << describe() << "succeeded";
    Q_EMIT succeeded();
    Q_EMIT finished();
}

void Task::emitAborted()
{
    if (!isRunning()) {
        qCCritical(taskLogC) << "Task" << describe() << "aborted while not running!!!!";
        return;
    }
    m_state = State::AbortedByUser;
    m_failReason = tr("Aborted");
    if (m_showDebug)
        qCDebug(taskLogC) << "Task" << describe() << "aborted.";
    Q_EMIT aborted();
    Q_EMIT finished();
}

void Task::emitFailed(QString reason)
{
    if (!isRunning()) {
        qCCritical(taskLogC) << "Task" << describe() << "failed while not running!!!!:" << reason;
        return;
    }
    m_state = State::Failed;
    m_failReason = reason;
    // Logged whatever m_showDebug says, unlike the other two endings.
    qCCritical(taskLogC) << "Task" << describe() << "failed:" << reason;
    Q_EMIT failed(reason);
    Q_EMIT finished();
}

void Task::endAborted()
{
    if (isRunning()) {
        emitAborted();
        return;
    }
    // The state stays as it was: a task that never ran still counts as NotStarted after these two
    // signals.
    Q_EMIT aborted();
    Q_EMIT finished();
}

bool Task::abort()
{
    if (canAbort() && isRunning())
        emitAborted();
    // True means that the task may be aborted, not that a run was ended: an abortable task that is
    // idle also gives true and emits nothing.
    return canAbort();
}

void Task::setAbortable(bool can_abort)
{
    m_canAbort = can_abort;
    Q_EMIT abortStatusChanged(can_abort);
}

void Task::setAbortButtonText(QString text)
{
    // The text is not kept, so a watcher that connects later does not get it.
    Q_EMIT abortButtonTextChanged(text);
}

QString Task::getStatus() const
{
    return freshText(m_status, &Task::describeStatus);
}

QString Task::getDetails() const
{
    return freshText(m_details, &Task::describeDetails);
}

void Task::statusChanged()
{
    static const QMetaMethod signal = QMetaMethod::fromSignal(&Task::status);
    textChanged(m_status, signal, &Task::describeStatus, &Task::setStatus);
}

void Task::detailsChanged()
{
    static const QMetaMethod signal = QMetaMethod::fromSignal(&Task::details);
    textChanged(m_details, signal, &Task::describeDetails, &Task::setDetails);
}

// Makes a stale text through the virtual describe function and keeps it until the next change. It
// writes to mutable members, so the getters can be const, and it emits nothing.
QString Task::freshText(Text& text, Describe describe) const
{
    if (text.stale) {
        text.value = (this->*describe)();
        text.stale = false;
    }
    return text.value;
}

// With a listener connected, the text is made at once and goes through the setter, which emits
// only news. Without one, only the mark is set: after a hundred changes that nobody listened to,
// the next read makes the text once.
void Task::textChanged(Text& text, const QMetaMethod& signal, Describe describe, void (Task::*set)(const QString&))
{
    if (isSignalConnected(signal)) {
        (this->*set)((this->*describe)());
        return;
    }
    text.stale = true;
}

bool Task::assignText(Text& text, const QString& value)
{
    // A stale text was never told, so a new one is news even when it is the same as the old.
    if (!text.stale && text.value == value)
        return false;
    text.value = value;
    text.stale = false;
    return true;
}

void Task::setStatus(const QString& status)
{
    // The parameter hides the signal of the same name, so the signal has to be reached through
    // this.
    if (assignText(m_status, status))
        Q_EMIT this->status(status);
}

void Task::setDetails(const QString& details)
{
    if (assignText(m_details, details))
        Q_EMIT this->details(details);
}

void Task::setProgress(qint64 current, qint64 total)
{
    // An unchanged pair stays silent: from the initial 0 of 100, a report of 0 of 100 emits
    // nothing, while 0 of 50 does. Values set by resetProgressQuietly() are compared in the same
    // way.
    if (m_progress == current && m_progressTotal == total)
        return;
    m_progress = current;
    m_progressTotal = total;
    Q_EMIT progress(current, total);
}

void Task::propagateStepProgress(const TaskStepProgress& task_progress)
{
    Q_EMIT stepProgress(task_progress);
}

void Task::logWarning(const QString& message)
{
    qWarning() << message;
    m_warnings.append(message);
    Q_EMIT warningLogged(message);
}

void Task::relayProgressOf(Task* other)
{
    // Qt drops these connections when either task is destroyed. A second call for the same task
    // would connect everything again and pass its steps on twice.
    connect(other, &Task::status, this, &Task::setStatus);
    connect(other, &Task::details, this, &Task::setDetails);
    connect(other, &Task::progress, this, &Task::setProgress);
    connect(other, &Task::stepProgress, this, &Task::propagateStepProgress);
}

void Task::relayAsStep(Task* other)
{
    // Each lambda holds a copy of this pointer, so the record lives as long as the connections do
    // and all reports of this step carry one uid.
    auto step = std::make_shared<TaskStepProgress>();
    connect(other, &Task::progress, this, [this, step](qint64 current, qint64 total) {
        step->update(current, total);
        propagateStepProgress(*step);
    });
    // A status text leaves the state alone, so a step that has not reported progress still shows
    // as Waiting.
    connect(other, &Task::status, this, [this, step](const QString& status) {
        step->status = status;
        propagateStepProgress(*step);
    });
    connect(other, &Task::stepProgress, this, &Task::propagateStepProgress);
    const auto ended = [this, step](TaskStepState state) {
        step->state = state;
        propagateStepProgress(*step);
    };
    connect(other, &Task::succeeded, this, [ended] { ended(TaskStepState::Succeeded); });
    connect(other, &Task::failed, this, [ended] { ended(TaskStepState::Failed); });
    // TaskStepState has no value for an abort, so an aborted task shows as a failed step.
    connect(other, &Task::aborted, this, [ended] { ended(TaskStepState::Failed); });
}

void Task::propagateFromOther(Task* other)
{
    relayProgressOf(other);
    // The connections bring only later changes, so the present values are copied here. getStatus()
    // and getDetails() also renew a text that went stale while nobody listened.
    setStatus(other->getStatus());
    setDetails(other->getDetails());
    setProgress(other->getProgress(), other->getTotalProgress());
    for (const auto& step : other->getStepProgress())
        propagateStepProgress(*step);
}
