#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class ScrollMessageBox;
}

// A message whose body is too long for a message box: a short text, a scrolling body, an optional
// check box, OK and Cancel.
class ScrollMessageBox : public QDialog {
    Q_OBJECT

public:
    // An empty option text shows no check box.
    ScrollMessageBox(QWidget* parent, const QString& title, const QString& text, const QString& body, const QString& option = QString());
    ~ScrollMessageBox() override;

    bool isOptionChecked() const;

private:
    Ui::ScrollMessageBox* ui;
};
