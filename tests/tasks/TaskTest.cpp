/*
 * Checks the base task: its run states, outcome signals, log lines, texts and progress, and how
 * one task passes its reports to another. Controlled tasks are started and ended by hand, signal
 * spies count what was emitted, and a log capture records the lines. Where a capture is created
 * matters, since it sees only messages logged after that point. The last tests run a task in a
 * thread pool and send step records to another thread.
 */
#include "tasks/Task.h"

#include <QPointer>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include "ControlledTask.h"
#include "LogCapture.h"
#include "tasks/TaskLogging.h"

using Outcome = ControlledTask::Outcome;
// Lets the test tables carry the enum as a column type of its own, which the relayAsStep table
// uses. Other tables pass it as an integer, some of them with -1 for "none".
Q_DECLARE_METATYPE(Outcome)

// A class of its own, so that descriptions show the most derived class name.
class DownloadProbe : public ControlledTask {
    Q_OBJECT
public:
    using ControlledTask::ControlledTask;
};

// Remembers the thread it ran on.
class ThreadProbe : public Task {
public:
    // Null until the task has run.
    QThread* ranOn() const { return m_ranOn; }

protected:
    void executeTask() override
    {
        // Stored before the success is announced, so whoever reacts to the signal already finds
        // the thread.
        m_ranOn = QThread::currentThread();
        emitSucceeded();
    }

private:
    QThread* m_ranOn = nullptr;
};

// A status made from a counter, counting how often its text is made.
class CountingStatus : public ControlledTask {
public:
    void count(int value)
    {
        // The value must be stored before statusChanged(), which may ask for the text at once when
        // someone is listening.
        m_value = value;
        statusChanged();
    }
    int made() const { return m_made; }

protected:
    QString describeStatus() const override
    {
        // Counted in a mutable member because the method is const. The count shows whether the
        // base class reuses a text it already has.
        m_made++;
        return QStringLiteral("at %1").arg(m_value);
    }

private:
    int m_value = 0;
    mutable int m_made = 0;
};

class TaskTest : public QObject {
    Q_OBJECT

    static QString taskLine(const Task& task, const char* tail) { return QStringLiteral("Task \"%1\" %2").arg(task.describe(), tail); }

private Q_SLOTS:
    void newTaskIsBlank()
    {
        ControlledTask task;
        ControlledTask other;
        QCOMPARE(task.getProgress(), 0);
        // The total starts at 100, not 0, so a new task reads as 0 of 100.
        QCOMPARE(task.getTotalProgress(), 100);
        QVERIFY(task.getStatus().isEmpty());
        QVERIFY(task.getDetails().isEmpty());
        QVERIFY(task.warnings().isEmpty());
        QVERIFY(task.failReason().isEmpty());
        QVERIFY(!task.isRunning());
        QVERIFY(!task.isFinished());
        QVERIFY(!task.wasSuccessful());
        QVERIFY(!task.canAbort());
        QVERIFY(!task.isMultiStep());
        QVERIFY(task.getStepProgress().isEmpty());
        QVERIFY(!task.getUid().isNull());
        QVERIFY(task.getUid() != other.getUid());
        // QThreadPool deletes a runnable after its run when autoDelete() is true, which would
        // clash with the shared pointers that own tasks.
        QVERIFY(task.autoDelete() == false);
    }

    void startWhileRunningIsRefused_data()
    {
        QTest::addColumn<bool>("showDebug");
        QTest::newRow("with debug lines") << true;
        QTest::newRow("without debug lines") << false;
    }
    void startWhileRunningIsRefused()
    {
        QFETCH(bool, showDebug);
        LogCapture log;
        ControlledTask task(Outcome::None, {}, showDebug);
        QSignalSpy started(&task, &Task::started);

        task.start();
        // The first start leaves the task running, since its outcome is None; this second one must
        // neither emit started nor execute again.
        task.start();

        QCOMPARE(started.size(), 1);
        QCOMPARE(task.executions(), 1);
        QVERIFY(task.isRunning());
        // The debug flag silences only the warning. The start is refused either way.
        QCOMPARE(log.count(QtWarningMsg, "while it was already running!"), showDebug ? 1 : 0);
        if (showDebug)
            QCOMPARE(log.matching(QtWarningMsg, "already running").constFirst(),
                     QStringLiteral("The launcher tried to start task \"%1\" while it was already running!").arg(task.describe()));
    }

