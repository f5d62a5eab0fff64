/*
 * Shows the updater's progress, results and offers as dialogs. A check is bracketed by
 * checkStarted and checkEnded, which share one progress dialog, while outcomes and offers block
 * until the user closes them.
 */
#include "app/DialogUpdaterPrompts.h"

#include "ui/dialogs/CustomMessageBox.h"
#include "ui/dialogs/UpdateAvailableDialog.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QMessageBox>

// The QPointer becomes null if the parent window has already destroyed the dialog, so this never
// deletes it twice.
DialogUpdaterPrompts::~DialogUpdaterPrompts()
{
    delete m_progress;
}

void DialogUpdaterPrompts::checkStarted(bool visible)
{
    // A second start without an end in between replaces the earlier dialog.
    delete m_progress;
    // The range 0 to 0 makes the bar a busy indicator, as the length of a check is unknown.
    m_progress =
        new QProgressDialog(QCoreApplication::translate("ZelthExternalUpdater", "Checking for updates..."), QString(), 0, 0, m_parent);
    m_progress->setMinimumDuration(0);
    m_progress->setCancelButton(nullptr);
    m_progress->adjustSize();
    if (visible)
        m_progress->show();
    else
        m_progress->hide();
}

void DialogUpdaterPrompts::checkEnded()
{
    if (m_progress)
        m_progress->close();
    delete m_progress;
}

void DialogUpdaterPrompts::showOutcome(const Outcome& outcome)
{
    // Every icon other than Warning is shown as Information.
    const QMessageBox::Icon icon = outcome.icon == Icon::Warning ? QMessageBox::Warning : QMessageBox::Information;
    QMessageBox* box = CustomMessageBox::selectable(m_parent, outcome.title, outcome.text, icon, QMessageBox::Ok, QMessageBox::NoButton,
                                                    nullptr, Qt::PlainText);
    if (!outcome.details.isEmpty())
        box->setDetailedText(outcome.details);
    // A message box sizes itself to its text and ignores a minimum width; a spacer in its grid keeps it.
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout()))
        grid->addItem(new QSpacerItem(460, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), grid->rowCount(), 0, 1, grid->columnCount());
    box->adjustSize();
    box->exec();
}

int DialogUpdaterPrompts::offerUpdate(const QString& currentVersion, const QString& versionName, const QString& releaseNotes)
{
    UpdateAvailableDialog dialog(currentVersion, versionName, releaseNotes);
    // The dialog's result code is passed on unchanged, so the caller has to know the codes of
    // UpdateAvailableDialog.
    return dialog.exec();
}
