/*
 * Checks a task that holds several alternatives and runs them one after another until one
 * succeeds. The sub-tasks are controlled ones: the table test lets them end by themselves as soon
 * as they run, while the status test ends each by hand to look at the state between attempts.
 * Sub-task starts come through the event loop, so checks wait with the QTRY macros or call
 * settle() first.
 */
#include "tasks/MultipleOptionsTask.h"

#include <QSignalSpy>
#include <QTest>

#include "ControlledTask.h"
#include "LogCapture.h"

using namespace TaskTests;
using Outcome = ControlledTask::Outcome;

class MultipleOptionsTaskTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Alternatives are tried in order until one succeeds; the reasons of failed ones are not passed on.
    void triesAlternativesUntilOneSucceeds_data()
    {
        // Outcomes travel as plain integers and are cast back to the enum when the sub-tasks are
        // made.
        QTest::addColumn<QList<int>>("alternatives");
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<int>("tried");
        const int ok = int(Outcome::Succeed);
        const int fail = int(Outcome::Fail);
        const int abort = int(Outcome::AbortSelf);
        // With nothing to try the task fails, with the same message as when every alternative
        // failed.
        QTest::newRow("none") << QList<int>{} << false << 0;
        QTest::newRow("first succeeds") << QList<int>{ok, ok} << true << 1;
        QTest::newRow("second succeeds") << QList<int>{fail, ok, ok} << true << 2;
        // An alternative that aborts itself counts as a failed attempt, so the second one still
        // runs.
        QTest::newRow("first aborts itself") << QList<int>{abort, ok} << true << 2;
        QTest::newRow("all fail") << QList<int>{fail, fail, fail} << false << 3;
    }
    void triesAlternativesUntilOneSucceeds()
    {
        QFETCH(QList<int>, alternatives);
        QFETCH(bool, succeeds);
        QFETCH(int, tried);
        LogCapture log;
        MultipleOptionsTask options("mirrors");
        QList<ControlledTaskPtr> tasks;
        for (int outcome : alternatives) {
            tasks.append(makeShared<ControlledTask>(Outcome(outcome), "mirror down"));
            options.addTask(tasks.constLast());
        }
        QSignalSpy succeeded(&options, &Task::succeeded);
        QSignalSpy failed(&options, &Task::failed);
        QSignalSpy finished(&options, &Task::finished);

        options.start();
        QTRY_COMPARE(finished.size(), 1);
        // Takes further events after the first finish, so that a second finish or a late start of
        // another alternative would show up in the counts below.
        settle();
        QCOMPARE(finished.size(), 1);
        QCOMPARE(succeeded.size(), succeeds ? 1 : 0);
        QCOMPARE(failed.size(), succeeds ? 0 : 1);
        if (!succeeds) {
            QCOMPARE(failed.constFirst().constFirst().toString(), QStringLiteral("All attempts have failed!"));
            QCOMPARE(log.matching(QtWarningMsg, "All attempts"), QStringList{"All attempts have failed!"});
        }
        // With {fail, ok, ok} and tried = 2 the expected executions are 1, 1 and 0.
        for (int i = 0; i < tasks.size(); i++)
            QCOMPARE(tasks[i]->executions(), i < tried ? 1 : 0);
    }

    void statusCountsTheAttempts()
    {
        MultipleOptionsTask options;
        const auto tasks = fill(options, 3);
        options.start();
        QTRY_VERIFY(tasks[0]->isRunning());
        QCOMPARE(options.getStatus(), QStringLiteral("Attempting task 1 out of 3"));
        QCOMPARE(options.getProgress(), 0);
        QCOMPARE(options.getTotalProgress(), 3);
        tasks[0]->fail("down");
        QTRY_VERIFY(tasks[1]->isRunning());
        QCOMPARE(options.getStatus(), QStringLiteral("Attempting task 2 out of 3"));
        // The status counts from one and names the current attempt; the progress counts the
        // attempts that are over, so attempt 2 goes with progress 1.
        QCOMPARE(options.getProgress(), 1);
        tasks[1]->succeed();
        QTRY_VERIFY(options.wasSuccessful());
        QCOMPARE(tasks[2]->executions(), 0);
    }
};

QTEST_GUILESS_MAIN(MultipleOptionsTaskTest)
#include "MultipleOptionsTaskTest.moc"
