/*
 * Builds the failure report in two stages: the constructor words the summary from the counts, then
 * the caller adds a row for a failed request through addFailedRequest. The counts and the rows are
 * independent, so the summary does not follow the table. Copying reads the addresses back from the
 * table's first column, which makes the rows the only store of them.
 */
#include "ui/dialogs/NetworkJobFailedDialog.h"

#include "ui_NetworkJobFailedDialog.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIcon>
#include <QPushButton>
#include <QShortcut>

NetworkJobFailedDialog::NetworkJobFailedDialog(const QString& jobName, int attempts, int requests, int failed, QWidget* parent)
    : QDialog(parent), ui(new Ui::NetworkJobFailedDialog)
{
    ui->setupUi(this);
    setWindowIcon(QIcon::fromTheme(QStringLiteral("dialog-warning")));
    // The label's own text is the template, so this has to follow setupUi.
    ui->failLabel->setText(ui->failLabel->text().arg(jobName));
    // Total failure is tested first, then the smaller number is named. Of 10 requests with 4
    // failed, 4 < 5 reports the failures; with 7 failed the text says that only 3 succeeded.
    if (failed == requests)
        ui->requestCountLabel->setText(tr("All %1 requests have failed after %2 attempts").arg(failed).arg(attempts));
    else if (failed < requests / 2)
        ui->requestCountLabel->setText(tr("Out of %1 requests, %2 have failed after %3 attempts").arg(requests).arg(failed).arg(attempts));
    else
        ui->requestCountLabel->setText(
            tr("Out of %1 requests, only %2 succeeded after %3 attempts").arg(requests).arg(requests - failed).arg(attempts));

    QHeaderView* header = ui->detailsTable->header();
    // The address takes the spare width, while the error column keeps the width of its text.
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    header->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    ui->detailsTable->setSelectionMode(QAbstractItemView::ExtendedSelection);

    // Anywhere in the window, so that a focused button does not swallow it.
    new QShortcut(QKeySequence::Copy, ui->detailsTable, this, &NetworkJobFailedDialog::copyUrl, Qt::WindowShortcut);
    QPushButton* copyButton = ui->dialogButtonBox->addButton(tr("Copy URL"), QDialogButtonBox::ActionRole);
    connect(copyButton, &QPushButton::clicked, this, &NetworkJobFailedDialog::copyUrl);

    connect(ui->dialogButtonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(ui->dialogButtonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

NetworkJobFailedDialog::~NetworkJobFailedDialog()
{
    delete ui;
}

void NetworkJobFailedDialog::addFailedRequest(const QUrl& url, const QString& error) const
{
    // The table owns the row through the parent argument.
    auto* row = new QTreeWidgetItem(ui->detailsTable, {url.toString(), error});
    // With a row selected from the start, copying works before the user has clicked anything.
    // Later rows leave an existing selection alone.
    if (ui->detailsTable->selectedItems().isEmpty())
        ui->detailsTable->setCurrentItem(row);
}

void NetworkJobFailedDialog::copyUrl() const
{
    const QList<QTreeWidgetItem*> selected = ui->detailsTable->selectedItems();
    if (selected.isEmpty())
        return;
    QStringList urls;
    for (const QTreeWidgetItem* row : selected)
        urls.append(row->text(0));
    QGuiApplication::clipboard()->setText(urls.join(QLatin1Char('\n')));
}
