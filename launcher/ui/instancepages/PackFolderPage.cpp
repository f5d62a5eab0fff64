/*
 * Adds the online actions to the content page and forwards each to ResourcePageFlows, which is
 * built for the given kind of pack and does the work. The slots hold no state: update, metadata
 * reset and version change pass on the selection as it is when triggered, while download needs
 * none.
 */
#include "PackFolderPage.h"

#include "ExternalResourcesPageForm.h"
#include "ResourcePageFlows.h"

#include <QMenu>

PackFolderPage::PackFolderPage(MinecraftInstance* instance,
                               ResourceFolderModel* model,
                               ResourcePageKind kind,
                               const std::array<QString, 3>& toolTips,
                               QWidget* parent)
    : ExternalResourcesPage(instance, model, parent), m_flows(new ResourcePageFlows(this, instance, model, std::move(kind)))
{
    ui->actionDownloadItem->setText(tr("Download Packs"));
    ui->actionDownloadItem->setToolTip(toolTips[0]);
    ui->actionDownloadItem->setEnabled(true);
    // Each insertion is placed relative to an action already in the bar, so the order of these
    // calls matters. The result is Download, Update, Change Version, Lock, Unlock, then Add.
    ui->actionsToolbar->insertActionBefore(ui->actionAddItem, ui->actionDownloadItem);
    connect(ui->actionDownloadItem, &QAction::triggered, this, &PackFolderPage::downloadPacks);

    ui->actionUpdateItem->setToolTip(toolTips[1]);
    connect(ui->actionUpdateItem, &QAction::triggered, this, &PackFolderPage::updatePacks);
    ui->actionsToolbar->insertActionBefore(ui->actionAddItem, ui->actionUpdateItem);

    // The update button gets a menu whose first entry repeats the update itself, next to the
    // metadata reset, which is put only in this menu.
    auto* menu = new QMenu(this);
    connect(menu->addAction(ui->actionUpdateItem->text()), &QAction::triggered, this, &PackFolderPage::updatePacks);
    menu->addAction(ui->actionResetItemMetadata);
    connect(ui->actionResetItemMetadata, &QAction::triggered, this, &PackFolderPage::deletePackMetadata);
    ui->actionUpdateItem->setMenu(menu);

    ui->actionChangeVersion->setToolTip(toolTips[2]);
    connect(ui->actionChangeVersion, &QAction::triggered, this, &PackFolderPage::changePackVersion);

    ui->actionsToolbar->insertActionAfter(ui->actionUpdateItem, ui->actionChangeVersion);
    ui->actionsToolbar->insertActionAfter(ui->actionChangeVersion, ui->actionLockUpdates);
    ui->actionsToolbar->insertActionAfter(ui->actionLockUpdates, ui->actionUnlockUpdates);
}

void PackFolderPage::downloadPacks()
{
    m_flows->download();
}

void PackFolderPage::updatePacks()
{
    m_flows->update(selection().indexes());
}

void PackFolderPage::deletePackMetadata()
{
    m_flows->resetMetadata(selection().indexes());
}

void PackFolderPage::changePackVersion()
{
    m_flows->changeVersion(selection().indexes());
}
