/*
 * Sends a tool tip event and a user event to a widget that has a ToolTipFilter installed, and
 * checks by the widget's counters that only the second arrives.
 */
#include "ui/framework/ToolTipFilter.h"

#include <QApplication>
#include <QHelpEvent>
#include <QTest>
#include <QWidget>

namespace {

// Counts the events that reach it.
class CountingWidget : public QWidget {
public:
    int toolTips = 0;
    int others = 0;

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::ToolTip)
            ++toolTips;
        else if (event->type() == QEvent::User)
            ++others;
        return QWidget::event(event);
    }
};

}  // namespace

class ToolTipFilterTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void swallowsOnlyToolTips()
    {
        CountingWidget widget;
        ToolTipFilter filter;
        widget.installEventFilter(&filter);
        QHelpEvent toolTip(QEvent::ToolTip, QPoint(1, 1), QPoint(1, 1));
        // sendEvent() runs the receiver's event filters first and delivers synchronously, so the
        // counters are final when it returns. A swallowed event never reaches
        // CountingWidget::event().
        QApplication::sendEvent(&widget, &toolTip);
        QEvent other(QEvent::User);
        QApplication::sendEvent(&widget, &other);
        QCOMPARE(widget.toolTips, 0);
        QCOMPARE(widget.others, 1);
    }
};

QTEST_MAIN(ToolTipFilterTest)
#include "ToolTipFilterTest.moc"
