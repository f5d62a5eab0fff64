#pragma once

#include <QMessageBox>

namespace CustomMessageBox {

// A message box with selectable text and followable web links, not yet shown, that deletes itself
// when closed. Rich text in the text is rendered; text from outside the program (failure reasons,
// server replies, names of instances, groups and accounts) is passed with Qt::PlainText, so that it
// shows literally.
QMessageBox* selectable(QWidget* parent,
                        const QString& title,
                        const QString& text,
                        QMessageBox::Icon icon = QMessageBox::NoIcon,
                        QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
                        QCheckBox* checkBox = nullptr,
                        Qt::TextFormat textFormat = Qt::AutoText);

}  // namespace CustomMessageBox
