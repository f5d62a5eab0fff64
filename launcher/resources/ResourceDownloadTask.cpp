#include "resources/ResourceDownloadTask.h"

#include <QFileInfo>

#include <algorithm>

#include "components/GameInstance.h"
#include "components/PackProfile.h"
#include "filesystem/FileOps.h"
#include "filesystem/Paths.h"
#include "net/ApiRequest.h"
#include "net/ChecksumValidator.h"
#include "platforms/ModrinthLoaders.h"
#include "resources/ResourceFolderModel.h"
#include "resources/ShaderPackFolderModel.h"

namespace {

// What the Modrinth file server is told about the download: the instance's game version and its first loader.
Net::ModrinthDownloadMeta downloadMeta(const GameInstance* instance, const QString& reason, const QString& dependentOn)
{
    Net::ModrinthDownloadMeta meta{reason, {}, {}, dependentOn};
    if (!instance)
        return meta;
    const PackProfile* profile = instance->getPackProfile();
    meta.game_version = profile->getComponentVersion(QStringLiteral("net.minecraft"));
    const auto loaders = profile->getModLoaders();
    if (!loaders.isEmpty())
        meta.loader = Modrinth::loaderName(*std::min_element(loaders.cbegin(), loaders.cend()));
    return meta;
}

QUrl downloadAddress(const QString& text)
{
    return QUrl(text, QUrl::TolerantMode);
}

}  // namespace

ResourceDownloadTask::ResourceDownloadTask(ModPlatform::IndexedPack::Ptr project,
                                           ModPlatform::IndexedVersion version,
                                           ResourceFolderModel* folderModel,
                                           bool writeMetadata,
                                           QString reason,
                                           QString dependentOn)
    : m_project(std::move(project)),
      m_version(std::move(version)),
      m_folderModel(folderModel),
      m_reason(std::move(reason)),
      m_dependentOn(std::move(dependentOn))
{
    m_refusal = refusalReason();
    // Nothing is written or fetched for a file that would land outside the folder or come from elsewhere.
    if (!m_refusal.isEmpty())
        return;
    // The metadata file comes once the file is in place: the folder lists a project by its metadata, so
    // a download still failing (or given up) must not show the project as installed.
    addDownload();
    if (writeMetadata) {
        m_metadataTask = makeShared<LocalResourceUpdateTask>(m_folderModel->indexDir(), *m_project, m_version, false);
        connect(m_metadataTask.get(), &LocalResourceUpdateTask::hasOldResource, this, &ResourceDownloadTask::hasOldResource);
        connect(m_metadataTask.get(), &Task::succeeded, this, &ResourceDownloadTask::replaceOlderFile);
        addTask(m_metadataTask);
    }
    connect(this, &Task::finished, this, [this] {
        if (!wasSuccessful())
            restoreMetadata();
    });
}

QString ResourceDownloadTask::refusalReason() const
{
    if (!m_folderModel)
        return tr("There is no folder to download %1 into.").arg(m_version.fileName);
    // A name from a platform may only name an entry directly inside the content folder.
    if (!FS::isPlainFileName(m_version.fileName))
        return tr("The file name '%1' of %2 is not a plain file name.").arg(m_version.fileName, m_project->name);
    const QString scheme = downloadAddress(m_version.downloadUrl).scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return tr("Refusing to download %1 from '%2': only http and https addresses are downloaded.")
            .arg(m_version.fileName, m_version.downloadUrl);
    return {};
}

void ResourceDownloadTask::addDownload()
{
    m_job = makeShared<NetJob>(tr("Resource download"), nullptr, -1);
    m_job->setStatus(tr("Downloading resource:\n%1").arg(m_version.downloadUrl));

    const QString target = m_folderModel->dir().absoluteFilePath(m_version.fileName);
    const auto meta = downloadMeta(m_folderModel->instance(), m_reason, m_dependentOn);
    auto request = Net::ApiRequest::makeFile(downloadAddress(m_version.downloadUrl), target, {}, meta);
    if (auto* check = Net::ChecksumValidator::forDigest(m_version.hashType, m_version.hash))
        request->addValidator(check);
    m_job->addNetAction(request);
    // Before the sequence hears of the job's end, so that the clean-up is done when the task reports it.
    connect(m_job.get(), &Task::succeeded, this, &ResourceDownloadTask::downloadSucceeded);
    connect(m_job.get(), &Task::progress, this, &ResourceDownloadTask::downloadProgressChanged);
    connect(m_job.get(), &Task::failed, this, &ResourceDownloadTask::downloadFailed);
    addTask(m_job);
}

void ResourceDownloadTask::executeTask()
{
    if (!m_refusal.isEmpty()) {
        emitFailed(m_refusal);
        return;
    }
    SequentialTask::executeTask();
}

void ResourceDownloadTask::hasOldResource(const QString& name, const QString& fileName)
{
    m_oldResource = {name, fileName};
}

void ResourceDownloadTask::downloadSucceeded()
{
    m_job.reset();
}

void ResourceDownloadTask::replaceOlderFile()
{
    const auto& [oldName, oldFileName] = m_oldResource;
    if (oldName.isEmpty() || oldFileName == m_version.fileName)
        return;
    // Only a listed entry of that name can go, so a file name from a metadata file never reaches outside.
    m_folderModel->uninstallResource(oldFileName, true);
    if (qobject_cast<ShaderPackFolderModel*>(m_folderModel) && FS::isPlainFileName(oldFileName))
        moveShaderConfig();
}

void ResourceDownloadTask::moveShaderConfig()
{
    const QString oldConfig = m_oldResource.second + QStringLiteral(".txt");
    const QString newConfig = m_version.fileName + QStringLiteral(".txt");
    const QDir folder = m_folderModel->dir();
    if (!QFileInfo::exists(folder.absoluteFilePath(oldConfig)) || QFileInfo::exists(folder.absoluteFilePath(newConfig)))
        return;
    if (!FS::move(folder.absoluteFilePath(oldConfig), folder.absoluteFilePath(newConfig)))
        logWarning(tr("Failed to rename shader config from '%1' to '%2'").arg(oldConfig, newConfig));
}

void ResourceDownloadTask::downloadFailed(const QString&)
{
    // The sequence fails with the job's reason as it stands.
    m_job.reset();
}

void ResourceDownloadTask::downloadProgressChanged(qint64 current, qint64 total)
{
    Q_EMIT progress(current, total);
}

void ResourceDownloadTask::restoreMetadata()
{
    if (m_metadataTask)
        m_metadataTask->undo();
}
