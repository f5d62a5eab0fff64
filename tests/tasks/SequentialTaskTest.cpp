/*
 * Checks a task that runs its sub-tasks strictly in order and ends at the first one that does not
 * succeed. Most tests queue controlled sub-tasks, start the sequence, let the event loop deliver
 * the queued starts, then end a step by hand and look at the sequence's signals, texts and the
 * execution counts of the steps behind it. A step's failure reason becomes that of the sequence.
 */
#include "tasks/SequentialTask.h"

#include <QSignalSpy>
#include <QTest>

#include "ControlledTask.h"
#include "LogCapture.h"

using namespace TaskTests;
using Outcome = ControlledTask::Outcome;
using AbortReply = ControlledTask::AbortReply;

class SequentialTaskTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void runsOneAfterAnotherAndStopsAtTheFirstFailure()
    {
        LogCapture log;
        SequentialTask sequence("steps");
        const auto tasks = fill(sequence, 3);
        QStringList order;
        // Each lambda keeps its own copy of i, so the list shows which sub-tasks started and in
        // what order.
        for (int i = 0; i < tasks.size(); i++)
            connect(tasks[i].get(), &Task::started, this, [&order, i] { order << QString::number(i); });
        QSignalSpy failed(&sequence, &Task::failed);
        QSignalSpy finished(&sequence, &Task::finished);

        sequence.start();
        // Gives the second sub-task every chance to start too early; the order must still hold
        // only the first.
        settle();
        QCOMPARE(order, QStringList{"0"});
        QCOMPARE(sequence.getStatus(), QStringLiteral("Executing task 1 out of 3"));
        tasks[0]->succeed();
        settle();
        QCOMPARE(order, QStringList({"0", "1"}));
        QCOMPARE(sequence.getStatus(), QStringLiteral("Executing task 2 out of 3"));
        QCOMPARE(sequence.getProgress(), 1);
        QCOMPARE(sequence.getTotalProgress(), 3);

        tasks[1]->fail("Checksum mismatch");
        // Read with no event processing in between: the sub-task's failure ends the sequence
        // within the fail() call itself.
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed.constFirst().constFirst().toString(), QStringLiteral("Checksum mismatch"));
        settle();
        QCOMPARE(tasks[2]->executions(), 0);
        QCOMPARE(finished.size(), 1);
        // The quotes belong to the logged text, as QDebug writes a QString in quotes. value(0)
        // gives an empty string when nothing matched, so a missing line fails the comparison
        // instead of indexing an empty list.
        QCOMPARE(log.matching(QtWarningMsg, "Checksum mismatch").value(0), QStringLiteral("\"Checksum mismatch\""));
    }

    void emptySequenceSucceeds()
    {
        SequentialTask sequence;
        QSignalSpy succeeded(&sequence, &Task::succeeded);
        // Nothing is queued, so there is no step to wait for; the sequence ends as succeeded,
        // unlike a list of alternatives, which fails when empty.
        sequence.start();
        QTRY_COMPARE(succeeded.size(), 1);
    }

    void allSucceedingEndsWithFullProgress()
    {
        SequentialTask sequence;
        fill(sequence, 3, Outcome::Succeed);
        QSignalSpy succeeded(&sequence, &Task::succeeded);
        sequence.start();
        QTRY_COMPARE(succeeded.size(), 1);
        QCOMPARE(sequence.getProgress(), 3);
        QCOMPARE(sequence.getTotalProgress(), 3);
        // The status is not cleared at the end and keeps naming the last step.
        QCOMPARE(sequence.getStatus(), QStringLiteral("Executing task 3 out of 3"));
    }

    // With one sub-task both the count and the sub-task's own values are reported, in turn.
    void singleSubTaskReportsCountThenOwnValues()
    {
        SequentialTask sequence;
        const auto task = fill(sequence, 1).constFirst();
        QList<QVariantList> progress;
        QStringList statuses;
        connect(&sequence, &Task::progress, this, [&](qint64 current, qint64 total) { progress << QVariantList{current, total}; });
        connect(&sequence, &Task::status, this, [&](const QString& text) { statuses << text; });
        sequence.start();
        settle();
        // Drops the reports made by the start, so that the lists hold only what the three setter
        // calls below cause.
        progress.clear();
        statuses.clear();

        task->setProgress(3, 8);
        task->setStatus("Downloading");
        // The sequence's progress was left at 3 of 8, so its own 0 of 1 counts as a change again
        // and is sent before 4 of 8. The count text returns after "Downloading" for the same
        // reason.
        task->setProgress(4, 8);
        // The first report finds 0 of 1 already set by the start.
        QCOMPARE(progress, QList<QVariantList>({{qint64(3), qint64(8)}, {qint64(0), qint64(1)}, {qint64(4), qint64(8)}}));
        QCOMPARE(statuses, QStringList({"Downloading", "Executing task 1 out of 1"}));
    }

    void abortedSubTaskFailsTheSequence()
    {
        SequentialTask sequence;
        const auto tasks = fill(sequence, 2);
        QSignalSpy failed(&sequence, &Task::failed);
        QSignalSpy aborted(&sequence, &Task::aborted);
        sequence.start();
        QTRY_VERIFY(tasks[0]->isRunning());
        tasks[0]->abortSelf();
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed.constFirst().constFirst().toString(), QStringLiteral("Aborted"));
        // A step that aborts by itself is a failure of the sequence, with "Aborted" as the reason;
        // the sequence's aborted signal is kept for an abort asked of the sequence.
        QCOMPARE(aborted.size(), 0);
        settle();
        QCOMPARE(tasks[1]->executions(), 0);
    }

    // Aborting the sequence ends it aborted, unless the running step fails while it stops.
    void abortOfTheSequence_data()
    {
        QTest::addColumn<int>("reply");
        QTest::addColumn<bool>("endsAborted");
        QTest::addColumn<QString>("reason");
        QTest::newRow("step accepts") << int(AbortReply::Accept) << true << "Aborted";
        QTest::newRow("step fails while stopping") << int(AbortReply::FailInstead) << false << "Stopped badly";
        // A refusal does not keep the sequence alive: abort() returns false, yet the sequence ends
        // as failed with a reason of its own.
        QTest::newRow("step refuses") << int(AbortReply::Refuse) << false << "Failed to abort all running tasks.";
    }
    void abortOfTheSequence()
    {
        QFETCH(int, reply);
        QFETCH(bool, endsAborted);
        QFETCH(QString, reason);
        SequentialTask sequence;
        const auto tasks = fill(sequence, 2);
        // Only the first step gets the reply, as it is the one running when the abort comes; the
        // second must never start.
        tasks[0]->setAbortReply(AbortReply(reply));
        QSignalSpy aborted(&sequence, &Task::aborted);
        QSignalSpy failed(&sequence, &Task::failed);
        QSignalSpy finished(&sequence, &Task::finished);
        sequence.start();
        QTRY_VERIFY(tasks[0]->isRunning());

        // The result tells whether the step took the request, not how the sequence ended: a step
        // that fails while stopping still gives true.
        QCOMPARE(sequence.abort(), reply != int(AbortReply::Refuse));
        settle();
        QCOMPARE(finished.size(), 1);
        QCOMPARE(aborted.size(), endsAborted ? 1 : 0);
        QCOMPARE(failed.size(), endsAborted ? 0 : 1);
        QCOMPARE(sequence.failReason(), reason);
        QCOMPARE(tasks[1]->executions(), 0);
    }
};

QTEST_GUILESS_MAIN(SequentialTaskTest)
#include "SequentialTaskTest.moc"
