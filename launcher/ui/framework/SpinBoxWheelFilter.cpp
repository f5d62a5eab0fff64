/*
 * Turns the wheel away from spin boxes that do not have the focus.
 */
#include "ui/framework/SpinBoxWheelFilter.h"

#include <QAbstractSpinBox>
#include <QEvent>

void SpinBoxWheelFilter::install(QWidget* root)
{
    // root owns the filter and deletes it with itself.
    auto* filter = new SpinBoxWheelFilter(root);
    for (QAbstractSpinBox* box : root->findChildren<QAbstractSpinBox*>()) {
        box->setFocusPolicy(Qt::StrongFocus);
        box->installEventFilter(filter);
    }
}

bool SpinBoxWheelFilter::eventFilter(QObject* watched, QEvent* event)
{
    // Returning false lets the box handle the event as usual.
    if (event->type() != QEvent::Wheel || static_cast<QWidget*>(watched)->hasFocus())
        return false;
    // Ignored, the wheel goes on to the parents: the page scrolls.
    event->ignore();
    // Returning true keeps the box from seeing the event.
    return true;
}