    // Each start line names the outcome of the run before it.
    void startLinesNameThePreviousOutcome_data()
    {
        QTest::addColumn<int>("previous");
        QTest::addColumn<QString>("line");
        // -1 stands for no earlier run, so the test skips the first start.
        QTest::newRow("first start") << -1 << "starting for the first time";
        QTest::newRow("after success") << int(Outcome::Succeed) << "restarting for after succeeding at first";
        QTest::newRow("after failure") << int(Outcome::Fail) << "restarting for after failing at first";
        QTest::newRow("after abort") << int(Outcome::AbortSelf) << "restarting for after being aborted by user";
    }
    void startLinesNameThePreviousOutcome()
    {
        QFETCH(int, previous);
        QFETCH(QString, line);
        // The task ends itself with this outcome inside start(), so the earlier run is already
        // over when start() returns.
        ControlledTask task(previous < 0 ? Outcome::None : Outcome(previous));
        task.setObjectName("probe");
        if (previous >= 0)
            task.start();

        // Created after the earlier run, so that the first captured entry is the start line of the
        // run under test.
        LogCapture log;
        task.start();
        const auto entries = log.entries();
        QVERIFY(!entries.isEmpty());
        // Only the first entry is looked at: the second run ends by itself as well and may log its
        // outcome after the start line.
        QCOMPARE(entries.constFirst().type, QtDebugMsg);
        QCOMPARE(entries.constFirst().category, QStringLiteral("launcher.task"));
        QCOMPARE(entries.constFirst().message, taskLine(task, line.toUtf8().constData()));
    }

    // Only failures are logged for tasks that keep their debug lines quiet.
    void outcomeLinesFollowTheDebugFlag_data()
    {
        QTest::addColumn<bool>("showDebug");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("line");
        QTest::newRow("success") << true << int(Outcome::Succeed) << int(QtDebugMsg) << "Task \"%1\" succeeded";
        QTest::newRow("abort") << true << int(Outcome::AbortSelf) << int(QtDebugMsg) << "Task \"%1\" aborted.";
        QTest::newRow("failure") << true << int(Outcome::Fail) << int(QtCriticalMsg) << "Task \"%1\" failed: \"no disk\"";
        // A level of -1 means that no line at all is expected.
        QTest::newRow("quiet success") << false << int(Outcome::Succeed) << -1 << "";
        QTest::newRow("quiet abort") << false << int(Outcome::AbortSelf) << -1 << "";
        QTest::newRow("quiet failure") << false << int(Outcome::Fail) << int(QtCriticalMsg) << "Task \"%1\" failed: \"no disk\"";
    }
    void outcomeLinesFollowTheDebugFlag()
    {
        QFETCH(bool, showDebug);
        QFETCH(int, outcome);
        QFETCH(int, level);
        QFETCH(QString, line);
        ControlledTask task(Outcome::None, {}, showDebug);
        task.start();

        // Created after the start, which keeps the start line out and leaves the outcome line as
        // the only entry.
        LogCapture log;
        task.end(Outcome(outcome), "no disk");
        const auto entries = log.entries();
        if (level < 0) {
            QVERIFY(entries.isEmpty());
            return;
        }
        QCOMPARE(entries.size(), 1);
        QCOMPARE(int(entries.constFirst().type), level);
        QCOMPARE(entries.constFirst().category, QStringLiteral("launcher.task"));
        QCOMPARE(entries.constFirst().message, line.arg(task.describe()));
    }

