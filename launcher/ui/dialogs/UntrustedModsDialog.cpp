/*
 * Lists the files and holds back OK behind two steps: a delay unlocks the check box, and ticking
 * that unlocks OK.
 */
#include "ui/dialogs/UntrustedModsDialog.h"
#include "ui_UntrustedModsDialog.h"

#include <QPushButton>
#include <QTimer>

UntrustedModsDialog::UntrustedModsDialog(const QStringList& mods, QWidget* parent) : QDialog(parent), ui(new Ui::UntrustedModsDialog)
{
    ui->setupUi(this);
    ui->modList->addItems(mods);
    QPushButton* ok = ui->buttonBox->button(QDialogButtonBox::Ok);
    ok->setEnabled(false);
    // The signal carries the new state, so removing the tick disables OK again.
    connect(ui->confirmCheckbox, &QCheckBox::clicked, ok, &QPushButton::setEnabled);
    ui->confirmCheckbox->setEnabled(false);
    // A coarse timer may fire up to 5 % early.
    QTimer::singleShot(ConfirmDelayMs, Qt::PreciseTimer, this, [this] { ui->confirmCheckbox->setEnabled(true); });
}

UntrustedModsDialog::~UntrustedModsDialog()
{
    delete ui;
}
