/*
 * Connects the main window's instance actions to handlers, many of which look up the selected
 * instance when they run. Several that open a dialog hold the instance in a QPointer and test it
 * again afterwards, because the dialog's event loop lets it be destroyed meanwhile. Deletion is
 * the longest path: deleteSelected() asks, checks linked instances, tests once more with
 * stillDeletable() and then tries the trash, with deleteAfterFailedTrash() for a move that failed.
 * A rename that changes the folder also moves the instance's group from the old id to the new one.
 */
#include "ui/mainwindow/InstanceActions.h"

#include "app/Application.h"
#include "components/Component.h"
#include "components/PackProfile.h"
#include "filesystem/DesktopServices.h"
#include "filesystem/Paths.h"
#include "instances/InstanceCopyTask.h"
#include "instances/InstanceList.h"
#include "instances/MinecraftInstance.h"
#include "net/HttpMetaCache.h"
#include "settings/SettingsObject.h"
#include "ui/dialogs/CopyInstanceDialog.h"
#include "ui/dialogs/CreateShortcutDialog.h"
#include "ui/dialogs/CustomMessageBox.h"
#include "ui/dialogs/ExportInstanceDialog.h"
#include "ui/dialogs/ExportPackDialog.h"
#include "ui/dialogs/IconPickerDialog.h"
#include "ui/framework/GuiUtil.h"
#include "ui/mainwindow/InstanceDirUpdate.h"
#include "ui/mainwindow/InstanceView.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "versionfiles/VersionFile.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>

#include <functional>

namespace {

InstanceList* instanceList()
{
    return launcherApplication()->instances();
}

}  // namespace

InstanceActions::InstanceActions(MainWindow* window, Ui_MainWindow& ui, InstanceView* view) : m_window(window), m_ui(ui), m_view(view)
{
    connectActions();
}

void InstanceActions::connectActions()
{
    // The lambda drops the checked flag of triggered, since the handlers take no arguments. The
    // window is the context object, so the connections end with it.
    const auto on = [this](QAction* action, void (InstanceActions::*run)()) {
        QObject::connect(action, &QAction::triggered, m_window, [this, run] { (this->*run)(); });
    };
    on(m_ui.actionLaunchInstance, &InstanceActions::launch);
    on(m_ui.actionKillInstance, &InstanceActions::kill);
    on(m_ui.actionEditInstance, &InstanceActions::editSelected);
    on(m_ui.actionRenameInstance, &InstanceActions::rename);
    on(m_ui.actionChangeInstGroup, &InstanceActions::changeGroup);
    on(m_ui.actionChangeInstIcon, &InstanceActions::changeIcon);
    on(m_ui.actionCopyInstance, &InstanceActions::copy);
    on(m_ui.actionDeleteInstance, &InstanceActions::deleteSelected);
    on(m_ui.actionUndoTrashInstance, &InstanceActions::undoTrash);
    on(m_ui.actionExportInstance, &InstanceActions::exportZip);
    on(m_ui.actionExportInstanceZip, &InstanceActions::exportZip);
    on(m_ui.actionExportInstanceMrPack, &InstanceActions::exportModrinthPack);
    on(m_ui.actionExportInstanceFlamePack, &InstanceActions::exportCurseForgePack);
    on(m_ui.actionCreateInstanceShortcut, &InstanceActions::createShortcut);
    on(m_ui.actionClearMetadata, &InstanceActions::clearMetadata);

    // The selected instance's folders; all but the instance folder itself are made when missing.
    const auto opens = [this](QAction* action, std::function<QString(const BaseInstance&)> folder, bool create) {
        // The folder is worked out at the click, so it follows the selection of that moment. The
        // function is captured by copy because the parameter is gone by then.
        QObject::connect(action, &QAction::triggered, m_window, [this, folder, create] {
            if (const BaseInstance* instance = m_window->selectedInstance())
                DesktopServices::openPath(folder(*instance), create);
        });
    };
    // A pointer to a const method fits the std::function just as the lambda for the screenshots
    // does; both are called with the instance.
    opens(m_ui.actionViewSelectedInstFolder, &BaseInstance::instanceRoot, false);
    opens(m_ui.actionViewInstanceDataFolder, &BaseInstance::instanceRoot, false);
    opens(m_ui.actionViewInstanceDotMinecraftFolder, &BaseInstance::gameRoot, true);
    opens(m_ui.actionViewInstanceModsFolder, &BaseInstance::modsRoot, true);
    opens(m_ui.actionViewInstanceModConfigsFolder, &BaseInstance::instanceConfigFolder, true);
    opens(
        m_ui.actionViewInstanceScreenshotsFolder,
        [](const BaseInstance& instance) { return FS::PathCombine(instance.gameRoot(), QStringLiteral("screenshots")); }, true);
}

