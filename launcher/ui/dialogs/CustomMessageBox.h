#pragma once

#include <QMessageBox>

namespace CustomMessageBox {

// A message box with selectable text and followable web links, not yet shown, that deletes itself
// when closed. Rich text in the text is rendered.
QMessageBox* selectable(QWidget* parent,
                        const QString& title,
                        const QString& text,
                        QMessageBox::Icon icon = QMessageBox::NoIcon,
                        QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
                        QCheckBox* checkBox = nullptr);

// The same box showing its text literally, for text from outside the program: failure reasons,
// server replies, names of instances, groups and accounts.
QMessageBox* selectablePlain(QWidget* parent,
                             const QString& title,
                             const QString& text,
                             QMessageBox::Icon icon = QMessageBox::NoIcon,
                             QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                             QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
                             QCheckBox* checkBox = nullptr);

}  // namespace CustomMessageBox
