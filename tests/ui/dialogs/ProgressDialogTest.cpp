/*
 * Checks how the progress dialog follows a task: it shows status, progress and a row for each
 * running step, lets the user abort, and returns 1 for success and 0 for failure or abort. Tests
 * that need the dialog open use runWith(), which waits until the dialog shows and the task runs,
 * then calls a function inside the dialog's event loop. That function has to end the task or hide
 * the dialog, or the call would not return. Step reports appear with a delay, so the tests poll
 * visibleBars() instead of reading the rows at once.
 */
#include "ui/dialogs/ProgressDialog.h"

#include "Screenshot.h"
#include "ui/framework/SubTaskProgressBar.h"

#include "../../tasks/ControlledTask.h"
#include "../../tasks/LogCapture.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QTimer>

#include <functional>
#include <limits>

namespace {

// For the tests that send step reports through the task's stepProgress signal; the others call
// changeStepProgress() on the dialog directly.
class MultiStepTask : public ControlledTask {
public:
    bool isMultiStep() const override { return true; }
};

// The label takes the first five characters of the id's text, an opening brace and four hex
// digits, such as "Step {1a2b". This lets a test tell from a row's label which step it shows.
TaskStepProgress step(QUuid uid, qint64 current, qint64 total, TaskStepState state = TaskStepState::Running)
{
    TaskStepProgress progress(uid);
    progress.current = current;
    progress.total = total;
    progress.state = state;
    progress.status = QStringLiteral("Step %1").arg(uid.toString().left(5));
    return progress;
}

// Runs the task in the dialog; the step acts once the dialog shows and the task runs. The dialog's answer.
int runWith(ProgressDialog& dialog, Task* task, const std::function<void()>& whileOpen)
{
    QTimer poll;
    // execWithTask() blocks, so the check runs from a timer inside the dialog's event loop. A tick
    // may come before the dialog shows or the task runs, so the timer repeats until both hold.
    QObject::connect(&poll, &QTimer::timeout, &dialog, [&] {
        if (!dialog.isVisible() || !task->isRunning())
            return;
        // Stopped before the call, because whileOpen may process events itself, and a further tick
        // would then run it a second time.
        poll.stop();
        whileOpen();
    });
    poll.start(1);
    return dialog.execWithTask(task);
}

// The rows shown now, after a turn of the event loop; reports show together, about a frame later.
QList<SubTaskProgressBar*> visibleBars(ProgressDialog& dialog)
{
    QCoreApplication::processEvents();
    QList<SubTaskProgressBar*> bars;
    // isHidden() tells whether the row itself was hidden. isVisible() would be false for every row
    // in the tests that do not show the dialog. Hidden rows remain children, so findChildren()
    // still counts them.
    for (SubTaskProgressBar* bar : dialog.findChildren<SubTaskProgressBar*>())
        if (!bar->isHidden())
            bars.append(bar);
    return bars;
}

QProgressBar* barOf(SubTaskProgressBar* step)
{
    return step->findChild<QProgressBar*>(QStringLiteral("progressBar"));
}

}  // namespace

class ProgressDialogTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { TestSupport::useBuiltInIconTheme(); }

    void finishedTasksReturnAtOnce_data()
    {
        QTest::addColumn<int>("outcome");
        QTest::addColumn<int>("result");
        QTest::newRow("succeeded") << int(ControlledTask::Outcome::Succeed) << 1;
        QTest::newRow("failed") << int(ControlledTask::Outcome::Fail) << 0;
        QTest::newRow("aborted") << int(ControlledTask::Outcome::AbortSelf) << 0;
    }
    void finishedTasksReturnAtOnce()
    {
        QFETCH(int, outcome);
        QFETCH(int, result);
        ControlledTask task(ControlledTask::Outcome(outcome), QStringLiteral("no"));
        // The task has run before the dialog gets it, so its finishing signals are gone and the
        // result must come from its state. The single execution shows that the dialog does not
        // start it again.
        task.start();
        ProgressDialog dialog(nullptr);
        QCOMPARE(dialog.execWithTask(&task), result);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(task.executions(), 1);
    }

    void aNullTaskIsAProgrammingError()
    {
        LogCapture log;
        ProgressDialog dialog(nullptr);
        // A null task counts as success and leaves one debug message in the log.
        QCOMPARE(dialog.execWithTask(nullptr), 1);
        QCOMPARE(log.count(QtDebugMsg, QStringLiteral("Programmer error: Progress dialog created with null task.")), 1);
    }

    void startsOrFollowsTheTask()
    {
        ProgressDialog dialog(nullptr);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Please wait..."));
        QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("globalStatusLabel"))->text(), QStringLiteral("Global Task Status..."));
        QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("globalStatusDetailsLabel"))->text(), QStringLiteral("Global Status Details..."));
        auto* global = dialog.findChild<QProgressBar*>(QStringLiteral("globalProgressBar"));
        QCOMPARE(global->value(), 0);
        QCOMPARE(global->maximum(), 100);
        QVERIFY(dialog.minimumWidth() >= 480);

        ControlledTask task;
        // Started and given its figures before the dialog knows it, so the dialog has to read the
        // current state rather than wait for the next signal, and must not start a running task
        // again.
        task.start();
        task.setStatus(QStringLiteral("Copying"));
        task.setProgress(5, 10);
        int shownValue = -1;
        QString shownStatus;
        const int result = runWith(dialog, &task, [&] {
            shownValue = global->value();
            shownStatus = dialog.findChild<QLabel*>(QStringLiteral("globalStatusLabel"))->text();
            task.succeed();
        });
        QCOMPARE(result, 1);
        QCOMPARE(task.executions(), 1);
        QCOMPARE(shownValue, 5);
        QCOMPARE(shownStatus, QStringLiteral("Copying"));
        QCOMPARE(dialog.getTask(), &task);
    }

    void stepBars_data()
    {
        QTest::addColumn<qint64>("current");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("value");
        // Steps count in 64 bits but a QProgressBar in int, so the share is scaled to the int
        // range: 50 of 200 gives 2147483647 / 4 = 536870911.75, cut to 536870911. A total of zero
        // or less gives the maximum 0, which Qt draws as a busy bar.
        const int whole = std::numeric_limits<int>::max();
        const qint64 huge = std::numeric_limits<qint64>::max();
        QTest::newRow("a quarter") << qint64(50) << qint64(200) << whole << 536870911;
        QTest::newRow("nothing to count") << qint64(0) << qint64(0) << 0 << 0;
        QTest::newRow("unknown total") << qint64(3) << qint64(-1) << 0 << 0;
        QTest::newRow("past the total") << qint64(500) << qint64(200) << whole << whole;
        QTest::newRow("below zero") << qint64(-5) << qint64(200) << whole << 0;
        // Multiplying such figures by the int maximum would overflow 64 bits. Here current is one
        // above the total, so the bar is expected to be full.
        QTest::newRow("near the 64-bit end") << huge << huge - 1 << whole << whole;
        QTest::newRow("half of the 64-bit range") << huge / 2 << huge << whole << whole / 2;
    }
    void stepBars()
    {
        QFETCH(qint64, current);
        QFETCH(qint64, total);
        QFETCH(int, maximum);
        QFETCH(int, value);
        ProgressDialog dialog(nullptr);
        dialog.changeStepProgress(step(QUuid::createUuid(), current, total));
        QTRY_COMPARE(visibleBars(dialog).size(), 1);
        const QList<SubTaskProgressBar*> bars = visibleBars(dialog);
        QCOMPARE(barOf(bars.at(0))->maximum(), maximum);
        // For a busy bar the exact value does not matter, just that it is not negative.
        if (maximum > 0)
            QCOMPARE(barOf(bars.at(0))->value(), value);
        QVERIFY(barOf(bars.at(0))->value() >= 0);
        QVERIFY(!dialog.findChild<QScrollArea*>(QStringLiteral("taskProgressScrollArea"))->isHidden());
    }

    void aFinishedStepHidesAndComesBack()
    {
        ProgressDialog dialog(nullptr);
        const QUuid first = QUuid::createUuid();
        const QUuid second = QUuid::createUuid();
        dialog.changeStepProgress(step(first, 1, 4));
        dialog.changeStepProgress(step(second, 1, 4));
        QTRY_COMPARE(visibleBars(dialog).size(), 2);
        // A finished step gives up its row; a later running report with the same id brings one
        // back.
        dialog.changeStepProgress(step(first, 4, 4, TaskStepState::Succeeded));
        QTRY_COMPARE(visibleBars(dialog).size(), 1);
        dialog.changeStepProgress(step(first, 0, 4));
        QTRY_COMPARE(visibleBars(dialog).size(), 2);
        dialog.changeStepProgress(step(second, 0, 4, TaskStepState::Failed));
        dialog.changeStepProgress(step(first, 0, 4, TaskStepState::Succeeded));
        QTRY_VERIFY(visibleBars(dialog).isEmpty());
        // Rows are reused, not added for ever.
        for (int i = 0; i < 50; ++i) {
            const QUuid uid = QUuid::createUuid();
            dialog.changeStepProgress(step(uid, 0, -1));
            QTRY_COMPARE(visibleBars(dialog).size(), 1);
            dialog.changeStepProgress(step(uid, 1, 1, TaskStepState::Succeeded));
            QTRY_VERIFY(visibleBars(dialog).isEmpty());
        }
        // Two steps were the most shown at one time. The 50 later ones each reuse a row, so the
        // number of rows, hidden ones included, stays at two.
        QCOMPARE(dialog.findChildren<SubTaskProgressBar*>().size(), 2);
    }

    // Thousands of reports between two showings cost no more than the last of each: every step shows
    // its latest figures, and a step that started and ended in between never takes a row.
    void reportsShowTogetherInTheirLatestState()
    {
        ProgressDialog dialog(nullptr);
        QList<QUuid> steps;
        for (int i = 0; i < 3; ++i)
            steps.append(QUuid::createUuid());
        // This sends 1001 reports for each of three steps without returning to the event loop, so
        // none can be shown before the loop ends.
        for (qint64 current = 0; current <= 1000; ++current) {
            for (const QUuid& uid : std::as_const(steps))
                dialog.changeStepProgress(step(uid, current, 2000));
        }
        dialog.changeStepProgress(step(steps.at(1), 2000, 2000, TaskStepState::Succeeded));
        const QUuid brief = QUuid::createUuid();
        dialog.changeStepProgress(step(brief, 0, 10));
        dialog.changeStepProgress(step(brief, 10, 10, TaskStepState::Succeeded));

        QTRY_COMPARE(visibleBars(dialog).size(), 2);
        // Counts hidden rows too: two steps still run, and neither the finished one nor the brief
        // one left a row behind.
        QCOMPARE(dialog.findChildren<SubTaskProgressBar*>().size(), 2);
        const int half = std::numeric_limits<int>::max() / 2;
        for (SubTaskProgressBar* bar : visibleBars(dialog)) {
            // The last report was 1000 of 2000, half the scale; a difference of one allows for
            // rounding.
            QVERIFY(qAbs(barOf(bar)->value() - half) <= 1);
            const QString status = bar->findChild<QLabel*>(QStringLiteral("statusLabel"))->text();
            // step() is called again just to rebuild the label from the id; the zeros play no part
            // in it.
            QVERIFY2(status == step(steps.at(0), 0, 0).status || status == step(steps.at(2), 0, 0).status, qPrintable(status));
        }
    }

    void statusAndProgressShowTheirLatestReport()
    {
        ProgressDialog dialog(nullptr);
        ControlledTask task;
        auto* global = dialog.findChild<QProgressBar*>(QStringLiteral("globalProgressBar"));
        auto* status = dialog.findChild<QLabel*>(QStringLiteral("globalStatusLabel"));
        bool shown = false;
        const int result = runWith(dialog, &task, [&] {
            // All 500 reports are made in one go, so the label may lag behind; the wait below is
            // for the last of them. The global bar takes the figures unscaled, 500 of 1000.
            for (int i = 1; i <= 500; ++i) {
                task.setStatus(QStringLiteral("File %1 of 500").arg(i));
                task.setProgress(i, 1000);
            }
            QTRY_COMPARE(status->text(), QStringLiteral("File 500 of 500"));
            shown = global->value() == 500 && global->maximum() == 1000;
            task.succeed();
        });
        QCOMPARE(result, 1);
        QVERIFY(shown);
    }

    void abortsWithTheSkipButton()
    {
        ProgressDialog dialog(nullptr);
        dialog.showSkipButton(QStringLiteral("Abort"));
        MultiStepTask task;
        // Set before the dialog gets the task, so the skip button has to take its state from the
        // task, not from a change signal.
        task.setAbortable(true);
        bool stayedOpenOnClose = false;
        QImage picture;
        const int result = runWith(dialog, &task, [&] {
            task.setStatus(QStringLiteral("Downloading game files"));
            task.setDetails(QStringLiteral("3 of 8"));
            task.setProgress(3, 8);
            const QUuid libraries = QUuid::createUuid();
            const QUuid assets = QUuid::createUuid();
            TaskStepProgress first = step(libraries, 2, 5);
            first.status = QStringLiteral("Libraries");
            first.details = QStringLiteral("lwjgl-3.3.3.jar");
            TaskStepProgress second = step(assets, 120, 400);
            second.status = QStringLiteral("Assets");
            second.details = QStringLiteral("120 of 400");
            emit task.stepProgress(first);
            emit task.stepProgress(second);
            QTRY_COMPARE(visibleBars(dialog).size(), 2);
            // Closing the window must not end the dialog while the task runs. Escape below acts
            // through the enabled skip button: it aborts the task once, and the abort ends the
            // dialog with 0.
            dialog.close();
            stayedOpenOnClose = dialog.isVisible();
            picture = TestSupport::grabToPng(&dialog, QStringLiteral("progress-dialog"));
            QTest::keyClick(&dialog, Qt::Key_Escape);
        });
        QCOMPARE(result, 0);
        QVERIFY(stayedOpenOnClose);
        QCOMPARE(task.abortCalls(), 1);
        QVERIFY(!task.isRunning());
        QVERIFY(picture.width() >= 480);
    }

    void escapeWithoutAnEnabledSkipButtonDoesNothing()
    {
        ProgressDialog dialog(nullptr);
        dialog.showSkipButton(QStringLiteral("Abort"));
        ControlledTask task;
        bool stillOpen = false;
        const int result = runWith(dialog, &task, [&] {
            // The button is shown but disabled now, so Escape must neither abort the task nor
            // close the dialog; the task then ends normally.
            task.setAbortable(false);
            QTest::keyClick(&dialog, Qt::Key_Escape);
            stillOpen = dialog.isVisible();
            task.succeed();
        });
        QVERIFY(stillOpen);
        QCOMPARE(task.abortCalls(), 0);
        QCOMPARE(result, 1);
    }

    void aFailingTaskEndsRejected()
    {
        ProgressDialog dialog(nullptr);
        ControlledTask task;
        QCOMPARE(runWith(dialog, &task, [&] { task.fail(QStringLiteral("disk full")); }), 0);
    }

    void owningRunsEmptyTheCallersPointer()
    {
        // A QPointer turns null when its object is deleted, so it shows how long the task lives:
        // past execWithTask(), which empties the caller's pointer, until after the dialog is gone.
        // The deletion may come through the event loop, hence the wait.
        QPointer<ControlledTask> watched;
        {
            ProgressDialog dialog(nullptr);
            std::unique_ptr<Task> task = std::make_unique<ControlledTask>(ControlledTask::Outcome::Succeed);
            watched = static_cast<ControlledTask*>(task.get());
            QCOMPARE(dialog.execWithTask(task), 1);
            QVERIFY(!task);
            QVERIFY(watched);
        }
        QTRY_VERIFY(!watched);

        ProgressDialog dialog(nullptr);
        std::unique_ptr<Task> moved = std::make_unique<ControlledTask>(ControlledTask::Outcome::Succeed);
        QCOMPARE(dialog.execWithTask(std::move(moved)), 1);
        QVERIFY(!moved);
    }

    void aTaskOutlivingTheDialogDoesNotReachIt()
    {
        MultiStepTask task;
        {
            ProgressDialog dialog(nullptr);
            dialog.showSkipButton(QStringLiteral("Abort"));
            // Hiding the dialog ends the call while the task still runs. The signals below are
            // sent after the dialog's destruction, so a connection left behind would call into a
            // dead object.
            runWith(dialog, &task, [&] { dialog.hide(); });
        }
        QVERIFY(task.isRunning());
        task.setStatus(QStringLiteral("still going"));
        task.setProgress(1, 2);
        emit task.stepProgress(step(QUuid::createUuid(), 1, 2));
        task.setAbortable(true);
        task.setAbortButtonText(QStringLiteral("Stop"));
        task.succeed();
        QVERIFY(task.wasSuccessful());
    }
};

QTEST_MAIN(ProgressDialogTest)
#include "ProgressDialogTest.moc"