// Needs a non-null instance; activate() and editSelected() test theirs before calling.
void InstanceActions::edit(BaseInstance* instance)
{
    if (instance->canEdit()) {
        launcherApplication()->showInstanceWindow(qobject_cast<MinecraftInstance*>(instance));
        return;
    }
    m_window->showMessage(tr("Instance not editable"),
                          tr("This instance is not editable. It may be broken, invalid, or too old. Check logs for details."),
                          QMessageBox::Critical);
}

// Works from the given index, not from the selection. The id is looked up in the list again, so an
// index whose instance is no longer there does nothing.
void InstanceActions::activate(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    BaseInstance* instance = instanceList()->getInstanceById(index.data(InstanceList::InstanceIDRole).toString());
    if (!instance)
        return;
    if (launcherApplication()->settings()->get(QStringLiteral("EditInstanceOnDoubleClick")).toBool())
        edit(instance);
    else
        launcherApplication()->launch(qobject_cast<MinecraftInstance*>(instance));
}

// launch() and kill() test isRunning() in opposite senses, so a trigger that comes after the state
// has changed does nothing.
void InstanceActions::launch()
{
    BaseInstance* instance = m_window->selectedInstance();
    if (instance && !instance->isRunning())
        launcherApplication()->launch(qobject_cast<MinecraftInstance*>(instance));
}

void InstanceActions::kill()
{
    BaseInstance* instance = m_window->selectedInstance();
    if (instance && instance->isRunning())
        launcherApplication()->kill(instance);
}

void InstanceActions::editSelected()
{
    if (BaseInstance* instance = m_window->selectedInstance())
        edit(instance);
}

// Only opens the view's inline editor; the question about the folder name belongs to
// handleRename().
void InstanceActions::rename()
{
    if (m_window->selectedInstance())
        m_view->edit(m_view->currentIndex());
}

// Takes over after a rename and deals with the folder. An empty answer from the question ends it
// with neither the list nor the group touched.
void InstanceActions::handleRename(const QString& oldName, const QString& newName)
{
    QPointer<BaseInstance> instance = m_window->selectedInstance();
    if (!instance)
        return;
    // Read before the folder can change, because the group is looked up under this id.
    const QString oldId = instance->id();
    const QString newRoot = askToUpdateInstanceDirName(instance, oldName, newName, m_window);
    if (newRoot.isEmpty())
        return;
    // The id is the last part of the path: /data/instances/Pack2 gives Pack2.
    const QString newId = QFileInfo(newRoot).fileName();
    InstanceList* list = instanceList();
    const QString group = list->getInstanceGroup(oldId);
    // Groups go by id. When Pack in group Mods becomes Pack2, the group of Pack is emptied, the
    // list is loaded so that it can know Pack2, and only then is Pack2 put into Mods. With an
    // unchanged id the group stays as it is.
    const bool carryGroup = !group.isEmpty() && newId != oldId;
    if (carryGroup)
        list->setInstanceGroup(oldId, QString());
    // The instance pointer is not used from here on; the new id takes its place, as a reload may
    // replace the object.
    list->loadList();
    if (!newId.isNull())
        m_window->setSelectedInstanceById(newId);
    if (carryGroup)
        list->setInstanceGroup(newId, group);
}

void InstanceActions::changeGroup()
{
    QPointer<BaseInstance> instance = m_window->selectedInstance();
    if (!instance)
        return;
    InstanceList* list = instanceList();
    const QString current = list->getInstanceGroup(instance->id());
    QStringList groups = list->getGroups();
    // The empty entry offers no group. It goes in before the index is looked up: with groups A and
    // B the list is empty, A, B, so a current group B gives 2 and an empty one gives 0.
    groups.prepend(QString());
    bool accepted = false;
    const QString name = QInputDialog::getItem(m_window, tr("Group name"), tr("Enter a new group name."), groups,
                                               int(groups.indexOf(current)), true, &accepted);
    // simplified() trims the ends and joins inner runs of spaces, so "  My   packs " becomes "My
    // packs", and spaces alone become the empty name that takes the instance out of its group.
    if (accepted && instance)
        list->setInstanceGroup(instance->id(), name.simplified());
}

void InstanceActions::changeIcon()
{
    QPointer<BaseInstance> instance = m_window->selectedInstance();
    if (!instance)
        return;
    IconPickerDialog dialog(m_window);
    dialog.execWithSelection(instance->iconKey());
    // The dialog may be accepted after the instance has gone, so both are tested before the key is
    // stored.
    if (dialog.result() != QDialog::Accepted || !instance)
        return;
    instance->setIconKey(dialog.selectedIconKey);
    m_window->updateInstanceToolIcon(dialog.selectedIconKey);
}

