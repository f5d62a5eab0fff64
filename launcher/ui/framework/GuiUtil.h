#pragma once

#include <QString>

class QDialog;
class QDialogButtonBox;
class QLayout;
class QWidget;

// Small user-interface helpers that several windows share.
namespace GuiUtil {

// What the user's desktop calls its trash.
QString trashName();

// Lays the dialog out as its content above OK and Cancel, which accept and reject it; returns the buttons.
QDialogButtonBox* layOutWithOkCancel(QDialog* dialog, QLayout* content);
QDialogButtonBox* layOutWithOkCancel(QDialog* dialog, QWidget* content);

}  // namespace GuiUtil
