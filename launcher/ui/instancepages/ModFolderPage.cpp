/*
 * Adapts the general resource page to mods. The constructor relabels, places and connects toolbar
 * actions that the base class provides, and the download, update, version and metadata reset work
 * goes to m_flows, mostly with the current selection. Removal is handled here, since it has to ask
 * about a running game and about mods that depend on the removed ones. m_modModel is the model
 * given to the base class, kept under its own type for the calls that only mods have.
 */
#include "ModFolderPage.h"

#include "ExternalResourcesPageForm.h"
#include "ResourcePageFlows.h"
#include "app/Application.h"
#include "instances/MinecraftInstance.h"
#include "resources/Mod.h"
#include "resources/ModFolderModel.h"
#include "settings/Setting.h"
#include "settings/SettingsObject.h"
#include "ui/dialogs/CustomMessageBox.h"

#include <QMenu>

#include <algorithm>

namespace {

// Can be called only while the launcher application exists.
SettingsObject* settings()
{
    return launcherApplication()->settings();
}

}  // namespace

ModFolderPage::ModFolderPage(MinecraftInstance* instance, ModFolderModel* model, QWidget* parent)
    : ExternalResourcesPage(instance, model, parent),
      m_modModel(model),
      m_flows(new ResourcePageFlows(this, instance, model, ResourcePageKind::mods()))
{
    ui->actionDownloadItem->setText(tr("Download Mods"));
    ui->actionDownloadItem->setToolTip(tr("Download mods from online mod platforms"));
    ui->actionDownloadItem->setEnabled(true);
    // Each insertion is placed next to an action that is already on the toolbar, so the order of
    // these calls matters. The result is Download, Update, Change Version, Lock Updates, Unlock
    // Updates, Add.
    ui->actionsToolbar->insertActionBefore(ui->actionAddItem, ui->actionDownloadItem);
    connect(ui->actionDownloadItem, &QAction::triggered, this, &ModFolderPage::downloadMods);

    ui->actionUpdateItem->setToolTip(tr("Try to check or update all selected mods (all mods if none are selected)"));
    ui->actionsToolbar->insertActionBefore(ui->actionAddItem, ui->actionUpdateItem);
    connect(ui->actionUpdateItem, &QAction::triggered, this, [this] { updateMods(); });
    ui->actionUpdateItem->setMenu(makeUpdateMenu());

    ui->actionChangeVersion->setToolTip(tr("Change a mod's version."));
    connect(ui->actionChangeVersion, &QAction::triggered, this, &ModFolderPage::changeModVersion);
    ui->actionsToolbar->insertActionAfter(ui->actionUpdateItem, ui->actionChangeVersion);
    ui->actionsToolbar->insertActionAfter(ui->actionChangeVersion, ui->actionLockUpdates);
    ui->actionsToolbar->insertActionAfter(ui->actionLockUpdates, ui->actionUnlockUpdates);

    ui->actionViewHomepage->setToolTip(tr("View the homepages of all selected mods."));
    ui->actionExportMetadata->setToolTip(tr("Export mod's metadata to text."));
    connect(ui->actionExportMetadata, &QAction::triggered, this, &ModFolderPage::exportModMetadata);
    ui->actionsToolbar->insertActionAfter(ui->actionViewHomepage, ui->actionExportMetadata);
    ui->actionsToolbar->insertActionAfter(ui->actionViewFolder, ui->actionViewConfigs);

    const auto dependenciesOff = settings()->getSetting(QStringLiteral("ModDependenciesDisabled"));
    // The setting says "disabled", so the visibility is its opposite, set once here and again at
    // each change. makeUpdateMenu puts this same action in the menu, so the menu entry comes and
    // goes with it.
    ui->actionVerifyItemDependencies->setVisible(!dependenciesOff->get().toBool());
    connect(dependenciesOff.get(), &Setting::SettingChanged, this,
            [this](const Setting&, const QVariant& value) { ui->actionVerifyItemDependencies->setVisible(!value.toBool()); });
}

