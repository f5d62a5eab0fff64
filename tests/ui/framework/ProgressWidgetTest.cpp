/*
 * Checks how a ProgressWidget shows, follows and lets go of a task, using a ControlledTask whose
 * status, progress and end the test sets by hand. What the widget does is read from its visibility
 * and from its child label and bar, looked up by type.
 */
#include "ui/framework/ProgressWidget.h"

#include "../../tasks/ControlledTask.h"

#include <QLabel>
#include <QProgressBar>
#include <QTest>

class ProgressWidgetTest : public QObject {
    Q_OBJECT

    QLabel* label(ProgressWidget& widget) { return widget.findChild<QLabel*>(); }
    QProgressBar* bar(ProgressWidget& widget) { return widget.findChild<QProgressBar*>(); }

private Q_SLOTS:
    void showsWhenTheTaskRuns()
    {
        ProgressWidget widget(nullptr);
        widget.hideIfInactive(true);
        ControlledTask running;
        running.start();
        // This task has already started, so the widget must look at its state and cannot wait for
        // a start signal. The second widget covers the other order, watching first and starting
        // later.
        widget.watch(&running);
        QVERIFY(widget.isVisible());

        ProgressWidget waiting(nullptr);
        ControlledTask later;
        waiting.watch(&later);
        QVERIFY(!waiting.isVisible());
        later.start();
        QVERIFY(waiting.isVisible());
    }

    void followsStatusProgressAndFailure()
    {
        ProgressWidget widget(nullptr);
        widget.hideIfInactive(true);
        ControlledTask task;
        widget.start(&task);
        // Waits in the event loop, so the test also holds if start() does not run the task at
        // once.
        QTRY_VERIFY(task.isRunning());
        QCOMPARE(task.executions(), 1);
        task.setStatus(QStringLiteral("Searching..."));
        QCOMPARE(label(widget)->text(), QStringLiteral("Searching..."));
        task.setProgress(3, 12);
        QCOMPARE(bar(widget)->maximum(), 12);
        QCOMPARE(bar(widget)->value(), 3);
        // A QProgressBar with minimum and maximum both 0 shows a busy indicator, so a total of 0
        // has to reach the bar unchanged.
        task.setProgress(0, 0);
        QCOMPARE(bar(widget)->maximum(), 0);

        task.fail(QStringLiteral("The server did not answer"));
        QCOMPARE(label(widget)->text(), QStringLiteral("The server did not answer"));
        QVERIFY(!widget.isVisible());
    }

    void aNewTaskReplacesTheOldOne()
    {
        ProgressWidget widget(nullptr);
        // On the heap so that it can be deleted while the widget lives on and watches the other
        // task.
        auto* old = new ControlledTask;
        ControlledTask current;
        widget.watch(old);
        widget.watch(&current);
        old->setStatus(QStringLiteral("old"));
        QVERIFY(label(widget)->text().isEmpty());
        delete old;
        current.setStatus(QStringLiteral("new"));
        QCOMPARE(label(widget)->text(), QStringLiteral("new"));
    }

    void progressFormat()
    {
        ProgressWidget widget(nullptr, false);
        QVERIFY(!label(widget));
        widget.progressFormat(QString());
        QVERIFY(!bar(widget)->isTextVisible());
        widget.progressFormat(QStringLiteral("%v files"));
        QCOMPARE(bar(widget)->format(), QStringLiteral("%v files"));
        // Setting a format stores it but does not bring back the text that the empty format hid.
        QVERIFY(!bar(widget)->isTextVisible());
    }
};

QTEST_MAIN(ProgressWidgetTest)
#include "ProgressWidgetTest.moc"
