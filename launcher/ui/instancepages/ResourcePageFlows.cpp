/*
 * Carries out the commands of a content page: each one passes a chain of checks and questions,
 * gathers tasks from a dialog, and runs them together before the folder model is updated. Updating
 * reviews its candidates in a blocking dialog, whereas downloading and changing a version open a
 * dialog that returns at once and delivers its tasks later through dialogFinished(). Both paths
 * meet in runTasks(). Texts, dialog factory and loader policy come from m_kind, so no branch here
 * names a kind of content.
 */
#include "ResourcePageFlows.h"

#include "ExternalResourcesPage.h"
#include "app/Application.h"
#include "components/PackProfile.h"
#include "instances/MinecraftInstance.h"
#include "resources/ResourceDownloadTask.h"
#include "resources/ResourceFolderModel.h"
#include "settings/SettingsObject.h"
#include "tasks/ConcurrentTask.h"
#include "ui/dialogs/CustomMessageBox.h"
#include "ui/dialogs/InstallLoaderDialog.h"
#include "ui/dialogs/ProgressDialog.h"
#include "ui/dialogs/ResourceUpdateDialog.h"
#include "ui/download/ResourceDownloadDialog.h"
#include "ui/framework/BasePageContainer.h"

#include <QCoreApplication>
#include <QMessageBox>

#include <algorithm>

namespace {

SettingsObject* settings()
{
    return launcherApplication()->settings();
}

// Gives the free functions here the same translation context that the class's own tr() uses, so
// their texts are found beside those of the member functions.
QString tr(const char* text)
{
    return QCoreApplication::translate("ResourcePageFlows", text);
}

// A box of text from outside the program, shown literally.
QMessageBox* plainBox(QWidget* parent,
                      const QString& title,
                      const QString& text,
                      QMessageBox::Icon icon,
                      QMessageBox::StandardButtons buttons)
{
    // Where No is offered it is the default, so pressing Enter by reflex declines.
    const auto defaultButton = buttons.testFlag(QMessageBox::No) ? QMessageBox::No : QMessageBox::NoButton;
    return CustomMessageBox::selectable(parent, title, text, icon, buttons, defaultButton, nullptr, Qt::PlainText);
}

// What went wrong, by file: a dependency that could not be installed is named, since the mods that need
// it are installed all the same. Failures of other kinds keep the run's own reason.
QString failureText(const QList<Task::Ptr>& tasks, const QString& reason)
{
    QStringList lines;
    for (const Task::Ptr& task : tasks) {
        const auto* download = qobject_cast<const ResourceDownloadTask*>(task.get());
        // Skips what has nothing to report: tasks that are not resource downloads, did not finish,
        // succeeded, or failed without a reason. With two failed downloads among five tasks the
        // result is two paragraphs; with none, the caller's reason is returned unchanged.
        if (!download || !task->isFinished() || task->wasSuccessful() || task->failReason().isEmpty())
            continue;
        if (download->reason() == QLatin1String("dependency"))
            lines.append(tr("The dependency '%1' could not be installed: %2\nThe mods that need it may not work without it.")
                             .arg(download->getName(), task->failReason()));
        else
            lines.append(tr("'%1' could not be installed: %2").arg(download->getName(), task->failReason()));
    }
    return lines.isEmpty() ? reason : lines.join(QStringLiteral("\n\n"));
}

// A selected row contributes one index per selected column, so only column 0 is counted: two rows
// selected across four columns are eight indexes but count as 2.
int countRows(const QModelIndexList& selection)
{
    return int(std::count_if(selection.begin(), selection.end(), [](const QModelIndex& index) { return index.column() == 0; }));
}

}  // namespace

ResourcePageFlows::ResourcePageFlows(ExternalResourcesPage* page,
                                     MinecraftInstance* instance,
                                     ResourceFolderModel* model,
                                     ResourcePageKind kind)
    : QObject(page), m_page(page), m_instance(instance), m_model(model), m_kind(std::move(kind))
{
}

// Reads the instance's profile anew at each call, so handleNoModLoader() sees a loader that its
// dialog has just installed. An instance without a profile gives an empty set, the same as one
// without loaders.
QSet<ModLoaderType> ResourcePageFlows::loaders() const
{
    if (!m_kind.needsModLoader)
        return m_kind.loaders;
    PackProfile* profile = m_instance->getPackProfile();
    return profile ? profile->getModLoaders() : QSet<ModLoaderType>{};
}

