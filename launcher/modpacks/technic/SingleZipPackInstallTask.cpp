/*
 * Installs a pack that comes as one archive: it downloads the archive through the cache, unpacks
 * it on a worker thread into "minecraft" in the staging folder and lets TechnicPackProcessor make
 * the instance from it. Each stage is started by the signal that ends the one before. The download
 * job is dropped when its stage ends, while the archive reader has to stay alive until the worker
 * is done with it.
 */
#include "modpacks/technic/SingleZipPackInstallTask.h"

#include "archive/ArchiveReader.h"
#include "archive/Extraction.h"
#include "filesystem/Paths.h"
#include "modpacks/DownloadHosts.h"
#include "modpacks/ExtractedPack.h"
#include "modpacks/TechnicPackProcessor.h"
#include "net/Environment.h"
#include "net/HttpMetaCache.h"

#include <QDebug>
#include <QDir>
#include <QtConcurrent>

namespace Technic {

SingleZipPackInstallTask::SingleZipPackInstallTask(const QUrl& sourceUrl, const QString& minecraftVersion)
    : m_sourceUrl(sourceUrl), m_minecraftVersion(minecraftVersion)
{
}

SingleZipPackInstallTask::~SingleZipPackInstallTask()
{
    // The worker reads through a plain pointer to m_packZip, which is destroyed right after this
    // body, so the wait has to come first.
    m_extractFutureWatcher.waitForFinished();
}

bool SingleZipPackInstallTask::abort()
{
    // The first progress report of the download sets the flag, and its success or failure clears
    // it, so an extraction cannot be aborted from here.
    if (!m_abortable)
        return false;
    return m_filesNetJob->abort();
}

void SingleZipPackInstallTask::executeTask()
{
    setStatus(tr("Downloading modpack:\n%1").arg(m_sourceUrl.toString()));
    // Checked before the cache is touched, as host and path of the address form the cache key.
    if (!DownloadHosts::isWebAddress(m_sourceUrl)) {
        emitFailed(tr("Invalid URL: %1").arg(m_sourceUrl.toString()));
        return;
    }
    const Net::Environment* environment = Net::Environment::current();
    HttpMetaCache* cache = environment ? environment->metacache() : nullptr;
    if (!cache) {
        emitFailed(tr("Modpacks cannot be downloaded here."));
        return;
    }
    // The key is made of host and path only; scheme and query take no part. The path brings its
    // own slash, so host "host" and path "/p.zip" give "host//p.zip".
    const MetaEntry::Ptr entry = cache->resolveEntry(
        QStringLiteral("general"), m_sourceUrl.host(QUrl::FullyDecoded) + QLatin1Char('/') + m_sourceUrl.path(QUrl::FullyDecoded));
    // Always asked for again; conditionally when a copy is cached.
    entry->stale = true;

    m_filesNetJob = makeShared<NetJob>(tr("Modpack download"), environment->network());
    m_filesNetJob->addNetAction(Net::Request::makeCached(m_sourceUrl, entry, Net::Request::Option::ApiHeaders));
    // Remembered because the entry and the job are gone by the time the archive is read.
    m_archivePath = entry->getFullPath();

    NetJob* job = m_filesNetJob.get();
    connect(job, &Task::succeeded, this, &SingleZipPackInstallTask::downloadSucceeded);
    connect(job, &Task::progress, this, &SingleZipPackInstallTask::downloadProgressChanged);
    connect(job, &Task::stepProgress, this, &SingleZipPackInstallTask::propagateStepProgress);
    connect(job, &Task::failed, this, &SingleZipPackInstallTask::downloadFailed);
    connect(job, &Task::aborted, this, [this] {
        m_filesNetJob.reset();
        emitAborted();
    });
    job->start();
}

void SingleZipPackInstallTask::downloadSucceeded()
{
    m_abortable = false;
    setStatus(tr("Extracting modpack"));
    const QString target = QDir(FS::PathCombine(stagingPath(), QStringLiteral("minecraft"))).absolutePath();
    qDebug() << "Attempting to create instance from" << m_archivePath;
    // Held in a member because the worker outlasts this call and does not own the reader.
    m_packZip = std::make_unique<TVSZip::ArchiveReader>(m_archivePath);
    m_extractFuture = QtConcurrent::run(QThreadPool::globalInstance(),
                                        [reader = m_packZip.get(), target] { return TVSZip::extractSubDir(reader, QString(), target); });
    // Connected before the future is set, so that an extraction ending at once is still noticed.
    connect(&m_extractFutureWatcher, &QFutureWatcherBase::finished, this, &SingleZipPackInstallTask::extractFinished);
    connect(&m_extractFutureWatcher, &QFutureWatcherBase::canceled, this, &SingleZipPackInstallTask::extractAborted);
    m_extractFutureWatcher.setFuture(m_extractFuture);
    m_filesNetJob.reset();
}

void SingleZipPackInstallTask::downloadFailed(QString reason)
{
    m_abortable = false;
    m_filesNetJob.reset();
    emitFailed(reason);
}

void SingleZipPackInstallTask::downloadProgressChanged(qint64 current, qint64 total)
{
    m_abortable = true;
    // The download fills only the first half of the bar: 100 of 200 bytes show as 50 of 200, and
    // the complete file as 100 of 200.
    setProgress(current / 2, total);
}

void SingleZipPackInstallTask::extractFinished()
{
    // The worker has ended, so the reader can go, whether the extraction succeeded, failed or was
    // cancelled.
    m_packZip.reset();
    // A cancelled future also arrives here but holds no result; extractAborted() reports that
    // case.
    if (m_extractFuture.isCanceled())
        return;
    const auto extracted = m_extractFuture.result();
    if (!extracted) {
        emitFailed(tr("Failed to extract modpack: %1").arg(extracted.error()));
        return;
    }
    // Done before the processor runs, so that it works on files whose permissions have been dealt
    // with.
    ExtractedPack::fixPermissions(*this, stagingPath());
    // Only this local pointer holds the processor, so its signals are connected before run is
    // called.
    auto processor = makeShared<TechnicPackProcessor>();
    connect(processor.get(), &TechnicPackProcessor::succeeded, this, &SingleZipPackInstallTask::emitSucceeded);
    connect(processor.get(), &TechnicPackProcessor::failed, this, &SingleZipPackInstallTask::emitFailed);
    processor->run(globalSettings(), name(), iconKey(), stagingPath(), m_minecraftVersion, false);
}

void SingleZipPackInstallTask::extractAborted()
{
    emitFailed(tr("Instance import has been aborted."));
}

}  // namespace Technic
