#pragma once

#include <QList>
#include <QModelIndexList>
#include <QObject>
#include <QPointer>

#include "ResourcePageKind.h"
#include "platforms/IndexedVersion.h"
#include "tasks/Task.h"
#include "ui/download/ResourceDownloadDialog.h"

class ExternalResourcesPage;
class MinecraftInstance;
class Resource;
class ResourceFolderModel;

// The download, update, change-version and metadata-reset commands of a content page, the same on
// every page but for what its kind says. Lives as a child of the page; the instance and the model
// outlive it. Every command takes the page's selection mapped to the folder model.
class ResourcePageFlows : public QObject {
    Q_OBJECT

public:
    ResourcePageFlows(ExternalResourcesPage* page, MinecraftInstance* instance, ResourceFolderModel* model, ResourcePageKind kind);

    void download();
    void update(const QModelIndexList& selection,
                bool includeDependencies = false,
                QList<ModPlatform::IndexedVersionType> releaseTypes = {});
    void changeVersion(const QModelIndexList& selection);
    void resetMetadata(const QModelIndexList& selection);

    // Runs the tasks together under a progress dialog, then rescans the folder.
    void runTasks(const QString& name, const QList<Task::Ptr>& tasks);

    // The open download dialog, null when there is none.
    ResourceDownload::ResourceDownloadDialog* downloadDialog() const { return m_downloadDialog; }

private:
    void openDialog(bool changeVersion, const std::shared_ptr<Packwiz::V1::Mod>& metadata = {});
    void dialogFinished(int result);
    // True when the flow must stop: the instance has no mod loader and the user did not install one.
    bool handleNoModLoader();
    QSet<ModLoaderType> loaders() const;
    bool refusedForMetadata();
    // What the update checker says when it found nothing to update.
    QString noUpdatesMessage(const QList<Resource*>& candidates, bool anySelected, const QStringList& notChecked) const;
    bool confirmedWhileRunning(const QString& question, const QString& title);

    ExternalResourcesPage* m_page;
    MinecraftInstance* m_instance;
    ResourceFolderModel* m_model;
    ResourcePageKind m_kind;
    QPointer<ResourceDownload::ResourceDownloadDialog> m_downloadDialog;
};
