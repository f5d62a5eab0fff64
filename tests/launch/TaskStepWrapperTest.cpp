/*
 * Checks the launch step that runs some other task as its work. A ControlledTask takes the place
 * of that work: it ends with a preset outcome or when the test says so, and counts its executions
 * and abort calls. start() only asks for progress to be shown, and proceed() then runs the task,
 * so the order of the two calls matters.
 */
#include "launch/LaunchTask.h"
#include "launch/TaskStepWrapper.h"

#include "../tasks/ControlledTask.h"

#include <QSignalSpy>
#include <QTest>

using Outcome = ControlledTask::Outcome;

class TaskStepWrapperTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The task waits for the launch to proceed; the step then ends as the task did.
    void endsAsItsTask_data()
    {
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<bool>("succeeded");
        QTest::addColumn<QString>("reason");
        QTest::newRow("success") << Outcome::Succeed << true << QString();
        // The step puts its own prefix before the task's reason, "no network", and ends the text
        // with two line breaks.
        QTest::newRow("failure") << Outcome::Fail << false << QStringLiteral("Instance update failed because: no network\n\n");
    }
    void endsAsItsTask()
    {
        QFETCH(Outcome, outcome);
        QFETCH(bool, succeeded);
        QFETCH(QString, reason);
        LaunchTask launch(nullptr);
        auto task = makeShared<ControlledTask>(outcome, QStringLiteral("no network"));
        auto step = makeShared<TaskStepWrapper>(&launch, task);
        // Both spies must exist before start(), since the progress request is emitted during that
        // call.
        QSignalSpy progressRequests(&launch, &LaunchTask::requestProgress);
        QSignalSpy lines(step.get(), &LaunchStep::logLine);

        step->start();
        QCOMPARE(progressRequests.count(), 1);
        QCOMPARE(task->executions(), 0);
        step->proceed();
        QCOMPARE(task->executions(), 1);
        QVERIFY(step->isFinished());
        QCOMPARE(step->wasSuccessful(), succeeded);
        QCOMPARE(step->failReason(), reason);
        QCOMPARE(lines.count(), succeeded ? 0 : 1);
        // A failure is also logged once, as Fatal and with the same text as the fail reason; a
        // success logs nothing.
        if (!succeeded) {
            QCOMPARE(lines.first().at(0).toString(), reason);
            QCOMPARE(lines.first().at(1).value<MessageLevel>(), MessageLevel::Fatal);
        }
    }

    // A task that cannot be stopped keeps the step running.
    void abortGoesToItsTask()
    {
        LaunchTask launch(nullptr);
        // Created without an outcome, so it keeps running until succeed() is called below.
        auto task = makeShared<ControlledTask>();
        auto step = makeShared<TaskStepWrapper>(&launch, task);
        step->start();
        step->proceed();
        QVERIFY(!step->canAbort());
        QVERIFY(!step->abort());
        // The step refuses by itself: a task that cannot be aborted is not even asked.
        QCOMPARE(task->abortCalls(), 0);
        QVERIFY(step->isRunning());
        // The refused abort must leave the step tied to its task, whose end still ends the step.
        task->succeed();
        QVERIFY(step->wasSuccessful());
    }
};

QTEST_GUILESS_MAIN(TaskStepWrapperTest)
#include "TaskStepWrapperTest.moc"
