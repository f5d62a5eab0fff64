#pragma once

#include <QMessageBox>

namespace CustomMessageBox {

// A message box with selectable text, not yet shown, that deletes itself when closed.
QMessageBox* selectable(QWidget* parent,
                        const QString& title,
                        const QString& text,
                        QMessageBox::Icon icon = QMessageBox::NoIcon,
                        QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
                        QCheckBox* checkBox = nullptr);

}  // namespace CustomMessageBox