void InstanceActions::copy()
{
    QPointer<BaseInstance> instance = m_window->selectedInstance();
    if (!instance)
        return;
    CopyInstanceDialog dialog(instance, m_window);
    if (dialog.exec() != QDialog::Accepted || !instance)
        return;
    // Name, group and icon are set before the task is handed over; after the move the local
    // pointer is null.
    auto task = std::make_unique<InstanceCopyTask>(instance, dialog.getChosenOptions());
    task->setName(dialog.instName());
    task->setGroup(dialog.instGroup());
    task->setIconKey(dialog.iconKey());
    m_window->instanceFromInstanceTask(std::move(task));
}

// A vanished instance fails silently, while a running one gets a message. Deletion asks this
// before its first question and again after each round of questions, as the answer holds only for
// the moment.
bool InstanceActions::stillDeletable(const QPointer<BaseInstance>& instance)
{
    if (!instance)
        return false;
    if (!instance->isRunning())
        return true;
    CustomMessageBox::selectable(m_window, tr("Cannot Delete Running Instance"),
                                 tr("The selected instance is currently running and cannot be deleted. Please stop the instance before "
                                    "attempting to delete it."),
                                 QMessageBox::Warning, QMessageBox::Ok)
        ->exec();
    return false;
}

void InstanceActions::deleteSelected()
{
    // The confirmation runs event loops: the instance is held here, not through the selection, which may move.
    QPointer<BaseInstance> instance = m_window->selectedInstance();
    if (!stillDeletable(instance))
        return;
    // Copied while the instance is known to exist; the trash and delete calls go by id and need no
    // live object.
    const QString id = instance->id();
    const qsizetype shortcuts = instance->shortcuts().size();
    // With two shortcuts the English text reads: and its 2 registered shortcut(s). With none the
    // clause is empty and the sentence closes up.
    const QString shortcutClause = shortcuts == 0 ? QString() : tr(" and its %n registered shortcut(s)", nullptr, int(shortcuts));
    // One arg() call fills all three places in a single pass, so a name such as 50%2 stays as
    // typed; chained calls would replace its %2. Plain text keeps a name with angle brackets from
    // being read as markup.
    QMessageBox* confirmation = CustomMessageBox::selectable(
        m_window, tr("Confirm Deletion"),
        tr("You are about to delete \"%1\"%2.\nThe instance will be sent to your %3 if possible. If this fails the instance will be "
           "permanently deleted!\n\nAre you sure?")
            .arg(instance->name(), shortcutClause, GuiUtil::trashName()),
        QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No, QMessageBox::No, nullptr, Qt::PlainText);
    if (confirmation->exec() != QMessageBox::Yes)
        return;
    if (!checkLinkedInstances(id, m_window, tr("Deleting")))
        return;
    // A launch may have started while the questions were open, say from a second copy of the program.
    if (!stillDeletable(instance))
        return;

    InstanceList* list = instanceList();
    // This starting value matches none of the fallbacks below, so a failure that reports no reason
    // never leads to a permanent deletion.
    InstanceList::TrashResult result = InstanceList::TrashResult::NoSuchInstance;
    // Without a trash the instance is deleted for good at once, as the confirmation announced. A
    // trash that refused the move leads to one more question.
    if (list->trashInstance(id, &result))
        m_ui.actionUndoTrashInstance->setEnabled(list->trashedSomething());
    else if (result == InstanceList::TrashResult::NoTrash)
        list->deleteInstance(id);
    else if (result == InstanceList::TrashResult::Failed)
        deleteAfterFailedTrash(instance, id);
    // Its tile goes once the folder is seen gone; until then it must not hand the selection on to the next one.
    m_view->selectionModel()->clear();
    // Reached after each outcome above, a declined permanent deletion included, so the remembered
    // selection is emptied in all of them.
    launcherApplication()->settings()->set(QStringLiteral("SelectedInstance"), QString());
    m_window->selectionBad();
}

void InstanceActions::deleteAfterFailedTrash(const QPointer<BaseInstance>& instance, const QString& id)
{
    QMessageBox* question = CustomMessageBox::selectable(
        m_window, tr("Cannot Move to %1").arg(GuiUtil::trashName()),
        tr("\"%1\" could not be moved to your %2.\n\nDo you want to delete it permanently instead? This cannot be undone.")
            .arg(instance->name(), GuiUtil::trashName()),
        QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No, QMessageBox::No, nullptr, Qt::PlainText);
    // This question runs an event loop as well, so the instance is tested again. The test stands
    // second so that its message about a running instance appears only after a Yes.
    if (question->exec() == QMessageBox::Yes && stillDeletable(instance))
        instanceList()->deleteInstance(id);
}

