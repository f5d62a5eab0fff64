#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

#include "components/ModLoaderType.h"
#include "platforms/IndexedVersion.h"
#include "platforms/PackDependency.h"
#include "platforms/ResourceProvider.h"
#include "resources/ResourceDownloadTask.h"
#include "tasks/Task.h"
#include "utils/Version.h"

class Resource;
class ResourceFolderModel;

// Looks for newer files of an instance's resources on one platform. A resource for which no update can
// be offered is reported through checkFailed and the check goes on; once it succeeded, getUpdates and
// getDependencies hold what it found. The caller keeps the resource list and the game versions alive
// and unchanged while the check runs.
class CheckUpdateTask : public Task {
    Q_OBJECT
public:
    // One available update, for the update review; its download task is made here and run there.
    struct Update {
        QString name;
        // The installed file's hash on the platform.
        QString oldHash;
        QString oldVersion;
        QString newVersion;
        std::optional<ModPlatform::IndexedVersionType> newVersionType;
        QString changelog;
        ModPlatform::ResourceProvider provider;
        ResourceDownloadTask::Ptr download;
        bool enabled;
    };

    CheckUpdateTask(QList<Resource*>& resources,
                    std::vector<Version>& gameVersions,
                    QSet<ModLoaderType> loaders,
                    ResourceFolderModel* resourceModel,
                    std::vector<ModPlatform::IndexedVersionType> releaseTypes);

    // Moves the list out: a second call gives an empty list.
    std::vector<Update> getUpdates() { return std::move(m_updates); }
    // Every platform file the check settled on, for the dependency resolution.
    QList<ModPlatform::PackDependency::Ptr> getDependencies() const { return m_deps; }

Q_SIGNALS:
    // reason is shown as it is; recoverUrl, when set, is where the user can fetch the new file by hand.
    void checkFailed(Resource* failed, QString reason, QUrl recoverUrl = {});

protected Q_SLOTS:
    void executeTask() override = 0;

protected:
    // False, after reporting it, for a resource that reached the check without metadata.
    bool hasMetadata(Resource* resource);
    // The installed version number, else "Not installed" or "Unknown".
    static QString oldVersionOf(const Resource* resource);
    // Why no file was found for the resource.
    static QString noValidVersionReason(const Resource* resource);
    // The update's download task, over the model.
    ResourceDownloadTask::Ptr updateDownload(const ModPlatform::IndexedPack::Ptr& project,
                                             const ModPlatform::IndexedVersion& version) const;

    QList<Resource*>& m_resources;
    std::vector<Version>& m_gameVersions;
    QSet<ModLoaderType> m_loadersList;
    ResourceFolderModel* m_resourceModel;
    std::vector<Update> m_updates;
    QList<ModPlatform::PackDependency::Ptr> m_deps;
    std::vector<ModPlatform::IndexedVersionType> m_releaseTypes;
};
