/*
 * Shows the accounts through a proxy model and remembers the selected one when OK or a double
 * click arrives. The two check boxes have no effect here: their state is only handed out, for the
 * caller to apply.
 */
#include "ui/dialogs/ProfileSelectDialog.h"
#include "ui_ProfileSelectDialog.h"

#include "accounts/AccountList.h"
#include "app/Application.h"
#include "ui/dialogs/HideCheckboxProxyModel.h"

#include <QDebug>
#include <QPushButton>

ProfileSelectDialog::ProfileSelectDialog(const QString& message, int flags, QWidget* parent)
    : QDialog(parent), ui(new Ui::ProfileSelectDialog)
{
    ui->setupUi(this);
    if (Application* application = launcherApplication())
        m_accounts = application->accounts();

    // The default account's check mark means nothing in a choice.
    auto* proxy = new HideCheckboxProxyModel(ui->view);
    proxy->setSourceModel(m_accounts);
    ui->view->setModel(proxy);

    ui->msgLabel->setVisible(!message.isEmpty());
    ui->msgLabel->setText(message);
    // The flags are bits: 1 shows the global check box alone, 3 shows both, 0 neither.
    ui->globalDefaultCheck->setVisible(flags & ShowGlobalDefault);
    ui->instDefaultCheck->setVisible(flags & ShowInstanceDefault);
    qDebug() << "Profile select dialog flags:" << flags;

    // In an empty list this index is invalid, so nothing becomes current.
    ui->view->setCurrentIndex(ui->view->model()->index(0, 0));
    connect(ui->view, &QAbstractItemView::doubleClicked, this, &ProfileSelectDialog::on_buttonBox_accepted);

    ui->buttonBox->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    ui->buttonBox->button(QDialogButtonBox::Ok)->setText(tr("OK"));
}

ProfileSelectDialog::~ProfileSelectDialog()
{
    delete ui;
}

bool ProfileSelectDialog::useAsGlobalDefault() const
{
    return ui->globalDefaultCheck->isChecked();
}

bool ProfileSelectDialog::useAsInstDefaullt() const
{
    return ui->instDefaultCheck->isChecked();
}

// Ends in close(), which a QDialog treats as a rejection, so the result code does not tell OK from
// Cancel. With no row selected, m_selected stays null.
void ProfileSelectDialog::on_buttonBox_accepted()
{
    const QModelIndexList selection = ui->view->selectionModel()->selectedIndexes();
    if (!selection.isEmpty())
        m_selected = selection.first().data(AccountList::AccountPointerRole).value<MinecraftAccountPtr>();
    close();
}

void ProfileSelectDialog::on_buttonBox_rejected()
{
    close();
}
