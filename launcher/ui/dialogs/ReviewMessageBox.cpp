/*
 * Shows resources as checkable rows below one fixed root item, with their details as child rows,
 * and reports by name which rows were left unticked. The root comes from the form and has to exist
 * before a row is added, because every method reaches the rows through root(). Rows that other
 * resources require are also kept in m_deps, so one button can tick or untick them together. Bare
 * values stored beside the visible texts serve the copy shortcut.
 */
#include "ui/dialogs/ReviewMessageBox.h"

#include "ui_ReviewMessageBox.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QPushButton>
#include <QShortcut>

namespace {

// A detail row below the resource: the text with the value filled in, the bare value kept for copying.
QTreeWidgetItem* addDetail(QTreeWidgetItem* parent, const QString& text, const QString& value)
{
    auto* row = new QTreeWidgetItem(parent);
    row->setText(0, text.arg(value));
    row->setData(0, Qt::UserRole, value);
    return row;
}

}  // namespace

ReviewMessageBox::ReviewMessageBox(QWidget* parent, const QString& title, const QString& /*unused*/)
    : QDialog(parent), ui(new Ui::ReviewMessageBox)
{
    // Has to come first: it creates the widgets and the root item that the rest of the constructor
    // uses.
    ui->setupUi(this);
    setWindowTitle(title);
    // Stays hidden until a row with a "required by" entry is added; without one the button would
    // have nothing to toggle.
    ui->toggleDepsButton->hide();

    QHeaderView* header = ui->modTreeWidget->header();
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    header->setStretchLastSection(false);
    header->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    root()->setExpanded(true);
    connect(ui->modTreeWidget, &QTreeWidget::itemCollapsed, this, &ReviewMessageBox::rootCollapsed);

    connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    ui->buttonBox->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    ui->buttonBox->button(QDialogButtonBox::Ok)->setText(tr("OK"));

    // Limited to the tree itself having the focus, so a text view placed inside a row keeps its
    // own copy command.
    auto* copy = new QShortcut(QKeySequence::Copy, ui->modTreeWidget, nullptr, nullptr, Qt::WidgetShortcut);
    connect(copy, &QShortcut::activated, this, &ReviewMessageBox::copyCurrentCell);
}

ReviewMessageBox::~ReviewMessageBox()
{
    delete ui;
}

ReviewMessageBox* ReviewMessageBox::create(QWidget* parent, QString&& title, QString&& unused)
{
    return new ReviewMessageBox(parent, title, unused);
}

// Replaces the title given to the constructor and fills the kind of resource, already translated
// by the caller, into the texts.
void ReviewMessageBox::retranslateUi(QString resources)
{
    setWindowTitle(tr("Confirm %1 selection").arg(resources));
    ui->explainLabel->setText(tr("You're about to download the following %1:").arg(resources));
    ui->onlyCheckedLabel->setText(tr("Only %1 with a check will be downloaded!").arg(resources));
}

void ReviewMessageBox::appendResource(res_info&& info)
{
    auto* row = new QTreeWidgetItem(root());
    row->setText(0, info.name);
    row->setCheckState(0, info.enabled ? Qt::Checked : Qt::Unchecked);
    if (!info.enabled)
        row->setToolTip(0, tr("Mod was disabled as it may be already installed."));

    addDetail(row, tr("Filename: %1"), info.filename);
    addDetail(row, tr("Provider: %1"), info.provider);
    if (!info.required_by.isEmpty()) {
        if (info.required_by.size() == 1) {
            addDetail(row, tr("Required by: %1"), info.required_by.first());
        } else {
            auto* requiredBy = new QTreeWidgetItem(row);
            requiredBy->setText(0, tr("Required by:"));
            for (const QString& name : std::as_const(info.required_by))
                (new QTreeWidgetItem(requiredBy))->setText(0, name);
        }
        ui->toggleDepsButton->show();
        // The tree owns the row; m_deps only points to it, so a row must not be deleted while it
        // is listed there.
        m_deps.append(row);
    }
    addDetail(row, tr("Version Type: %1"), info.version_type);
    row->setExpanded(true);
}

QStringList ReviewMessageBox::deselectedResources()
{
    QStringList names;
    for (int i = 0; i < root()->childCount(); i++) {
        const QTreeWidgetItem* row = root()->child(i);
        if (row->checkState(0) == Qt::Unchecked)
            names.append(row->text(0));
    }
    return names;
}

// Flips one flag and writes it to all dependency rows, overriding ticks the user set one by one.
// The flag is not derived from the rows.
void ReviewMessageBox::on_toggleDepsButton_clicked()
{
    m_depsChecked = !m_depsChecked;
    for (QTreeWidgetItem* row : std::as_const(m_deps))
        row->setCheckState(0, m_depsChecked ? Qt::Checked : Qt::Unchecked);
}

// Makes collapsing the root a switch for its rows: the root reopens at once, then all rows close
// if at least one was open, otherwise all open. With one of three rows open, the first click
// closes it and the next opens all three.
void ReviewMessageBox::rootCollapsed(QTreeWidgetItem* item)
{
    // Also ends the nested calls: closing a row in the loop below emits the same signal for that
    // row.
    if (item != root())
        return;
    item->setExpanded(true);
    bool anyExpanded = false;
    for (int i = 0; i < item->childCount(); i++)
        anyExpanded = anyExpanded || item->child(i)->isExpanded();
    for (int i = 0; i < item->childCount(); i++)
        item->child(i)->setExpanded(!anyExpanded);
}

void ReviewMessageBox::copyCurrentCell()
{
    const QTreeWidgetItem* row = ui->modTreeWidget->currentItem();
    if (!row)
        return;
    const int column = ui->modTreeWidget->currentColumn();
    const QVariant value = row->data(column, Qt::UserRole);
    // Rows without a stored value, such as resource names and headings, are copied as they are
    // displayed.
    QApplication::clipboard()->setText(value.isValid() ? value.toString() : row->text(column));
}

QTreeWidgetItem* ReviewMessageBox::root() const
{
    return ui->modTreeWidget->topLevelItem(0);
}
