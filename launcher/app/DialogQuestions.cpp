/*
 * Turns a Question into a message box and the user's click back into an Answer. Modal questions
 * block until the box closes and are then read from it; the others are shown and answered at once
 * with the default answer. That difference also decides who owns the box: this code for a modal
 * one, Qt for the other.
 */
#include "app/DialogQuestions.h"

#include "ui/dialogs/CustomMessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>

#include <memory>

namespace {

// Maps by name, since the two enumerations need not share values. NoIcon leaves the switch and
// reaches the final return.
QMessageBox::Icon boxIcon(UserQuestions::Icon icon)
{
    switch (icon) {
        case UserQuestions::Icon::Information:
            return QMessageBox::Information;
        case UserQuestions::Icon::Warning:
            return QMessageBox::Warning;
        case UserQuestions::Icon::Critical:
            return QMessageBox::Critical;
        case UserQuestions::Icon::Question:
            return QMessageBox::Question;
        case UserQuestions::Icon::NoIcon:
            break;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

UserQuestions::Answer DialogQuestions::ask(const Question& question)
{
    // Without a given parent the active window is used, which may be null and then gives a box
    // without a parent.
    QWidget* parent = question.parent ? question.parent : QApplication::activeWindow();
    auto* checkBox = question.checkBoxText.isEmpty() ? nullptr : new QCheckBox(question.checkBoxText);
    if (checkBox)
        checkBox->setChecked(question.checkBoxChecked);
    // The box is read after it closed, so it must not delete itself on close.
    std::unique_ptr<QMessageBox> box(CustomMessageBox::selectable(parent, question.title, question.text, boxIcon(question.icon),
                                                                  QMessageBox::StandardButtons(int(question.buttons)),
                                                                  QMessageBox::StandardButton(int(question.defaultButton)), checkBox));
    box->setAttribute(Qt::WA_DeleteOnClose, false);
    if (question.plainText)
        box->setTextFormat(Qt::PlainText);
    // The order of this list is the numbering of the answer: the second text in extraButtons is
    // reported as extraButton 1.
    QList<QPushButton*> extras;
    for (const QString& text : question.extraButtons)
        extras.append(box->addButton(text, QMessageBox::ActionRole));
    // A negative or too large index leaves the default button as chosen from the standard buttons.
    if (question.defaultExtraButton >= 0 && question.defaultExtraButton < extras.size())
        box->setDefaultButton(extras.at(question.defaultExtraButton));
    if (!question.detailedText.isEmpty())
        box->setDetailedText(question.detailedText);
    if (!question.informativeText.isEmpty())
        box->setInformativeText(question.informativeText);

    if (!question.modal) {
        // The box deletes itself when closed.
        box->setAttribute(Qt::WA_DeleteOnClose, true);
        // release() gives up ownership before the function returns; otherwise the unique_ptr would
        // destroy the box while it is on screen.
        box.release()->show();
        return defaultAnswer(question);
    }
    box->exec();

    Answer answer;
    QAbstractButton* clicked = box->clickedButton();
    // A standard button is not in the list, so the index is -1 and the button's standard value is
    // reported instead. The integer casts rely on Button using the values of QMessageBox's
    // standard buttons.
    answer.extraButton = extras.indexOf(qobject_cast<QPushButton*>(clicked));
    if (answer.extraButton < 0)
        answer.button = Button(int(box->standardButton(clicked)));
    answer.checkBoxChecked = checkBox && checkBox->isChecked();
    return answer;
}
