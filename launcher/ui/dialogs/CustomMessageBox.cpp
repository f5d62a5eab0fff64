/*
 * Makes a QMessageBox on the heap from the caller's texts, buttons and optional check box, and
 * returns it for the caller to show() or exec().
 */
#include "ui/dialogs/CustomMessageBox.h"

#include "ui/framework/WebLinks.h"

namespace CustomMessageBox {

QMessageBox* selectable(QWidget* parent,
                        const QString& title,
                        const QString& text,
                        QMessageBox::Icon icon,
                        QMessageBox::StandardButtons buttons,
                        QMessageBox::StandardButton defaultButton,
                        QCheckBox* checkBox,
                        Qt::TextFormat textFormat)
{
    auto* box = new QMessageBox(parent);
    // Closing frees the box, so after exec() only the returned button may be used, not the
    // pointer.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(title);
    // AutoText is already the box's own default.
    if (textFormat != Qt::AutoText)
        box->setTextFormat(textFormat);
    box->setText(text);
    box->setStandardButtons(buttons);
    box->setDefaultButton(defaultButton);
    box->setIcon(icon);
    box->setTextInteractionFlags(Qt::TextBrowserInteraction);
    if (checkBox)
        box->setCheckBox(checkBox);
    WebLinks::guardLabelsOf(box);
    return box;
}

}  // namespace CustomMessageBox
