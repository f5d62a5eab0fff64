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
    connect(ui->confirmCheckbox, &QCheckBox::clicked, ok, &QPushButton::setEnabled);
    ui->confirmCheckbox->setEnabled(false);
    QTimer::singleShot(ConfirmDelayMs, Qt::CoarseTimer, this, [this] { ui->confirmCheckbox->setEnabled(true); });
}

UntrustedModsDialog::~UntrustedModsDialog()
{
    delete ui;
}
