/*
 * Checks how composite tasks schedule, count, report, fail and abort their sub-tasks, with
 * ConcurrentTask and in places its sequential and options variants. A test typically fills a
 * composite with ControlledTask objects, starts it, lets the event loop deliver the scheduler call
 * through settle() or a QTRY macro, then ends sub-tasks by hand and compares spied signals with
 * the composite's state. Where a test settles therefore matters: a check made right after
 * succeed() sees the composite before a successor starts, unless it starts sub-tasks directly.
 * Each test builds its own composite, so the tests share no state and can run in any order.
 */
#include "tasks/ConcurrentTask.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <memory>

#include "ControlledTask.h"
#include "LogCapture.h"
#include "tasks/MultipleOptionsTask.h"
#include "tasks/SequentialTask.h"

using namespace TaskTests;
using Outcome = ControlledTask::Outcome;
using AbortReply = ControlledTask::AbortReply;

namespace {

std::unique_ptr<ConcurrentTask> makeComposite(const QString& kind)
{
    if (kind == "sequential")
        return std::make_unique<SequentialTask>();
    if (kind == "multiple")
        return std::make_unique<MultipleOptionsTask>();
    // "concurrent" has no branch of its own and ends up here, as does any kind not named above, so
    // a new kind needs a branch before this line.
    return std::make_unique<ConcurrentTask>();
}

// "ok", "abort" or "fail:<reason>".
ControlledTaskPtr taskFromSpec(const QString& spec)
{
    if (spec == "ok")
        return makeShared<ControlledTask>(Outcome::Succeed);
    if (spec == "abort")
        return makeShared<ControlledTask>(Outcome::AbortSelf);
    // Whatever is neither "ok" nor "abort" is taken as a failure and loses its first five
    // characters: "fail:disk full" fails with "disk full", and "fail:" with an empty reason.
    return makeShared<ControlledTask>(Outcome::Fail, spec.mid(QStringLiteral("fail:").size()));
}

// A composite of many short sub-tasks, as download jobs are: it starts them at once and reads their
// texts when asked.
class DirectComposite : public ConcurrentTask {
public:
    explicit DirectComposite(int width) : ConcurrentTask("direct", width)
    {
        setStartsDirectly(true);
        setReadsTextsWhenAsked(true);
    }
};

// A composite sends the records of all its sub-tasks through one signal, so they are told apart by
// uid here. The result keeps the order of emission, which lets tests index into it. The spy must
// watch a signal whose first argument is a TaskStepProgress.
QList<TaskStepProgress> recordsOf(const QSignalSpy& spy, const QUuid& uid)
{
    QList<TaskStepProgress> records;
    for (const auto& args : spy) {
        const auto record = args.constFirst().value<TaskStepProgress>();
        if (record.uid == uid)
            records.append(record);
    }
    return records;
}

}  // namespace

class ConcurrentTaskTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Even with nothing queued the run ends through the event loop: start() returns with the
    // composite still running, and success follows later without a single status or progress
    // signal.
    void emptyCompositeSucceedsAtFirstSchedulerCall()
    {
        ConcurrentTask composite("empty");
        QSignalSpy succeeded(&composite, &Task::succeeded);
        QSignalSpy finished(&composite, &Task::finished);
        QSignalSpy status(&composite, &Task::status);
        QSignalSpy progress(&composite, &Task::progress);

        composite.start();
        QVERIFY(composite.isRunning());
        QCOMPARE(finished.size(), 0);

        QTRY_COMPARE(succeeded.size(), 1);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(status.size(), 0);
        QCOMPARE(progress.size(), 0);
        QCOMPARE(composite.objectName(), QStringLiteral("empty"));
    }

    // Sub-tasks start in queue order, never more than the width at once; a width below 1 runs one at a time.
    void widthLimitsParallelSubTasks_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("parallel");
        QTest::newRow("6 of 10") << 6 << 10 << 6;
        QTest::newRow("2 of 5") << 2 << 5 << 2;
        QTest::newRow("1 of 3") << 1 << 3 << 1;
        // Here the queue is the limit, not the width: 8 places for 3 sub-tasks give 3 in parallel.
        QTest::newRow("wider than the queue") << 8 << 3 << 3;
        QTest::newRow("width 0") << 0 << 3 << 1;
        QTest::newRow("negative width") << -4 << 3 << 1;
    }
    void widthLimitsParallelSubTasks()
    {
        QFETCH(int, width);
        QFETCH(int, count);
        QFETCH(int, parallel);
        ConcurrentTask composite("batch", width);
        const auto tasks = fill(composite, count);
        QSignalSpy succeeded(&composite, &Task::succeeded);
        composite.start();

        // Each round ends one sub-task. For "6 of 10" the expected number running is 6 in rounds 0
        // to 4, while the queue can still refill the freed place, and then falls from 5 in round 5
        // to 1 in round 9.
        for (int done = 0; done < count; done++) {
            // The successor of the sub-task ended in the previous round starts from the event
            // loop, so the count below would be one short without this.
            settle();
            QCOMPARE(runningCount(tasks), qMin(parallel, count - done));
            // If as many sub-tasks as have started are exactly the first ones in the list, each
            // run once, then the queue order was kept and nothing was started twice.
            const auto started = std::count_if(tasks.cbegin(), tasks.cend(), [](const auto& t) { return t->executions() > 0; });
            for (int i = 0; i < count; i++)
                QCOMPARE(tasks[i]->executions(), i < started ? 1 : 0);
            // The search cannot come up empty: the comparison above has already shown at least one
            // running sub-task, since done is below count.
            const auto next = std::find_if(tasks.cbegin(), tasks.cend(), [](const auto& t) { return t->isRunning(); });
            (*next)->succeed();
        }
        QTRY_COMPARE(succeeded.size(), 1);
        QVERIFY(composite.wasSuccessful());
    }

    void statusAndProgressCountTheSubTasks()
    {
        ConcurrentTask composite("batch", 6);
        const auto tasks = fill(composite, 10);
        QVERIFY(composite.isMultiStep());
        composite.start();
        settle();
        QCOMPARE(composite.getStatus(), QStringLiteral("Executing 6 task(s) (0 out of 10 are done)"));
        QCOMPARE(composite.getProgress(), 0);
        QCOMPARE(composite.getTotalProgress(), 10);

        // The status is rewritten while the sub-task ends, before the freed place is filled: 5 are
        // running and 1 is done. The seventh sub-task starts during the next settle(), which
        // brings the text back to 6 running with the same 1 done.
        tasks[2]->succeed();
        QCOMPARE(composite.getStatus(), QStringLiteral("Executing 5 task(s) (1 out of 10 are done)"));
        QCOMPARE(composite.getProgress(), 1);
        settle();
        QCOMPARE(composite.getStatus(), QStringLiteral("Executing 6 task(s) (1 out of 10 are done)"));

        // Sub-tasks are ended in batches, each followed by a turn of the event loop that starts
        // the next batch. From 1 done and 6 running, the first pass reaches 7 done and starts the
        // last 3, and the second pass reaches 10.
        while (runningCount(tasks) > 0) {
            for (const auto& task : tasks)
                if (task->isRunning())
                    task->succeed();
            settle();
        }
        QTRY_VERIFY(composite.wasSuccessful());
        QCOMPARE(composite.getProgress(), 10);
        QCOMPARE(composite.getTotalProgress(), 10);
    }

    // With one sub-task a count would say little, so the composite passes on that sub-task's
    // status, details and progress as its own and does not call itself multi-step.
    void singleSubTaskIsMirrored()
    {
        ConcurrentTask composite;
        const auto task = fill(composite, 1).constFirst();
        QVERIFY(!composite.isMultiStep());
        QStringList statuses;
        connect(&composite, &Task::status, this, [&](const QString& text) { statuses << text; });
        QSignalSpy progress(&composite, &Task::progress);

        composite.start();
        settle();
        QVERIFY(task->isRunning());
        task->setStatus("Resolving");
        task->setDetails("a.jar");
        task->setProgress(2, 5);
        QCOMPARE(composite.getDetails(), QStringLiteral("a.jar"));
        QCOMPARE(progress.constLast(), QVariantList({qint64(2), qint64(5)}));
        task->setStatus("Downloading");
        task->succeed();
        QTRY_VERIFY(composite.wasSuccessful());

        // The whole list is compared, so it fixes the order too: the composite's own line shows at
        // the start and again between the two texts of the sub-task, and a closing line follows
        // the end.
        QCOMPARE(statuses, QStringList({"Executing 1 task:", "Resolving", "Executing 1 task:", "Downloading", "Task finished."}));
        // The one signal is the 2 of 5 passed on from the sub-task; its end adds no "1 of 1" from
        // the composite.
        QCOMPARE(progress.size(), 1);
    }

    void failureReasonComesFromTheFailedSubTasks_data()
    {
        QTest::addColumn<QStringList>("subTasks");
        QTest::addColumn<QString>("reason");
        // A lone failure without a reason gets a general text, so the user of failReason() is not
        // left with an empty string.
        QTest::newRow("one failure without reason") << QStringList{"fail:"} << "Task failed";
        QTest::newRow("one failure among successes") << QStringList{"ok", "fail:disk full", "ok"} << "disk full";
        // A sub-task that aborts itself counts as a failure of the composite, with "Aborted" as
        // its reason; the composite itself is not aborted.
        QTest::newRow("self-abort") << QStringList{"ok", "abort"} << "Aborted";
        // From two failures on, a heading comes first and each reason gets a line below it. The
        // empty reason of the second failure adds no line, so only "x" follows.
        QTest::newRow("two of five, one reason") << QStringList{"ok", "fail:x", "ok", "fail:", "ok"} << "Multiple subtasks failed\nx";
        QTest::newRow("two of five, no reasons") << QStringList{"ok", "fail:", "ok", "fail:", "ok"} << "Multiple subtasks failed";
        QTest::newRow("three reasons") << QStringList{"fail:a", "ok", "fail:b", "abort"} << "Multiple subtasks failed\na\nb\nAborted";
    }
    void failureReasonComesFromTheFailedSubTasks()
    {
        QFETCH(QStringList, subTasks);
        QFETCH(QString, reason);
        ConcurrentTask composite;
        for (const auto& spec : subTasks)
            composite.addTask(taskFromSpec(spec));
        QSignalSpy failed(&composite, &Task::failed);
        QSignalSpy finished(&composite, &Task::finished);

        composite.start();
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(failed.size(), 1);
        // Several reasons come in hash order: compare them as a set.
        auto lines = [](const QString& text) {
            // The heading must stay in front, so sorting begins at the second line. A text without
            // a line break still splits into one part, which keeps begin() + 1 within the list.
            QStringList parts = text.split('\n');
            std::sort(parts.begin() + 1, parts.end());
            return parts;
        };
        QCOMPARE(lines(failed.constFirst().constFirst().toString()), lines(reason));
        // The reason sent with the signal and the one kept for later must be the same text,
        // including the order of its lines.
        QCOMPARE(composite.failReason(), failed.constFirst().constFirst().toString());
    }

    void stepRecordsFollowTheRunningSubTasks()
    {
        ConcurrentTask composite;
        const auto tasks = fill(composite, 2);
        QSignalSpy steps(&composite, &Task::stepProgress);
        composite.start();
        settle();

        auto listed = composite.getStepProgress();
        QCOMPARE(listed.size(), 2);
        for (const auto& record : listed) {
            // A sub-task that has started but not reported yet is listed as waiting with a total
            // of -1, and its start alone sends no record, as the empty spy below confirms.
            QCOMPARE(record->state, TaskStepState::Waiting);
            QCOMPARE(record->total, -1);
            QVERIFY(record->uid == tasks[0]->getUid() || record->uid == tasks[1]->getUid());
        }
        QCOMPARE(steps.size(), 0);

        const auto first = tasks[0];
        first->setProgress(1, 4);
        first->setProgress(3, 4);
        first->setStatus("Hashing");
        first->setDetails("b.jar");
        auto records = recordsOf(steps, first->getUid());
        // Two progress changes, one status and one details make four records: each change is sent
        // by itself, not merged with its neighbours.
        QCOMPARE(records.size(), 4);
        // The second record carries the values of the first as its previous ones, 1 of 4 before 3
        // of 4, so a receiver can work out the difference without remembering earlier records.
        QCOMPARE(records[1].previousCurrent, 1);
        QCOMPARE(records[1].previousTotal, 4);
        QCOMPARE(records[1].current, 3);
        QCOMPARE(records[1].state, TaskStepState::Running);

        first->succeed();
        tasks[1]->fail("no");
        records = recordsOf(steps, first->getUid());
        // The end adds a fifth record that changes the state but keeps the last texts and the
        // progress of 3, which is not raised to the total of 4.
        QCOMPARE(records.size(), 5);
        QCOMPARE(records.constLast().state, TaskStepState::Succeeded);
        QCOMPARE(records.constLast().status, QStringLiteral("Hashing"));
        QCOMPARE(records.constLast().details, QStringLiteral("b.jar"));
        QCOMPARE(records.constLast().current, 3);
        const auto second = recordsOf(steps, tasks[1]->getUid());
        // This sub-task reported nothing before it failed, so the record of its end is its only
        // one.
        QCOMPARE(second.size(), 1);
        QCOMPARE(second.constFirst().state, TaskStepState::Failed);
        // Ended sub-tasks leave the list of steps whether they succeeded or failed; their last
        // record went out through the signal.
        QVERIFY(composite.getStepProgress().isEmpty());

        // A finished sub-task no longer reaches the composite.
        const int before = steps.size();
        first->setProgress(4, 4);
        QCOMPARE(steps.size(), before);
    }

    // The leaf's records pass through the inner composite under the leaf's own uid, so the outer
    // one reports both levels: the leaf, and the inner composite as a step of its own.
    void nestedStepsReachTheOuterComposite()
    {
        ConcurrentTask outer;
        auto inner = makeShared<ConcurrentTask>("inner");
        const auto leaf = fill(*inner, 1).constFirst();
        outer.addTask(inner);
        QSignalSpy steps(&outer, &Task::stepProgress);

        outer.start();
        QTRY_VERIFY(leaf->isRunning());
        leaf->setProgress(1, 2);
        // One change at the leaf must arrive once, not once for each level it passes.
        QCOMPARE(recordsOf(steps, leaf->getUid()).size(), 1);
        leaf->succeed();
        QTRY_VERIFY(outer.wasSuccessful());
        QCOMPARE(recordsOf(steps, leaf->getUid()).constLast().state, TaskStepState::Succeeded);
        QCOMPARE(recordsOf(steps, inner->getUid()).constLast().state, TaskStepState::Succeeded);
    }

    // Aborting before start() sends aborted and finished, so that a waiting display can close, yet
    // the composite counts as neither running nor finished and keeps no reason.
    void abortOfAnIdleCompositeOnlyTellsTheDisplay()
    {
        ConcurrentTask composite;
        fill(composite, 2);
        QSignalSpy aborted(&composite, &Task::aborted);
        QSignalSpy finished(&composite, &Task::finished);
        QVERIFY(composite.abort());
        QCOMPARE(aborted.size(), 1);
        QCOMPARE(finished.size(), 1);
        QVERIFY(!composite.isRunning());
        QVERIFY(!composite.isFinished());
        QVERIFY(composite.failReason().isEmpty());
    }

    void abortFailsWhenASubTaskRefuses()
    {
        // Width 2 with 3 sub-tasks keeps the third in the queue, which shows below that a place
        // freed after the abort is not filled again.
        ConcurrentTask composite("job", 2);
        const auto tasks = fill(composite, 3);
        tasks[0]->setAbortReply(AbortReply::Accept);
        tasks[1]->setAbortReply(AbortReply::Refuse);
        QSignalSpy failed(&composite, &Task::failed);
        QSignalSpy finished(&composite, &Task::finished);
        QSignalSpy steps(&composite, &Task::stepProgress);
        composite.start();
        settle();

        // One refusal is enough to make abort() return false and end the run as failed at once,
        // although the other sub-task accepted and the refusing one is still running.
        QVERIFY(!composite.abort());
        QCOMPARE(tasks[0]->abortCalls(), 1);
        QCOMPARE(tasks[1]->abortCalls(), 1);
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed.constFirst().constFirst().toString(), QStringLiteral("Failed to abort all running tasks."));
        QVERIFY(tasks[1]->isRunning());

        // The refusing sub-task is still booked when it ends, but the run stays over.
        tasks[1]->succeed();
        settle();
        QCOMPARE(recordsOf(steps, tasks[1]->getUid()).constLast().state, TaskStepState::Succeeded);
        QCOMPARE(tasks[2]->executions(), 0);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(composite.failReason(), QStringLiteral("Failed to abort all running tasks."));
    }

    void abortAcceptedByAllEndsAborted()
    {
        ConcurrentTask composite("job", 2);
        const auto tasks = fill(composite, 3);
        tasks[0]->setAbortReply(AbortReply::Accept);
        tasks[1]->setAbortReply(AbortReply::AcceptLater);
        QSignalSpy aborted(&composite, &Task::aborted);
        QSignalSpy failed(&composite, &Task::failed);
        QSignalSpy finished(&composite, &Task::finished);
        composite.start();
        settle();

        // The composite does not wait for the sub-task that accepted but ends later: the aborted
        // outcome and its signals are there when abort() returns.
        QVERIFY(composite.abort());
        QCOMPARE(aborted.size(), 1);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(composite.failReason(), QStringLiteral("Aborted"));
        QVERIFY(composite.isFinished());

        // The promised end arrives as a failure after the run is over. It must neither turn the
        // outcome into a failure, send finished a second time, nor start the queued third
        // sub-task.
        tasks[1]->fail("stopped");
        settle();
        QCOMPARE(tasks[2]->executions(), 0);
        QCOMPARE(failed.size(), 0);
        QCOMPARE(finished.size(), 1);
    }

    // Aborted with nothing running but a scheduler call pending, a composite ends once, as aborted.
    void abortBetweenSubTasksEndsOnce_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("subTaskOutcome");
        // None marks the rows in which no sub-task is ended: the abort then follows start()
        // directly, with the very first scheduler call still pending.
        const int beforeFirstCall = int(Outcome::None);
        QTest::newRow("concurrent, before the first call") << "concurrent" << beforeFirstCall;
        QTest::newRow("concurrent, after a success") << "concurrent" << int(Outcome::Succeed);
        QTest::newRow("concurrent, after a failure") << "concurrent" << int(Outcome::Fail);
        QTest::newRow("sequential, before the first call") << "sequential" << beforeFirstCall;
        QTest::newRow("sequential, after a success") << "sequential" << int(Outcome::Succeed);
        QTest::newRow("options, before the first call") << "multiple" << beforeFirstCall;
        QTest::newRow("options, after a success") << "multiple" << int(Outcome::Succeed);
        QTest::newRow("options, after a failure") << "multiple" << int(Outcome::Fail);
    }
    void abortBetweenSubTasksEndsOnce()
    {
        QFETCH(QString, kind);
        QFETCH(int, subTaskOutcome);
        auto composite = makeComposite(kind);
        const auto task = fill(*composite, 1).constFirst();
        QSignalSpy finished(composite.get(), &Task::finished);
        QSignalSpy aborted(composite.get(), &Task::aborted);
        QSignalSpy succeeded(composite.get(), &Task::succeeded);
        QSignalSpy failed(composite.get(), &Task::failed);
        LogCapture log;

        composite->start();
        if (subTaskOutcome != int(Outcome::None)) {
            settle();
            task->end(Outcome(subTaskOutcome), "broken");
        }
        // No turn of the event loop lies between the sub-task's end and this call, so the
        // scheduler call that would close the run is still under way. The settle() after it lets
        // that call arrive at a composite that is already aborted.
        QVERIFY(composite->abort());
        settle();

        QCOMPARE(finished.size(), 1);
        QCOMPARE(aborted.size(), 1);
        QCOMPARE(succeeded.size(), 0);
        QCOMPARE(failed.size(), 0);
        QVERIFY(composite->isFinished());
        QCOMPARE(composite->failReason(), QStringLiteral("Aborted"));
        // A leftover scheduler call that tried to end the run again could go unseen in the signal
        // counts, so the log is checked for its complaints as well.
        QCOMPARE(log.count(QtCriticalMsg, "while not running"), 0);
        QCOMPARE(log.count(QtWarningMsg, "All attempts have failed!"), 0);
    }

    // Sub-tasks an abort left behind neither hold up nor count in the next run, and their late
    // reports do not reach it.
    void restartAfterAbortIgnoresOldSubTasks_data()
    {
        // The rows cross the sub-task's reply to the abort with whether clear() is called before
        // the next run, because a restart must leave the old sub-tasks behind either way.
        QTest::addColumn<int>("reply");
        QTest::addColumn<bool>("clearFirst");
        QTest::newRow("accepted, cleared") << int(AbortReply::Accept) << true;
        QTest::newRow("accepted later, cleared") << int(AbortReply::AcceptLater) << true;
        QTest::newRow("refused, cleared") << int(AbortReply::Refuse) << true;
        QTest::newRow("accepted, restarted") << int(AbortReply::Accept) << false;
        QTest::newRow("accepted later, restarted") << int(AbortReply::AcceptLater) << false;
        QTest::newRow("refused, restarted") << int(AbortReply::Refuse) << false;
    }
    void restartAfterAbortIgnoresOldSubTasks()
    {
        QFETCH(int, reply);
        QFETCH(bool, clearFirst);
        // A sequential composite runs one sub-task at a time, so old[0] is running when the abort
        // comes and old[1] is still queued.
        SequentialTask composite("search");
        const auto old = fill(composite, 2);
        old[0]->setAbortReply(AbortReply(reply));
        composite.start();
        settle();
        QVERIFY(old[0]->isRunning());
        // The return value differs between the rows, being false for a refusal, so the test relies
        // on the run being over and not on the reply.
        composite.abort();
        QVERIFY(!composite.isRunning());

        if (clearFirst)
            composite.clear();
        const auto fresh = fill(composite, 1).constFirst();
        QSignalSpy steps(&composite, &Task::stepProgress);
        QSignalSpy failed(&composite, &Task::failed);
        QSignalSpy succeeded(&composite, &Task::succeeded);
        composite.start();
        settle();

        QVERIFY(fresh->isRunning());
        // The queue of the aborted run is dropped even without clear(): old[1] stays unstarted,
        // and the checks below count 1 sub-task, not 3.
        QCOMPARE(old[1]->executions(), 0);
        QVERIFY(!composite.isMultiStep());
        QCOMPARE(composite.getStatus(), QStringLiteral("Executing task 1 out of 1"));
        QCOMPARE(composite.getStepProgress().size(), 1);
        QCOMPARE(composite.getStepProgress().constFirst()->uid, fresh->getUid());

        // In rows where the abort left the sub-task running, it now reports a status, progress and
        // a failure into the new run. Where it has already ended there is nothing late to send.
        if (old[0]->isRunning()) {
            old[0]->setStatus("old status");
            old[0]->setProgress(9, 9);
            old[0]->fail("late failure");
            settle();
        }
        QVERIFY(recordsOf(steps, old[0]->getUid()).isEmpty());
        QCOMPARE(composite.getStatus(), QStringLiteral("Executing task 1 out of 1"));
        QCOMPARE(failed.size(), 0);
        QVERIFY(composite.isRunning());

        fresh->succeed();
        QTRY_COMPARE(succeeded.size(), 1);
        QCOMPARE(composite.getProgress(), 1);
        QCOMPARE(composite.getTotalProgress(), 1);
    }

    // A report already on its way from another thread when the old sub-task is dropped is ignored.
    void lateReportFromAnotherThreadIsIgnored()
    {
        QThread worker;
        worker.start();
        SequentialTask composite("search");
        auto old = makeShared<ControlledTask>();
        // Accepting without ending at once keeps the sub-task alive past the abort, so it still
        // has a failure to report.
        old->setAbortReply(AbortReply::AcceptLater);
        old->moveToThread(&worker);
        composite.addTask(old);
        composite.start();
        QTRY_VERIFY(old->isRunning());
        QVERIFY(composite.abort());

        // The blocking call returns once fail() has run on the worker. Its report then waits in
        // this thread's event queue, and clear() drops the sub-task before settle() delivers it.
        QMetaObject::invokeMethod(
            old.get(), [&] { old->fail("late failure"); }, Qt::BlockingQueuedConnection);
        composite.clear();
        const auto fresh = fill(composite, 1).constFirst();
        QSignalSpy failed(&composite, &Task::failed);
        composite.start();
        settle();
        QVERIFY(fresh->isRunning());
        QCOMPARE(failed.size(), 0);
        fresh->succeed();
        QTRY_VERIFY(composite.wasSuccessful());

        // An object can be moved only from the thread it lives in, so the worker itself hands the
        // sub-task back. This has to happen before quit(): without a running event loop there the
        // blocking call would not return.
        QThread* home = thread();
        QMetaObject::invokeMethod(
            old.get(), [&] { old->moveToThread(home); }, Qt::BlockingQueuedConnection);
        worker.quit();
        // The worker is a local variable, and a QThread must not be destroyed while its thread
        // still runs.
        worker.wait();
    }

    void clearEmptiesTheCompositeQuietly()
    {
        ConcurrentTask composite;
        fill(composite, 3, Outcome::Succeed);
        composite.start();
        QTRY_VERIFY(composite.wasSuccessful());
        QCOMPARE(composite.getProgress(), 3);
        QSignalSpy progress(&composite, &Task::progress);

        composite.clear();
        QCOMPARE(progress.size(), 0);
        QCOMPARE(composite.getProgress(), 0);
        // The count of done sub-tasks goes back to 0 but the total of the last run stays at 3, and
        // as no progress signal is sent, listeners are not told of either.
        QCOMPARE(composite.getTotalProgress(), 3);
        QVERIFY(!composite.isMultiStep());
        QVERIFY(composite.getStepProgress().isEmpty());
    }

    // Without clear() the earlier run's failures still decide the outcome.
    void restartWithoutClearKeepsTheBookkeeping()
    {
        ConcurrentTask composite;
        composite.addTask(makeShared<ControlledTask>(Outcome::Fail, "first run"));
        composite.start();
        QTRY_VERIFY(composite.isFinished());
        // The new sub-task succeeds, yet the failure booked in the first run is still there, so
        // the second run fails with "first run".
        fill(composite, 1, Outcome::Succeed);
        QSignalSpy failed(&composite, &Task::failed);
        composite.start();
        QTRY_COMPARE(failed.size(), 1);
        QCOMPARE(failed.constFirst().constFirst().toString(), QStringLiteral("first run"));
    }

    void taskAddedWhileBusyWaitsForAFinish()
    {
        ConcurrentTask composite("busy", 6);
        const auto first = fill(composite, 1).constFirst();
        composite.start();
        settle();
        QVERIFY(first->isRunning());

        const auto late = fill(composite, 1).constFirst();
        // Five of the six places are free, but adding a sub-task to a running composite schedules
        // nothing. The late one is picked up when the first ends.
        settle();
        QCOMPARE(late->executions(), 0);
        first->succeed();
        QTRY_VERIFY(late->isRunning());
        late->succeed();
        QTRY_VERIFY(composite.wasSuccessful());
    }

    void subTaskWarningsStayWithTheSubTask()
    {
        ConcurrentTask composite;
        const auto task = fill(composite, 1).constFirst();
        composite.start();
        QTRY_VERIFY(task->isRunning());
        task->logWarning("odd file");
        task->succeed();
        QTRY_VERIFY(composite.wasSuccessful());
        // A caller that wants the warnings has to ask the sub-tasks, as the composite does not
        // gather them.
        QVERIFY(composite.warnings().isEmpty());
        QCOMPARE(task->warnings(), QStringList{"odd file"});
    }

    // Started directly, the next sub-task runs as soon as one finishes, before any turn of the event loop.
    void directStartTakesTheNextAtOnce()
    {
        DirectComposite composite(2);
        const auto tasks = fill(composite, 4);
        QSignalSpy succeeded(&composite, &Task::succeeded);
        composite.start();
        settle();
        QCOMPARE(runningCount(tasks), 2);

        // There is deliberately no settle() between this call and the check after it: the third
        // sub-task must be running when succeed() returns, with the status already showing 2
        // running and 1 of 4 done.
        tasks[0]->succeed();
        QVERIFY(tasks[2]->isRunning());
        QCOMPARE(composite.getStatus(), QStringLiteral("Executing 2 task(s) (1 out of 4 are done)"));
        // A failure frees its place just as a success does and does not stop the queue, but it
        // still decides the outcome checked at the end.
        tasks[1]->fail("broken");
        QVERIFY(tasks[3]->isRunning());
        tasks[2]->succeed();
        tasks[3]->succeed();
        // The end of the run still waits for the event loop.
        QCOMPARE(succeeded.size(), 0);
        QTRY_VERIFY(composite.isFinished());
        QCOMPARE(composite.failReason(), QStringLiteral("broken"));
    }

    // Sub-tasks that end inside their own start hand over through the event loop, so that a long run of
    // them does not nest one start in the other until the stack overflows.
    void directStartsDoNotNest()
    {
        DirectComposite composite(1);
        // With a width of 1, starts made inside each other would go 50000 levels deep, one for
        // each sub-task.
        const int count = 50000;
        for (int i = 0; i < count; i++)
            composite.addTask(makeShared<ControlledTask>(Outcome::Succeed, QString(), false));
        QSignalSpy finished(&composite, &Task::finished);
        composite.start();
        // QSignalSpy::wait() notices only signals sent while it waits. That is enough here because
        // the run does not end inside start().
        QVERIFY(finished.wait(60000));
        QVERIFY(composite.wasSuccessful());
        QCOMPARE(composite.getProgress(), count);
    }

    // While nobody listens for the records, the sub-tasks' texts are read with them; once someone
    // listens, they are followed as they change.
    void textsAreReadWhenAsked()
    {
        DirectComposite composite(2);
        const auto tasks = fill(composite, 2);
        composite.start();
        settle();
        tasks[0]->setStatus("Hashing");
        tasks[1]->setDetails("b.jar");
        for (const auto& record : composite.getStepProgress()) {
            QCOMPARE(record->state, TaskStepState::Running);
            // Each sub-task has set just one of the two texts, so joining them checks both at
            // once: the set one is present and the other is empty.
            QCOMPARE(record->status + record->details, record->uid == tasks[0]->getUid() ? "Hashing" : "b.jar");
        }

        // The spy is the first listener for the records. From here on a change of text is sent as
        // it happens.
        QSignalSpy steps(&composite, &Task::stepProgress);
        tasks[0]->setDetails("a.jar");
        tasks[1]->setStatus("Copying");
        const auto first = recordsOf(steps, tasks[0]->getUid());
        const auto second = recordsOf(steps, tasks[1]->getUid());
        // The status set before anyone listened is not sent afterwards as a record of its own, but
        // the record for the new details carries it: "Hashing" together with "a.jar".
        QCOMPARE(first.size(), 1);
        QCOMPARE(first.constFirst().status, QStringLiteral("Hashing"));
        QCOMPARE(first.constFirst().details, QStringLiteral("a.jar"));
        QCOMPARE(second.size(), 1);
        QCOMPARE(second.constFirst().status, QStringLiteral("Copying"));
        QCOMPARE(second.constFirst().details, QStringLiteral("b.jar"));
        for (const auto& task : tasks)
            task->succeed();
        QTRY_VERIFY(composite.wasSuccessful());
    }

    void releasedSubTasksLiveWhileTheCompositeHoldsThem()
    {
        auto composite = makeShared<ConcurrentTask>();
        // A QPointer does not keep its object alive and turns null when the object is destroyed,
        // which makes it a probe for the sub-task's lifetime.
        QPointer<Task> watcher;
        {
            auto task = makeShared<ControlledTask>(Outcome::Succeed);
            watcher = task.get();
            composite->addTask(task);
        }
        composite->start();
        QTRY_VERIFY(composite->wasSuccessful());
        // The inner scope has given up the test's own reference, so the composite alone keeps the
        // sub-task alive, even after it has finished.
        QVERIFY(!watcher.isNull());
        composite.reset();
        // The check is repeated for a while because the deletion may go through the event loop and
        // not happen within reset().
        QTRY_VERIFY(watcher.isNull());
    }
};

// Runs the tests with a QCoreApplication, which gives them an event loop without needing a
// display. The .moc file must follow because a Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(ConcurrentTaskTest)
#include "ConcurrentTaskTest.moc"
