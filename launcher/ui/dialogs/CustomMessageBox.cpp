#include "ui/dialogs/CustomMessageBox.h"

#include "ui/framework/WebLinks.h"

namespace CustomMessageBox {

QMessageBox* selectable(QWidget* parent,
                        const QString& title,
                        const QString& text,
                        QMessageBox::Icon icon,
                        QMessageBox::StandardButtons buttons,
                        QMessageBox::StandardButton defaultButton,
                        QCheckBox* checkBox)
{
    auto* box = new QMessageBox(parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(title);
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

QMessageBox* selectablePlain(QWidget* parent,
                             const QString& title,
                             const QString& text,
                             QMessageBox::Icon icon,
                             QMessageBox::StandardButtons buttons,
                             QMessageBox::StandardButton defaultButton,
                             QCheckBox* checkBox)
{
    QMessageBox* box = selectable(parent, title, text, icon, buttons, defaultButton, checkBox);
    box->setTextFormat(Qt::PlainText);
    return box;
}

}  // namespace CustomMessageBox
