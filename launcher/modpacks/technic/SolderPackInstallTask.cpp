/*
 * Works as a chain of slots, each started by the signal of the step before: the file list request,
 * the archive downloads, the extraction on a pool thread and finally the pack processor. One
 * pointer, m_filesNetJob, holds the job of the two network steps in turn. The archives are stored
 * under their index in the list, so the extraction needs only the temporary folder's path and
 * m_modCount to find them in order. An error in a step ends the task there, and the later steps
 * are not started.
 */
#include "modpacks/technic/SolderPackInstallTask.h"

#include "archive/Extraction.h"
#include "filesystem/Paths.h"
#include "modpacks/DownloadHosts.h"
#include "modpacks/ExtractedPack.h"
#include "modpacks/TechnicPackProcessor.h"
#include "modpacks/technic/SolderPack.h"
#include "net/ChecksumValidator.h"
#include "utils/Json.h"

#include <QDebug>
#include <QNetworkAccessManager>
#include <QtConcurrent>

namespace Technic {

SolderPackInstallTask::SolderPackInstallTask(QNetworkAccessManager* network,
                                             const QUrl& solderUrl,
                                             const QString& pack,
                                             const QString& build,
                                             const QString& minecraftVersion)
    : m_network(network), m_solderUrl(solderUrl), m_pack(pack), m_build(build), m_minecraftVersion(minecraftVersion)
{
}

// The worker reads the archives from m_outputDir, which is deleted with the members after this
// body, so a running extraction has to end first.
SolderPackInstallTask::~SolderPackInstallTask()
{
    m_extractFutureWatcher.waitForFinished();
}

// The flag is raised by the archive job's first progress signal and lowered when that job
// succeeds. While the file list is fetched or archives are extracted the request is therefore
// refused with false. An accepted one ends the task through downloadAborted.
bool SolderPackInstallTask::abort()
{
    if (!m_abortable)
        return false;
    return m_filesNetJob->abort();
}

void SolderPackInstallTask::executeTask()
{
    setStatus(tr("Resolving modpack files"));
    // Without it the archives would land in the working folder, the data folder.
    if (!m_outputDir.isValid()) {
        emitFailed(tr("Failed to create temporary folder"));
        return;
    }
    // A base ending in "/api", pack "skies" and build "1.2" give "/api/modpack/skies/1.2". The
    // three values go into one arg call, which replaces in a single pass, so an escape such as
    // "%20" in the base is not taken for a place marker.
    const QUrl fileList(QStringLiteral("%1/modpack/%2/%3").arg(m_solderUrl.toString(), m_pack, m_build));
    if (!DownloadHosts::isWebAddress(fileList)) {
        emitFailed(tr("Invalid URL: %1").arg(fileList.toString()));
        return;
    }
    m_filesNetJob = makeShared<NetJob>(tr("Resolving modpack files"), m_network);
    auto [request, response] = Net::Request::makeByteArray(fileList, Net::Request::Option::ApiHeaders);
    m_filesNetJob->addNetAction(request);
    connect(m_filesNetJob.get(), &Task::succeeded, this, [this, response] { fileListSucceeded(response); });
    connect(m_filesNetJob.get(), &Task::failed, this, &SolderPackInstallTask::downloadFailed);
    connect(m_filesNetJob.get(), &Task::aborted, this, &SolderPackInstallTask::downloadAborted);
    m_filesNetJob->start();
}

// Parses the list, checks the addresses and starts the second job. A body that is not a JSON
// object and an object with bad fields share one error path.
void SolderPackInstallTask::fileListSucceeded(QByteArray* response)
{
    setStatus(tr("Downloading modpack"));
    TechnicSolder::PackBuild build;
    const auto object = Json::requireObject(*response);
    const std::expected<void, QString> read = object ? TechnicSolder::loadPackBuild(build, *object) : std::unexpected(object.error());
    if (!read) {
        qWarning() << "Error while parsing JSON response from Solder:" << read.error();
        // Has to come before the reset: the job holds the request that the response belongs to.
        qWarning() << *response;
        m_filesNetJob.reset();
        emitFailed(tr("Could not understand pack manifest:\n%1").arg(read.error()));
        return;
    }
    // The build's own game version wins over the one given to the constructor, which stays only
    // when the server's is empty.
    if (!build.minecraft.isEmpty())
        m_minecraftVersion = build.minecraft;

    // Every address is checked before anything is downloaded.
    QList<QUrl> addresses;
    for (const TechnicSolder::PackBuildMod& mod : std::as_const(build.mods)) {
        // Tolerant parsing accepts small mistakes in the server's text, such as an unescaped
        // space.
        const QUrl address(mod.url, QUrl::TolerantMode);
        if (!DownloadHosts::isWebAddress(address)) {
            m_filesNetJob.reset();
            emitFailed(tr("Invalid URL: %1").arg(mod.url));
            return;
        }
        addresses.append(address);
    }

    m_filesNetJob = makeShared<NetJob>(tr("Downloading modpack"), m_network);
    for (qsizetype i = 0; i < build.mods.size(); ++i) {
        // The index is the file name: three mods are saved as "0", "1" and "2". Two mods of the
        // same name cannot collide, and no text from the server becomes part of a path.
        auto request = Net::Request::makeFile(addresses.at(i), m_outputDir.filePath(QString::number(i)), Net::Request::Option::ApiHeaders);
        if (const QString& md5 = build.mods.at(i).md5; !md5.isEmpty())
            request->addValidator(new Net::ChecksumValidator(QCryptographicHash::Md5, md5));
        m_filesNetJob->addNetAction(request);
    }
    // The build is local to this method, so the count is kept for the extraction.
    m_modCount = int(build.mods.size());

    NetJob* job = m_filesNetJob.get();
    connect(job, &Task::succeeded, this, &SolderPackInstallTask::downloadSucceeded);
    connect(job, &Task::progress, this, &SolderPackInstallTask::downloadProgressChanged);
    connect(job, &Task::stepProgress, this, &SolderPackInstallTask::propagateStepProgress);
    connect(job, &Task::failed, this, &SolderPackInstallTask::downloadFailed);
    connect(job, &Task::aborted, this, &SolderPackInstallTask::downloadAborted);
    job->start();
}

void SolderPackInstallTask::downloadSucceeded()
{
    // Lowered before the job is dropped, since abort would otherwise reach for a job that is gone.
    m_abortable = false;
    setStatus(tr("Extracting modpack"));
    m_filesNetJob.reset();
    const QString target = FS::PathCombine(stagingPath(), QStringLiteral("minecraft"));
    const QString archives = m_outputDir.path();
    const int count = m_modCount;
    // The lambda captures copies and not the task, so the pool thread touches no member. The first
    // archive that fails ends the loop; what earlier ones extracted stays in the staging folder.
    m_extractFuture = QtConcurrent::run(QThreadPool::globalInstance(), [target, archives, count]() -> std::expected<void, QString> {
        FS::ensureFolderPathExists(target);
        // In list order into one folder: a file two archives hold keeps the later archive's copy.
        for (int i = 0; i < count; ++i) {
            if (auto extracted = TVSZip::extractDir(QDir(archives).filePath(QString::number(i)), target); !extracted)
                return std::unexpected(extracted.error());
        }
        return {};
    });
    // Connected before setFuture, so that the signals of an extraction that ends quickly are not
    // missed.
    connect(&m_extractFutureWatcher, &QFutureWatcherBase::finished, this, &SolderPackInstallTask::extractFinished);
    connect(&m_extractFutureWatcher, &QFutureWatcherBase::canceled, this, &SolderPackInstallTask::extractAborted);
    m_extractFutureWatcher.setFuture(m_extractFuture);
}

// Serves both jobs, the file list and the archives.
void SolderPackInstallTask::downloadFailed(QString reason)
{
    m_abortable = false;
    m_filesNetJob.reset();
    emitFailed(reason);
}

void SolderPackInstallTask::downloadProgressChanged(qint64 current, qint64 total)
{
    m_abortable = true;
    // The download fills the first half of the bar: 80 of 100 is shown as 40 of 100, and a
    // complete download as 50.
    setProgress(current / 2, total);
}

void SolderPackInstallTask::downloadAborted()
{
    m_filesNetJob.reset();
    emitAborted();
}

void SolderPackInstallTask::extractFinished()
{
    // The watcher also emits finished for a cancelled future, which holds no result to read.
    // Returning here leaves it to extractAborted, so the task is ended once.
    if (m_extractFuture.isCanceled())
        return;
    if (const auto extracted = m_extractFuture.result(); !extracted) {
        emitFailed(tr("Failed to extract modpack: %1").arg(extracted.error()));
        return;
    }
    ExtractedPack::fixPermissions(*this, stagingPath());
    auto processor = makeShared<TechnicPackProcessor>();
    // Connected before run, so an outcome emitted during the call still ends the task.
    connect(processor.get(), &TechnicPackProcessor::succeeded, this, &SolderPackInstallTask::emitSucceeded);
    connect(processor.get(), &TechnicPackProcessor::failed, this, &SolderPackInstallTask::emitFailed);
    processor->run(globalSettings(), name(), iconKey(), stagingPath(), m_minecraftVersion, true);
}

// A cancelled extraction ends the task as failed, not as aborted.
void SolderPackInstallTask::extractAborted()
{
    emitFailed(tr("Instance import has been aborted."));
}

}  // namespace Technic