void InstanceActions::undoTrash()
{
    InstanceList* list = instanceList();
    if (!list->undoTrashInstance())
        QMessageBox::warning(
            m_window, tr("Failed to undo trashing instance"),
            tr("Some instances and shortcuts could not be restored.\nPlease check your trashbin to manually restore them."));
    // Set after success and failure alike: the action stays enabled as long as the list still
    // holds something trashed.
    m_ui.actionUndoTrashInstance->setEnabled(list->trashedSomething());
}

void InstanceActions::exportZip()
{
    BaseInstance* instance = m_window->selectedInstance();
    if (!instance)
        return;
    ExportInstanceDialog dialog(instance, m_window);
    dialog.exec();
}

void InstanceActions::exportModrinthPack()
{
    // The cast gives null both without a selection and for an instance of another class, so one
    // test covers both. The zip export takes any instance and needs no cast.
    auto* instance = qobject_cast<MinecraftInstance*>(m_window->selectedInstance());
    if (!instance)
        return;
    ExportPackDialog dialog(instance, m_window, ModPlatform::ResourceProvider::MODRINTH);
    dialog.exec();
}

void InstanceActions::exportCurseForgePack()
{
    auto* instance = qobject_cast<MinecraftInstance*>(m_window->selectedInstance());
    if (!instance)
        return;
    // An instance without the game component, or whose game version is not loaded, is no snapshot.
    const PackProfile* profile = instance->getPackProfile();
    // Each step passes null on, so a gap at any level skips the refusal and the export dialog
    // opens.
    const auto game = profile ? profile->getComponent(QStringLiteral("net.minecraft")) : nullptr;
    const VersionFile::Ptr file = game ? game->getVersionFile() : nullptr;
    if (file && file->type == QLatin1String("snapshot")) {
        QMessageBox box(m_window);
        box.setText(QStringLiteral("Snapshots are currently not supported by CurseForge modpacks."));
        box.setStandardButtons(QMessageBox::Ok);
        box.exec();
        return;
    }
    ExportPackDialog dialog(instance, m_window, ModPlatform::ResourceProvider::FLAME);
    dialog.exec();
}

void InstanceActions::createShortcut()
{
    auto* instance = qobject_cast<MinecraftInstance*>(m_window->selectedInstance());
    if (!instance)
        return;
    CreateShortcutDialog dialog(instance, m_window);
    // The dialog outlives exec() as a local object, so its choices can still be read when the
    // shortcut is made.
    if (dialog.exec() == QDialog::Accepted)
        dialog.createShortcut();
}

void InstanceActions::clearMetadata()
{
    HttpMetaCache* cache = launcherApplication()->metacache();
    // The folders shown in the question come from the cache itself, so the text follows its setup.
    if (!confirmClearingTheCache(cache->baseFolders()))
        return;
    // show() does not wait for an answer, so the save below runs while the message is still open.
    // It runs after a failure too, which covers a cache that was only partly emptied.
    if (!cache->evictAll())
        CustomMessageBox::selectable(m_window, tr("Error"),
                                     tr("Metadata cache clear Failed!\nTo clear the metadata cache manually, press Folders -> Launcher "
                                        "Data, and after closing the launcher delete the folder named \"meta\"\n"),
                                     QMessageBox::Warning)
            ->show();
    cache->SaveNow();
}

bool InstanceActions::confirmClearingTheCache(const QStringList& folders)
{
    const QDir data(launcherApplication()->dataRoot());
    QStringList shown;
    // Paths are shown relative to the data folder: with /data as its root, /data/libraries becomes
    // "libraries/" after two spaces of indent. A folder outside it would start with "..".
    for (const QString& folder : folders)
        shown.append(QStringLiteral("  ") + QDir::toNativeSeparators(data.relativeFilePath(folder)) + QLatin1Char('/'));
    // The game's libraries are among them: what an offline account cannot fetch again.
    QMessageBox* question = CustomMessageBox::selectable(
        m_window, tr("Clear Metadata Cache"),
        tr("Everything in these folders of the launcher's data folder will be deleted:\n\n%1\n\nThat is the metadata, the game's "
           "libraries and asset indexes, downloaded packs and mods kept for reuse and the translations, including translation files "
           "you placed there. What an instance needs is downloaded again at its next launch with a Microsoft account; an offline "
           "account cannot launch instances whose files are gone until then.\n\nClear the cache?")
            .arg(shown.join(QLatin1Char('\n'))),
        QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No, QMessageBox::No, nullptr, Qt::PlainText);
    // Only a Yes counts; dismissing the box leaves the cache alone.
    return question->exec() == QMessageBox::Yes;
}
