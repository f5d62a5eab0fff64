/*
 * Copies three log settings between a LogModel and its check boxes, in either direction, and
 * passes searches on to the view. The track box holds the opposite of the model's suspended flag,
 * so both directions negate it.
 */
#include "ui/instancepages/ConsoleTools.h"

#include "launch/LogModel.h"
#include "ui/framework/LogView.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLineEdit>

namespace ConsoleTools {

void modelStateToUI(const LogModel& model, LogView* view, const Checkboxes& boxes)
{
    view->setWordWrap(model.wrapLines());
    boxes.wrap->setChecked(model.wrapLines());
    view->setColorLines(model.colorLines());
    boxes.color->setChecked(model.colorLines());
    boxes.track->setChecked(!model.suspended());
}

void UIToModelState(LogModel& model, const Checkboxes& boxes)
{
    model.setLineWrap(boxes.wrap->isChecked());
    model.setColorLines(boxes.color->isChecked());
    model.suspend(!boxes.track->isChecked());
}

void find(LogView* view, const QLineEdit* searchBar, bool reverse)
{
    view->findNext(searchBar->text(), reverse);
}

bool shiftHeld()
{
    return QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier);
}

void focusSearch(QLineEdit* searchBar)
{
    // Selecting again while the user is already typing would let the next key replace the whole
    // search text.
    if (searchBar->hasFocus())
        return;
    searchBar->setFocus();
    searchBar->selectAll();
}

}  // namespace ConsoleTools