QMenu* ModFolderPage::makeUpdateMenu()
{
    using Type = ModPlatform::IndexedVersionType;
    auto* menu = new QMenu(this);
    const QList<std::pair<QString, QList<Type>>> entries = {
        {tr("Check for Updates"), {}},
        {tr("Check for Updates (Release only)"), {Type::Release}},
        {tr("Check for Updates (Release and Beta)"), {Type::Release, Type::Beta}},
        {tr("Check for Updates (Release, Beta and Alpha)"), {Type::Release, Type::Beta, Type::Alpha}},
    };
    // types is captured by copy, because entries is gone by the time the user picks an item. The
    // first entry passes an empty list and so names no release type.
    for (const auto& [text, types] : entries)
        connect(menu->addAction(text), &QAction::triggered, this, [this, types] { updateMods(false, types); });
    menu->addAction(ui->actionVerifyItemDependencies);
    // Here true asks for dependencies as well, and the release types keep their default.
    connect(ui->actionVerifyItemDependencies, &QAction::triggered, this, [this] { updateMods(true); });
    menu->addAction(ui->actionResetItemMetadata);
    connect(ui->actionResetItemMetadata, &QAction::triggered, this, &ModFolderPage::deleteModMetadata);
    return menu;
}

void ModFolderPage::updateFrame(const QModelIndex& current)
{
    // The view's index belongs to the filter model and has to be mapped before m_modModel can use
    // it. Column 0 stands for the row whichever cell is current. When no mod is found, value(0) is
    // null and the frame keeps what it showed.
    const QModelIndex source = m_filterModel->mapToSource(current);
    if (Mod* mod = m_modModel->selectedMods({source.siblingAtColumn(0)}).value(0))
        ui->frame->updateWithMod(*mod);
}

// Asks up to two questions before it deletes anything: one when the game is running, where any
// answer but Yes ends the removal, and one when other mods need those selected. With neither case
// the files are deleted without a question from here.
void ModFolderPage::removeItems(const QItemSelection& selection)
{
    if (m_instance->isRunning()) {
        const auto answer =
            CustomMessageBox::selectable(
                this, tr("Confirm Delete"),
                tr("If you remove mods while the game is running it may crash your game.\nAre you sure you want to do this?"),
                QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
                ->exec();
        if (answer != QMessageBox::Yes)
            return;
    }
    // These indexes go to m_modModel unmapped, so the selection has to be in that model's terms,
    // not the filter model's.
    const QModelIndexList indexes = selection.indexes();
    // Dependents lose a deleted mod just as they lose a disabled one, so the query for disabling
    // finds them.
    const QList<QModelIndex> dependents = m_modModel->getAffectedMods(indexes, EnableAction::DISABLE);
    if (!dependents.isEmpty()) {
        QString details = tr("The following mods depend on the mod(s) you want to remove:");
        for (const QModelIndex& index : dependents) {
            const Resource& mod = m_modModel->at(index.row());
            // A mod Foo in foo.jar is listed as "- Foo (foo.jar)".
            details += QStringLiteral("\n- %1 (%2)").arg(mod.name(), mod.fileinfo().fileName());
        }
        QMessageBox* box = CustomMessageBox::selectable(
            this, tr("Confirm Disable"),
            tr("The mods you are trying to delete are required by %1 mods.\nDo you want to disable them?").arg(dependents.size()),
            QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel, nullptr, Qt::PlainText);
        box->setDetailedText(details);
        const auto answer = box->exec();
        // Yes disables the dependents and deletes the selection, No only deletes, and Cancel does
        // neither.
        if (answer != QMessageBox::Yes && answer != QMessageBox::No)
            return;
        // Disabling comes before the deletion, because plain model indexes do not follow their
        // rows when the removal of others shifts them.
        if (answer == QMessageBox::Yes)
            m_modModel->setResourceEnabled(dependents, EnableAction::DISABLE);
    }
    m_modModel->deleteResources(indexes);
}

void ModFolderPage::downloadMods()
{
    m_flows->download();
}

void ModFolderPage::updateMods(bool includeDeps, QList<ModPlatform::IndexedVersionType> releaseTypes)
{
    // An empty selection is passed on as an empty list; what that means is left to the flow
    // object.
    m_flows->update(selection().indexes(), includeDeps, std::move(releaseTypes));
}

void ModFolderPage::deleteModMetadata()
{
    m_flows->resetMetadata(selection().indexes());
}

void ModFolderPage::changeModVersion()
{
    // The selection goes on as it stands; the number of mods in it is not checked here.
    m_flows->changeVersion(selection().indexes());
}

void ModFolderPage::exportModMetadata()
{
    QList<Mod*> mods = m_modModel->selectedMods(selection().indexes());
    if (mods.isEmpty())
        mods = m_modModel->allMods();
    std::sort(mods.begin(), mods.end(), [](const Mod* a, const Mod* b) { return a->name() < b->name(); });
    // TODO
}
