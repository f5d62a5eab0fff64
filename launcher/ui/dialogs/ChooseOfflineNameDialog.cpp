/*
 * Keeps the OK button in step with the name typed. Every change of the text or of the checkbox
 * ends in updateAcceptAllowed(), which asks the field's validator in strict mode and only for some
 * text otherwise.
 */
#include "ui/dialogs/ChooseOfflineNameDialog.h"
#include "ui_ChooseOfflineNameDialog.h"

#include <QPushButton>
#include <QRegularExpressionValidator>

ChooseOfflineNameDialog::ChooseOfflineNameDialog(const QString& message, QWidget* parent)
    : QDialog(parent), ui(new Ui::ChooseOfflineNameDialog)
{
    ui->setupUi(this);
    ui->label->setText(message);
    ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(false);
    ui->buttonBox->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    ui->buttonBox->button(QDialogButtonBox::Ok)->setText(tr("OK"));

    // Kept in a member and owned by the dialog, since the checkbox takes it off the field and puts
    // it back. "ab" is too short at 2 characters, "a-b" has a character outside the set,
    // "Player_1" passes.
    m_usernameValidator = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[A-Za-z0-9_]{3,16}$")), this);
    ui->usernameTextBox->setValidator(m_usernameValidator);

    connect(ui->allowInvalidUsernames, &QCheckBox::stateChanged, this, &ChooseOfflineNameDialog::allowInvalidUsernamesChanged);
    connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

ChooseOfflineNameDialog::~ChooseOfflineNameDialog()
{
    delete ui;
}

QString ChooseOfflineNameDialog::getUsername() const
{
    return ui->usernameTextBox->text();
}

void ChooseOfflineNameDialog::setUsername(const QString& username) const
{
    ui->usernameTextBox->setText(username);
    // setText() does not emit textEdited, so the button is refreshed by hand.
    updateAcceptAllowed(username);
}

void ChooseOfflineNameDialog::updateAcceptAllowed(const QString& username) const
{
    const bool allowed = ui->allowInvalidUsernames->isChecked() ? !username.isEmpty() : ui->usernameTextBox->hasAcceptableInput();
    ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(allowed);
}

// Connected by setupUi() through its name; renaming the slot or the field breaks the link.
void ChooseOfflineNameDialog::on_usernameTextBox_textEdited(const QString& text)
{
    updateAcceptAllowed(text);
}

void ChooseOfflineNameDialog::allowInvalidUsernamesChanged(int state)
{
    // The validator changes first, because hasAcceptableInput() answers by the one now set.
    ui->usernameTextBox->setValidator(state == Qt::Checked ? nullptr : m_usernameValidator);
    updateAcceptAllowed(ui->usernameTextBox->text());
}
