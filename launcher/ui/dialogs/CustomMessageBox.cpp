#include "ui/dialogs/CustomMessageBox.h"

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
    return box;
}

}  // namespace CustomMessageBox
