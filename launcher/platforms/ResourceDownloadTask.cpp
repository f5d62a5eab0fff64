/*
 * Holds the project, file and folder model picked for a download; executing the task ends in a
 * failure straight away, so nothing is fetched or written.
 */
#include "platforms/ResourceDownloadTask.h"

// The model is kept as a plain pointer and is not owned here.
ResourceDownloadTask::ResourceDownloadTask(ModPlatform::IndexedPack::Ptr pack,
                                           ModPlatform::IndexedVersion version,
                                           ResourceFolderModel* packs,
                                           bool isIndexed,
                                           QString downloadReason,
                                           QString dependentOn)
    : m_pack(std::move(pack)),
      m_version(std::move(version)),
      m_packs(packs),
      m_isIndexed(isIndexed),
      m_downloadReason(std::move(downloadReason)),
      m_dependentOn(std::move(dependentOn))
{
}

void ResourceDownloadTask::executeTask()
{
    emitFailed(tr("Resource downloads are not available yet."));
}
