#pragma once

#include <QSet>
#include <QString>

#include <functional>

#include "components/ModLoaderType.h"

class MinecraftInstance;
class QWidget;
class ResourceFolderModel;

namespace ResourceDownload {
class ResourceDownloadDialog;
}

// What the download and update flows of one kind of content page say and do differently: one row of
// the table of content pages, filled by the functions below.
struct ResourcePageKind {
    using DialogFactory = std::function<ResourceDownload::ResourceDownloadDialog*(QWidget* parent,
                                                                                  ResourceFolderModel* model,
                                                                                  MinecraftInstance* instance,
                                                                                  bool changeVersion)>;

    DialogFactory createDialog;
    QString metadataDisabled;
    QString updateWhileRunning;
    QString allSelectedUpToDate;
    QString allUpToDate;
    std::function<QString(int count)> removeMetadataQuestion;
    QString updateTaskName;
    QString downloadTaskName;
    // Mods: the flows offer a mod loader when there is none, and the loaders are the instance's.
    bool needsModLoader = false;
    // The loaders the update check is limited to when the instance's are not asked.
    QSet<ModLoaderType> loaders;
    // Mods: changing a version while the game runs is asked about, before the other checks.
    QString changeVersionWhileRunning;

    static ResourcePageKind mods();
    static ResourcePageKind resourcePacks();
    static ResourcePageKind texturePacks();
    static ResourcePageKind shaderPacks();
    static ResourcePageKind dataPacks();
};