    // The first outcome of a run stands; later ones only log.
    void secondOutcomeIsIgnored_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::addColumn<QString>("line");
        QTest::newRow("success after failure") << int(Outcome::Fail) << int(Outcome::Succeed) << "succeeded while not running!!!!";
        QTest::newRow("failure after success") << int(Outcome::Succeed) << int(Outcome::Fail) << "failed while not running!!!!: \"second\"";
        QTest::newRow("abort after failure") << int(Outcome::Fail) << int(Outcome::AbortSelf) << "aborted while not running!!!!";
        QTest::newRow("failure after abort") << int(Outcome::AbortSelf) << int(Outcome::Fail) << "failed while not running!!!!: \"second\"";
        QTest::newRow("success twice") << int(Outcome::Succeed) << int(Outcome::Succeed) << "succeeded while not running!!!!";
    }
    void secondOutcomeIsIgnored()
    {
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(QString, line);
        ControlledTask task;
        QSignalSpy finished(&task, &Task::finished);
        QSignalSpy succeeded(&task, &Task::succeeded);
        QSignalSpy failed(&task, &Task::failed);
        QSignalSpy aborted(&task, &Task::aborted);
        task.start();
        task.end(Outcome(first), "first");
        // What the first outcome left behind, to be compared after the second. In "success after
        // failure" the reason must stay "first" and success must stay false.
        const QString reason = task.failReason();
        const bool success = task.wasSuccessful();

        LogCapture log;
        task.end(Outcome(second), "second");

        QCOMPARE(finished.size(), 1);
        // The three outcome signals share one total, so a second outcome of another kind would be
        // noticed just like a repeated one.
        QCOMPARE(succeeded.size() + failed.size() + aborted.size(), 1);
        QCOMPARE(task.failReason(), reason);
        QCOMPARE(task.wasSuccessful(), success);
        QVERIFY(task.isFinished());
        // The rejected outcome leaves exactly one line, at critical level, whichever outcome it
        // was.
        QCOMPARE(log.entries().size(), 1);
        QCOMPARE(log.entries().constFirst().type, QtCriticalMsg);
        QCOMPARE(log.entries().constFirst().message, QStringLiteral("Task \"%1\" %2").arg(task.describe(), line));
    }

    void outcomeSignalsComeBeforeFinished()
    {
        ControlledTask task;
        QStringList order;
        connect(&task, &Task::failed, this, [&](const QString& reason) { order << "failed:" + reason; });
        connect(&task, &Task::finished, this, [&] { order << "finished"; });
        task.start();
        // A null reason is accepted: the failed signal still comes, with empty text, and the task
        // still counts as unsuccessful.
        task.fail(QString());
        QCOMPARE(order, QStringList({"failed:", "finished"}));
        QCOMPARE(task.failReason(), QString());
        QVERIFY(!task.wasSuccessful());
    }

    void restartKeepsTheEarlierRunsTexts()
    {
        ControlledTask task;
        task.start();
        task.setStatus("Downloading");
        task.logWarning("slow mirror");
        task.fail("timed out");
        task.start();
        // start() does not clear the status, so the text of the failed run shows until a new one
        // is set.
        QCOMPARE(task.getStatus(), QStringLiteral("Downloading"));
        task.succeed();
        QVERIFY(task.wasSuccessful());
        // The reason of the failed run survives a later success. Use wasSuccessful() to tell how
        // the last run ended, not whether a reason is present.
        QCOMPARE(task.failReason(), QStringLiteral("timed out"));
        QCOMPARE(task.warnings(), QStringList{"slow mirror"});
    }

    void abortDependsOnAbortableAndRunning_data()
    {
        QTest::addColumn<bool>("abortable");
        QTest::addColumn<bool>("running");
        QTest::addColumn<bool>("result");
        QTest::addColumn<bool>("ends");
        QTest::newRow("abortable, running") << true << true << true << true;
        // Aborting an idle task that allows it gives true although there is nothing to stop, and
        // no signal is sent.
        QTest::newRow("abortable, idle") << true << false << true << false;
        QTest::newRow("not abortable, running") << false << true << false << false;
        QTest::newRow("not abortable, idle") << false << false << false << false;
    }
    void abortDependsOnAbortableAndRunning()
    {
        QFETCH(bool, abortable);
        QFETCH(bool, running);
        QFETCH(bool, result);
        QFETCH(bool, ends);
        ControlledTask task;
        task.setAbortable(abortable);
        if (running)
            task.start();
        // The spies come after the optional start, so they count only what abort() itself causes.
        QSignalSpy aborted(&task, &Task::aborted);
        QSignalSpy finished(&task, &Task::finished);

        QCOMPARE(task.abort(), result);
        QCOMPARE(aborted.size(), ends ? 1 : 0);
        QCOMPARE(finished.size(), ends ? 1 : 0);
        QCOMPARE(task.isRunning(), running && !ends);
        // An abort that ends the task also sets "Aborted" as the failure reason; a refused or idle
        // one leaves it empty.
        QCOMPARE(task.failReason(), ends ? QStringLiteral("Aborted") : QString());
    }

    void settersEmitOnlyOnChange()
    {
        ControlledTask task;
        QSignalSpy status(&task, &Task::status);
        QSignalSpy details(&task, &Task::details);
        QSignalSpy progress(&task, &Task::progress);
        QSignalSpy abortable(&task, &Task::abortStatusChanged);
        QSignalSpy buttonText(&task, &Task::abortButtonTextChanged);

        task.setStatus("Working");
        task.setStatus("Working");
        task.setDetails("file 1");
        task.setDetails("file 1");
        task.setProgress(5, 10);
        task.setProgress(5, 10);
        // A change of the total alone is a change of progress: 5 of 10 and 5 of 11 are reported,
        // the repeated 5 of 10 is not, which makes two signals.
        task.setProgress(5, 11);
        task.setAbortable(true);
        task.setAbortable(true);
        task.setAbortButtonText("Skip");
        task.setAbortButtonText("Skip");

        QCOMPARE(status.size(), 1);
        QCOMPARE(details.size(), 1);
        QCOMPARE(progress.size(), 2);
        // Unlike status, details and progress, the two abort setters signal at every call, even
        // when the value stays the same.
        QCOMPARE(abortable.size(), 2);
        QCOMPARE(buttonText.size(), 2);
        QCOMPARE(buttonText.constLast().constFirst().toString(), QStringLiteral("Skip"));
        QVERIFY(task.canAbort());
    }

    // Without listeners the text is made once when it is read; with one, at every change.
    void describedStatusIsMadeWhenAsked()
    {
        CountingStatus task;
        task.count(1);
        task.count(2);
        // Two changes and no text made yet: without a listener a change only marks the text as out
        // of date.
        QCOMPARE(task.made(), 0);
        QCOMPARE(task.getStatus(), QStringLiteral("at 2"));
        QCOMPARE(task.getStatus(), QStringLiteral("at 2"));
        // The second read takes the stored text, and the value 1 was never turned into text at
        // all.
        QCOMPARE(task.made(), 1);

        // A spy is a connection like any other, so from here on the status has a listener.
        QSignalSpy status(&task, &Task::status);
        task.count(3);
        task.count(3);
        QCOMPARE(status.size(), 1);
        QCOMPARE(status.constFirst().constFirst().toString(), QStringLiteral("at 3"));
        // One text from the read above and one for each of the two count(3) calls. The second call
        // makes the same text, so it adds to this count but sends no signal.
        QCOMPARE(task.made(), 3);

        // A text set directly after an unread change is announced, even when it equals the old one.
        status.clear();
        // Null for receiver and method removes every connection to this signal, the spy's
        // included, so the next change has no listener again.
        QObject::disconnect(&task, &Task::status, nullptr, nullptr);
        // Leaves a change that nobody has read: the last announced text is still "at 3" while the
        // counter is at 4.
        task.count(4);
        QSignalSpy later(&task, &Task::status);
        task.setStatus("at 3");
        // Comparing with the old text "at 3" alone would drop this signal, and a listener would
        // never learn that the pending change was replaced.
        QCOMPARE(later.size(), 1);
        QCOMPARE(task.getStatus(), QStringLiteral("at 3"));
    }

    void largeProgressTravelsUnchanged()
    {
        ControlledTask task;
        QSignalSpy progress(&task, &Task::progress);
        // 2^33 + 7 = 8589934599 does not fit in 32 bits. Cut to 32 bits it would become 7, so any
        // int on the way through the setter or the signal would show.
        const qint64 big = (qint64(1) << 33) + 7;
        task.setProgress(big - 1, big);
        QCOMPARE(progress.size(), 1);
        QCOMPARE(progress.constFirst().at(0).toLongLong(), big - 1);
        QCOMPARE(progress.constFirst().at(1).toLongLong(), big);
        QCOMPARE(task.getTotalProgress(), big);
    }

    void describeNamesClassObjectAndUid()
    {
        DownloadProbe task;
        const QString uid = task.getUid().toString(QUuid::WithoutBraces);
        // The address is that of the QObject part in hexadecimal. The cast matters because a base
        // class may sit at another address than the whole object.
        const QString address = QString::number(reinterpret_cast<quintptr>(static_cast<QObject*>(&task)), 16);
        QCOMPARE(task.describe(), QStringLiteral("DownloadProbe(0x%1 ID: %2)").arg(address, uid));
        task.setObjectName("Game files");
        // The object name takes the place of the address; class name and ID stay.
        QCOMPARE(task.describe(), QStringLiteral("DownloadProbe(Game files ID: %1)").arg(uid));
    }

    void destroyingARunningTaskOnlyWarns()
    {
        LogCapture log;
        QString description;
        int outcomes = 0;
        {
            DownloadProbe task;
            connect(&task, &Task::finished, this, [&] { outcomes++; });
            connect(&task, &Task::aborted, this, [&] { outcomes++; });
            task.start();
            // Taken while the task is still alive, as the warning is compared with it after the
            // task is gone.
            description = task.describe();
        }
        QCOMPARE(log.matching(QtWarningMsg, "disposed while running!"),
                 QStringList{QStringLiteral("Task \"%1\" disposed while running!").arg(description)});
        // Destruction sends neither finished nor aborted, so code that waits for an outcome gets
        // none from a task destroyed while running.
        QCOMPARE(outcomes, 0);
        {
            DownloadProbe idle;
        }
        // Still the one warning from before: a task that was never started is destroyed without a
        // line.
        QCOMPARE(log.count(QtWarningMsg, "disposed"), 1);
    }

    void logWarningRecordsAndSignals()
    {
        LogCapture log;
        ControlledTask task;
        QSignalSpy logged(&task, &Task::warningLogged);
        task.logWarning("Mod \"x\" has no version");
        task.logWarning("second");
        QCOMPARE(task.warnings(), QStringList({"Mod \"x\" has no version", "second"}));
        QCOMPARE(logged.size(), 2);
        // The quotes come from QDebug, which writes a QString in quotes; warnings() returns the
        // text without them.
        QCOMPARE(log.matching(QtWarningMsg, "second"), QStringList{"\"second\""});
    }

    void propagateFromOtherMirrorsNowAndLater()
    {
        ControlledTask source;
        source.setStatus("Hashing");
        source.setProgress(3, 7);
        ControlledTask mirror;
        QSignalSpy status(&mirror, &Task::status);
        QSignalSpy details(&mirror, &Task::details);
        QSignalSpy progress(&mirror, &Task::progress);
        QSignalSpy steps(&mirror, &Task::stepProgress);
        QSignalSpy finished(&mirror, &Task::finished);

        // Copies the present state at once and then follows the source's signals, so the mirror
        // need not be connected before the source has anything to show.
        mirror.propagateFromOther(&source);
        QCOMPARE(status.size(), 1);
        QCOMPARE(status.constFirst().constFirst().toString(), QStringLiteral("Hashing"));
        // The source has no details yet, so the mirror's stay empty and nothing is signalled.
        QCOMPARE(details.size(), 0);
        QCOMPARE(progress.size(), 1);
        QCOMPARE(progress.constFirst(), QVariantList({qint64(3), qint64(7)}));

        TaskStepProgress step;
        step.update(1, 2);
        source.start();
        source.setDetails("a.jar");
        source.setProgress(4, 7);
        // Signals are public in Qt, so the test can send a step record in the source's name.
        Q_EMIT source.stepProgress(step);
        source.succeed();

        QCOMPARE(mirror.getDetails(), QStringLiteral("a.jar"));
        QCOMPARE(mirror.getProgress(), 4);
        QCOMPARE(steps.size(), 1);
        QCOMPARE(steps.constFirst().constFirst().value<TaskStepProgress>().uid, step.uid);
        // Outcomes are not mirrored: the source has succeeded, but the mirror must be ended by its
        // own code.
        QCOMPARE(finished.size(), 0);
        QVERIFY(!mirror.isFinished());
    }

    void relayAsStepShowsTheOtherAsOneStep_data()
    {
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<TaskStepState>("last");
        QTest::newRow("succeeded") << Outcome::Succeed << TaskStepState::Succeeded;
        QTest::newRow("failed") << Outcome::Fail << TaskStepState::Failed;
        // An aborted child is shown as a failed step.
        QTest::newRow("aborted") << Outcome::AbortSelf << TaskStepState::Failed;
    }

    void relayAsStepShowsTheOtherAsOneStep()
    {
        QFETCH(Outcome, outcome);
        ControlledTask child;
        ControlledTask parent;
        QSignalSpy steps(&parent, &Task::stepProgress);
        QSignalSpy progress(&parent, &Task::progress);
        // Must come before the connection below, since Qt calls the slots of a signal in the order
        // they were connected.
        parent.relayAsStep(&child);
        // What ends the parent comes after the step's end.
        TaskStepState stateWhenChildEnded = TaskStepState::Waiting;
        // Notes the state of the newest step at the moment the child finishes. Had the closing
        // record not been sent by then, this would still read Running.
        connect(&child, &Task::finished, &parent,
                [&] { stateWhenChildEnded = steps.constLast().constFirst().value<TaskStepProgress>().state; });

        child.start();
        child.setStatus("Unpacking: a");
        child.setProgress(2, 5);
        TaskStepProgress inner;
        Q_EMIT child.stepProgress(inner);
        child.end(outcome, "broken");

        // One record each for the status, the progress, the child's own step and the end; the
        // start alone sends none.
        QCOMPARE(steps.size(), 4);
        const auto first = steps[0].constFirst().value<TaskStepProgress>();
        const auto second = steps[1].constFirst().value<TaskStepProgress>();
        QCOMPARE(first.status, "Unpacking: a");
        // The child keeps one step ID throughout, so a view updates the same row instead of adding
        // a new one.
        QCOMPARE(second.uid, first.uid);
        QCOMPARE(second.current, 2);
        QCOMPARE(second.total, 5);
        QCOMPARE(second.state, TaskStepState::Running);
        // Steps reported by the child are passed on under their own ID, apart from the step that
        // stands for the child.
        QCOMPARE(steps[2].constFirst().value<TaskStepProgress>().uid, inner.uid);
        QCOMPARE(steps[3].constFirst().value<TaskStepProgress>().uid, first.uid);
        QTEST(stateWhenChildEnded, "last");
        // The child's 2 of 5 appears only in its step; the parent's own progress is left alone.
        QCOMPARE(progress.size(), 0);
    }

    void poolRunsTheTaskWithoutDeletingIt()
    {
        auto task = makeShared<ThreadProbe>();
        // A QPointer turns null when its object is destroyed, which would reveal a deletion by the
        // pool.
        QPointer<Task> watcher(task.get());
        QSignalSpy succeeded(task.get(), &Task::succeeded);
        QThreadPool pool;
        pool.start(task.get());
        // Once this returns the run is over, so the thread stored by the worker can be read here.
        QVERIFY(pool.waitForDone(10000));
        QVERIFY(!watcher.isNull());
        QVERIFY(task->wasSuccessful());
        QVERIFY(task->ranOn() != nullptr);
        QVERIFY(task->ranOn() != QThread::currentThread());
        // The signal was emitted on the pool's thread, so the count is awaited while events are
        // processed instead of being read once.
        QTRY_COMPARE(succeeded.size(), 1);
    }

    void stepRecordKeepsThePreviousPair()
    {
        TaskStepProgress step;
        // The total is -1 until the first update gives a real one.
        QCOMPARE(step.total, -1);
        QCOMPARE(step.state, TaskStepState::Waiting);
        QVERIFY(!step.isDone());
        step.update(2, 10);
        // Each update moves the current pair to the previous one before storing the new: after 2
        // of 10 and then 5 of 12, the previous pair is 2 and 10. The first update also takes the
        // state from Waiting to Running.
        step.update(5, 12);
        QCOMPARE(step.previousCurrent, 2);
        QCOMPARE(step.previousTotal, 10);
        QCOMPARE(step.current, 5);
        QCOMPARE(step.total, 12);
        QCOMPARE(step.state, TaskStepState::Running);
        QVERIFY(TaskStepProgress().uid != step.uid);
        step.state = TaskStepState::Failed;
        // A failed step counts as done too, not just a succeeded one.
        QVERIFY(step.isDone());
    }

    // Step records cross threads through queued connections.
    void stepRecordTravelsAcrossThreads()
    {
        ControlledTask task;
        QThread worker;
        QObject receiver;
        // A queued slot runs on the thread its receiver lives on, so the lambda below runs in the
        // worker's event loop.
        receiver.moveToThread(&worker);
        TaskStepProgress received;
        QSemaphore got;
        connect(
            &task, &Task::stepProgress, &receiver,
            [&](const TaskStepProgress& step) {
                // Written on the worker thread. The release comes after it, so the test thread
                // reads the record only once it is complete.
                received = step;
                got.release();
            },
            Qt::QueuedConnection);
        worker.start();
        TaskStepProgress step;
        step.status = "Extracting";
        step.update(1, 3);
        Q_EMIT task.stepProgress(step);
        // Waits at most ten seconds, so a record that never arrives fails the test instead of
        // hanging it.
        QVERIFY(got.tryAcquire(1, 10000));
        worker.quit();
        // The worker must have stopped before its QThread object goes out of scope, as Qt ends the
        // program when a running one is destroyed.
        worker.wait();
        QCOMPARE(received.uid, step.uid);
        QCOMPARE(received.status, QStringLiteral("Extracting"));
        QCOMPARE(received.current, 1);
        QCOMPARE(received.state, TaskStepState::Running);
    }
};

QTEST_GUILESS_MAIN(TaskTest)
#include "TaskTest.moc"
