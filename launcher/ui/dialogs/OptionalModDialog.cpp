/*
 * Turns the names into checkable rows and reads the ticked ones back; the rows' check states are
 * the only record of the choice, so getResult() can be asked at any time while the dialog exists.
 */
#include "ui/dialogs/OptionalModDialog.h"
#include "ui_OptionalModDialog.h"

#include <QPushButton>

OptionalModDialog::OptionalModDialog(QWidget* parent, const QStringList& mods) : QDialog(parent), ui(new Ui::OptionalModDialog)
{
    ui->setupUi(this);
    for (const QString& mod : mods) {
        // The list passed to the item's constructor appends the item and owns it.
        auto* item = new QListWidgetItem(mod, ui->list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        item->setData(Qt::UserRole, mod);
    }
    connect(ui->selectAllButton, &QPushButton::clicked, ui->list, [this] { setAllChecked(true); });
    connect(ui->clearAllButton, &QPushButton::clicked, ui->list, [this] { setAllChecked(false); });
    // Activating a row, by Enter or by the platform's way of clicking, flips its box, so the user
    // need not hit the box itself.
    connect(ui->list, &QListWidget::itemActivated, this,
            [](QListWidgetItem* item) { item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked); });
    ui->buttonBox->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    ui->buttonBox->button(QDialogButtonBox::Ok)->setText(tr("OK"));
}

OptionalModDialog::~OptionalModDialog()
{
    delete ui;
}

void OptionalModDialog::setAllChecked(bool checked)
{
    for (int row = 0; row < ui->list->count(); ++row)
        ui->list->item(row)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

QStringList OptionalModDialog::getResult() const
{
    QStringList result;
    // The row count is the upper bound, reached when every box is ticked.
    result.reserve(ui->list->count());
    for (int row = 0; row < ui->list->count(); ++row) {
        const QListWidgetItem* item = ui->list->item(row);
        if (item->checkState() == Qt::Checked)
            result.append(item->data(Qt::UserRole).toString());
    }
    return result;
}