bool ResourcePageFlows::handleNoModLoader()
{
    if (!m_kind.needsModLoader || !loaders().isEmpty())
        return false;
    const auto answer =
        QMessageBox::question(m_page, tr("Missing Mod Loader"),
                              tr("You need to install a compatible mod loader before installing mods. Would you like to do so?"),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    if (answer != QMessageBox::Yes)
        return true;
    InstallLoaderDialog dialog(m_instance->getPackProfile(), QString(), m_page);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // Refreshed even after a cancelled dialog, before the result is looked at.
    if (BasePageContainer* container = m_page->parentContainer())
        container->refreshContainer();
    if (!accepted)
        return true;
    // Accepting the dialog does not prove that a loader is there, so the profile is asked again;
    // only a non-empty set lets the command go on.
    if (!loaders().isEmpty())
        return false;
    plainBox(m_page, tr("Error"), tr("No mod loader was installed. Please try again."), QMessageBox::Warning, QMessageBox::Ok)->show();
    return true;
}

bool ResourcePageFlows::refusedForMetadata()
{
    if (!settings()->get(QStringLiteral("ModMetadataDisabled")).toBool())
        return false;
    QMessageBox::critical(m_page, tr("Error"), m_kind.metadataDisabled);
    return true;
}

// Returns true at once when the instance is not running; otherwise only an explicit Yes does, so
// closing the box counts as a refusal.
bool ResourcePageFlows::confirmedWhileRunning(const QString& question, const QString& title)
{
    if (!m_instance->isRunning())
        return true;
    return plainBox(m_page, title, question, QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No)->exec() == QMessageBox::Yes;
}

void ResourcePageFlows::update(const QModelIndexList& selection,
                               bool includeDependencies,
                               QList<ModPlatform::IndexedVersionType> releaseTypes)
{
    // The checks run left to right and stop at the first refusal, so the question about the
    // running game comes only when a loader is present and metadata is enabled.
    if (handleNoModLoader() || refusedForMetadata() || !confirmedWhileRunning(m_kind.updateWhileRunning, tr("Confirm Update")))
        return;

    // An empty selection means the whole folder. Which case it was is remembered, because the
    // message for "nothing to update" differs between the two.
    QList<Resource*> candidates = m_model->selectedResources(selection);
    const bool anySelected = !candidates.isEmpty();
    if (!anySelected)
        candidates = m_model->allResources();
    if (candidates.isEmpty())
        return;

    ResourceUpdateDialog review(m_page, m_instance, m_model, candidates, includeDependencies, loaders(),
                                {releaseTypes.begin(), releaseTypes.end()});
    // The check has to run before the dialog is shown: aborted(), noUpdates() and notChecked() are
    // read from its outcome, and the dialog opens only if there is something to choose.
    review.checkCandidates();
    if (review.aborted())
        return;
    if (review.noUpdates()) {
        plainBox(m_page, tr("Update checker"), noUpdatesMessage(candidates, anySelected, review.notChecked()), QMessageBox::NoIcon,
                 QMessageBox::Ok)
            ->exec();
        return;
    }
    if (review.exec() != QDialog::Accepted)
        return;
    const auto downloads = review.getTasks();
    runTasks(m_kind.updateTaskName, {downloads.begin(), downloads.end()});
}

// Needs at least one candidate, which update() ensures by returning early on an empty list. For
// three candidates: none unchecked gives the "all up to date" text, one unchecked gives "No
// updates were found, but" with its name, and three unchecked give "None of them was checked".
QString ResourcePageFlows::noUpdatesMessage(const QList<Resource*>& candidates, bool anySelected, const QStringList& notChecked) const
{
    // Only what a platform answered for is up to date; the others are named.
    if (notChecked.isEmpty()) {
        if (candidates.size() > 1)
            return anySelected ? m_kind.allSelectedUpToDate : m_kind.allUpToDate;
        return tr("'%1' is up-to-date! :)").arg(candidates.first()->name());
    }
    if (candidates.size() == 1)
        return tr("'%1' was not checked for updates.").arg(candidates.first()->name());
    const QString names = notChecked.join(QLatin1Char('\n'));
    if (notChecked.size() == candidates.size())
        return tr("None of them was checked for updates:\n%1").arg(names);
    return tr("No updates were found, but these were not checked:\n%1").arg(names);
}

void ResourcePageFlows::download()
{
    if (handleNoModLoader())
        return;
    openDialog(false);
}

void ResourcePageFlows::changeVersion(const QModelIndexList& selection)
{
    // An empty text means that this kind does not ask about a running game here; of the kinds,
    // only mods() fills it in.
    if (!m_kind.changeVersionWhileRunning.isEmpty() &&
        !confirmedWhileRunning(m_kind.changeVersionWhileRunning, tr("Confirm Change Version")))
        return;
    if (handleNoModLoader() || refusedForMetadata())
        return;
    const QList<Resource*> selected = m_model->selectedResources(selection);
    // Changing a version works on exactly one resource, and the dialog is handed that resource's
    // metadata, so any other selection ends the command quietly.
    if (selected.size() != 1 || !selected.first()->metadata())
        return;
    openDialog(true, selected.first()->metadata());
}

// Returns as soon as the dialog is open; the connections are made first so that its end is not
// missed. Closing it when the page is destroyed keeps it from outliving the page it was opened
// for.
void ResourcePageFlows::openDialog(bool changeVersion, const std::shared_ptr<Packwiz::V1::Mod>& metadata)
{
    auto* dialog = m_kind.createDialog(m_page, m_model, m_instance, changeVersion);
    m_downloadDialog = dialog;
    connect(m_page, &QObject::destroyed, dialog, &QDialog::close);
    connect(dialog, &QDialog::finished, this, &ResourcePageFlows::dialogFinished);
    if (metadata)
        dialog->setResourceMetadata(metadata);
    dialog->open();
}

void ResourcePageFlows::dialogFinished(int result)
{
    if (result) {
        QList<Task::Ptr> tasks;
        // The tracked pointer turns null if the dialog is destroyed first. In that case the list
        // stays empty and runTasks() is still called with it.
        if (m_downloadDialog) {
            for (const auto& task : m_downloadDialog->getTasks())
                tasks.append(task);
        } else {
            qWarning() << "ResourceDownloadDialog vanished before we could collect tasks!";
        }
        runTasks(m_kind.downloadTaskName, tasks);
    }
    // Checked again because running the tasks spins an event loop in which the dialog may go away.
    // It is deleted later rather than here, since this slot is called from the dialog's own
    // signal.
    if (m_downloadDialog)
        m_downloadDialog->deleteLater();
}

void ResourcePageFlows::runTasks(const QString& name, const QList<Task::Ptr>& tasks)
{
    // A hand-edited width of 0 or less would start nothing and hold the progress dialog open for ever.
    const int width = std::max(1, settings()->get(QStringLiteral("NumberOfConcurrentDownloads")).toInt());
    // Lives on the stack, so the connections below end with it and the references their lambdas
    // hold cannot outlive this call. They are made before the run starts, or an early failure
    // would go unreported.
    ConcurrentTask task(name, width);
    connect(&task, &Task::failed, m_page, [this, &tasks](const QString& reason) {
        plainBox(m_page, tr("Error"), failureText(tasks, reason), QMessageBox::Critical, QMessageBox::Ok)->show();
    });
    connect(&task, &Task::succeeded, m_page, [this, &task] {
        const QStringList warnings = task.warnings();
        if (!warnings.isEmpty())
            plainBox(m_page, tr("Warnings"), warnings.join(QStringLiteral("\n")), QMessageBox::Warning, QMessageBox::Ok)->show();
    });
    for (const Task::Ptr& subTask : tasks)
        task.addTask(subTask);

    ProgressDialog progress(m_page);
    progress.showSkipButton(QCoreApplication::translate("ProgressDialog", "Abort"));
    progress.execWithTask(&task);
    // Done whatever the outcome, since some tasks may have changed the folder before another
    // failed.
    m_model->update();
}

void ResourcePageFlows::resetMetadata(const QModelIndexList& selection)
{
    const int count = countRows(selection);
    if (count == 0)
        return;
    // One row is reset without a question; from two on the user has to confirm, with the number of
    // rows in the text.
    if (count > 1 && plainBox(m_page, tr("Confirm Removal"), m_kind.removeMetadataQuestion(count), QMessageBox::Warning,
                              QMessageBox::Yes | QMessageBox::No)
                             ->exec() != QMessageBox::Yes)
        return;
    m_model->deleteMetadata(selection);
}
