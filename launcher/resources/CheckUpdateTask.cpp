/*
 * Common groundwork for update checks: helpers turn away resources without metadata, word the old
 * version and the failure reason, and build the download for a found file. The resource list and
 * the game versions are held by reference, the loaders and release types as own copies.
 * hasMetadata has to pass before oldVersionOf, which reads the metadata unchecked.
 */
#include "resources/CheckUpdateTask.h"

#include "resources/Mod.h"
#include "resources/Resource.h"

CheckUpdateTask::CheckUpdateTask(QList<Resource*>& resources,
                                 std::vector<Version>& gameVersions,
                                 QSet<ModLoaderType> loaders,
                                 ResourceFolderModel* resourceModel,
                                 std::vector<ModPlatform::IndexedVersionType> releaseTypes)
    : Task(true),
      m_resources(resources),
      m_gameVersions(gameVersions),
      m_loadersList(std::move(loaders)),
      m_resourceModel(resourceModel),
      m_releaseTypes(std::move(releaseTypes))
{
}

bool CheckUpdateTask::hasMetadata(Resource* resource)
{
    if (resource->metadata())
        return true;
    Q_EMIT checkFailed(resource, tr("This resource has no metadata, so it cannot be checked for updates."));
    return false;
}

QString CheckUpdateTask::oldVersionOf(const Resource* resource)
{
    const QString number = resource->metadata()->versionNumber;
    // Without a recorded number, the status separates a resource that is not installed from one
    // whose version is merely unknown.
    if (!number.isEmpty())
        return number;
    return resource->status() == ResourceStatus::NOT_INSTALLED ? tr("Not installed") : tr("Unknown");
}

QString CheckUpdateTask::noValidVersionReason(const Resource* resource)
{
    // Only mods get the text that names the mod loader.
    if (qobject_cast<const Mod*>(resource))
        return tr("No valid version found for this resource. It's probably unavailable for the current game version / mod loader.");
    return tr("No valid version found for this resource. It's probably unavailable for the current game version.");
}

ResourceDownloadTask::Ptr CheckUpdateTask::updateDownload(const ModPlatform::IndexedPack::Ptr& project,
                                                          const ModPlatform::IndexedVersion& version) const
{
    // Each call builds a new task and does not start it.
    return makeShared<ResourceDownloadTask>(project, version, m_resourceModel, true, QStringLiteral("update"));
}
