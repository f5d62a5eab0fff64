/*
 * Builds the pages and the title for one instance's window. Each getPages call constructs a full
 * new set, handing the pages the instance, one of its models as it is at that moment, or a path;
 * nothing is kept here between calls.
 */
#include "ui/instancepages/InstancePageProvider.h"

#include "filesystem/Paths.h"
#include "instances/MinecraftInstance.h"
#include "ui/dialogs/ManagedPackPage.h"
#include "ui/instancepages/CoreModFolderPage.h"
#include "ui/instancepages/GlobalDataPackPage.h"
#include "ui/instancepages/LogPage.h"
#include "ui/instancepages/ModFolderPage.h"
#include "ui/instancepages/NilModFolderPage.h"
#include "ui/instancepages/NotesPage.h"
#include "ui/instancepages/OtherLogsPage.h"
#include "ui/instancepages/ResourcePackPage.h"
#include "ui/instancepages/ScreenshotsPage.h"
#include "ui/instancepages/ServersPage.h"
#include "ui/instancepages/ShaderPackPage.h"
#include "ui/instancepages/TexturePackPage.h"
#include "ui/instancepages/VersionPage.h"
#include "ui/instancepages/WorldListPage.h"
#include "ui/settingspages/InstanceSettingsPage.h"

InstancePageProvider::InstancePageProvider(MinecraftInstance* instance) : m_instance(instance) {}

QList<BasePage*> InstancePageProvider::getPages()
{
    // Made ahead of the list because its file filter is set after construction. The %1 in the
    // filter is left unfilled here.
    auto* mods = new ModFolderPage(m_instance, m_instance->loaderModList());
    mods->fileSelectionFilter = QStringLiteral("%1 (*.zip *.jar *.litemod *.nilmod)");
    // GlobalDataPackPage gets no model, since it asks the instance for the current one each time
    // it rebuilds its content. The screenshots page gets only a folder, "screenshots" under the
    // game root.
    return {
        new LogPage(m_instance),
        new VersionPage(m_instance),
        ManagedPackPage::createPage(m_instance, m_instance->getManagedPackType()),
        mods,
        new CoreModFolderPage(m_instance, m_instance->coreModList()),
        new NilModFolderPage(m_instance, m_instance->nilModList()),
        new ResourcePackPage(m_instance, m_instance->resourcePackList()),
        new GlobalDataPackPage(m_instance),
        new TexturePackPage(m_instance, m_instance->texturePackList()),
        new ShaderPackPage(m_instance, m_instance->shaderPackList()),
        new NotesPage(m_instance),
        new WorldListPage(m_instance, m_instance->worldList()),
        new ServersPage(m_instance),
        new ScreenshotsPage(FS::PathCombine(m_instance->gameRoot(), QStringLiteral("screenshots"))),
        new InstanceSettingsPage(m_instance),
        new OtherLogsPage(QStringLiteral("logs"), tr("Other Logs"), QStringLiteral("Other-Logs"), m_instance),
    };
}

QString InstancePageProvider::dialogTitle()
{
    // The name is read at each call, so a title fetched earlier does not follow a rename.
    return tr("Edit Instance (%1)").arg(m_instance->name());
}
