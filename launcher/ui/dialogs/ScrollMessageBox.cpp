/*
 * Fills the form with the caller's texts and restricts the links in both text widgets. The caller
 * runs the dialog and then asks isOptionChecked() for the user's choice.
 */
#include "ui/dialogs/ScrollMessageBox.h"

#include "ui/framework/WebLinks.h"
#include "ui_ScrollMessageBox.h"

#include <QPushButton>

ScrollMessageBox::ScrollMessageBox(QWidget* parent, const QString& title, const QString& text, const QString& body, const QString& option)
    : QDialog(parent), ui(new Ui::ScrollMessageBox)
{
    ui->setupUi(this);
    setWindowTitle(title);
    ui->label->setText(text);
    ui->textBrowser->setText(body);
    // The body often carries a server's text: only web links open.
    WebLinks::guard(ui->label);
    WebLinks::guard(ui->textBrowser);
    // Without an option the check box keeps the visibility the form gave it, so its being hidden
    // rests on the form.
    if (!option.isEmpty()) {
        ui->optionCheckBox->setText(option);
        ui->optionCheckBox->setVisible(true);
    }
    ui->buttonBox->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    ui->buttonBox->button(QDialogButtonBox::Ok)->setText(tr("OK"));
}

ScrollMessageBox::~ScrollMessageBox()
{
    delete ui;
}

bool ScrollMessageBox::isOptionChecked() const
{
    return ui->optionCheckBox->isChecked();
}
