/*
 * Runs two stages one after the other: a checksummed download into the cache, then the extraction
 * of the cached archive. m_stage refers to the extraction once it begins, which is how abort()
 * reaches it. The outcome of the extraction becomes the outcome of the whole task.
 */
#include "java/ArchiveDownloadTask.h"

#include "archive/ArchiveReader.h"
#include "archive/ExtractZipTask.h"
#include "net/Environment.h"
#include "net/HttpMetaCache.h"

namespace Java {

ArchiveDownloadTask::ArchiveDownloadTask(QUrl url, QString finalPath, QString checksumType, QString checksumHash)
    : RuntimeDownloadTask(std::move(url), std::move(finalPath), std::move(checksumType), std::move(checksumHash))
{
}

void ArchiveDownloadTask::executeTask()
{
    setStatus(tr("Downloading Java"));
    const Net::Environment* environment = Net::Environment::current();
    HttpMetaCache* cache = environment ? environment->metacache() : nullptr;
    // A missing environment leaves the cache null as well, so past this check environment can be
    // dereferenced.
    if (!cache) {
        emitFailed(tr("The download cache is not available."));
        return;
    }
    const MetaEntry::Ptr entry = cache->resolveEntry(QStringLiteral("java"), m_url.fileName(QUrl::FullyDecoded));
    auto job = makeShared<NetJob>(QStringLiteral("JRE::DownloadJava"), environment->network());
    auto request = Net::Request::makeCached(m_url, entry);
    // The checksum is attached before the request joins the job, so it is in place when the
    // download runs.
    addChecksum(*request);
    job->addNetAction(request);

    connect(job.get(), &Task::aborted, this, &ArchiveDownloadTask::emitAborted);
    const QString archivePath = entry->getFullPath();
    runStage(job, [this, archivePath] { extractJava(archivePath); });
}

void ArchiveDownloadTask::extractJava(QString archivePath)
{
    setStatus(tr("Extracting Java"));
    TVSZip::ArchiveReader reader(archivePath);
    if (auto collected = reader.collectFiles(true); !collected) {
        emitFailed(tr("Unable to open supplied zip file: %1").arg(collected.error()));
        return;
    }
    const QStringList files = reader.getFiles();
    // The top folder is taken from the first entry, so the list must not be empty.
    if (files.isEmpty()) {
        emitFailed(tr("No files were found in the supplied zip file."));
        return;
    }
    // The contents of the archive's top folder land directly in the runtime folder.
    const QString topFolder = files.first().split(QLatin1Char('/'), Qt::SkipEmptyParts).value(0);
    // A first entry "jdk/bin/java" gives the top folder "jdk".
    auto extraction = makeShared<TVSZip::ExtractZipTask>(archivePath, QDir(m_finalPath), topFolder);

    relayAsStep(extraction.get());
    connect(extraction.get(), &Task::failed, this, &ArchiveDownloadTask::emitFailed);
    connect(extraction.get(), &Task::succeeded, this, &ArchiveDownloadTask::emitSucceeded);
    connect(extraction.get(), &Task::aborted, this, &ArchiveDownloadTask::emitAborted);
    // Set before start(), so that an abort during the extraction goes to this stage.
    m_stage = extraction;
    extraction->start();
}

bool ArchiveDownloadTask::abort()
{
    // With no stage there is nothing to stop, which counts as success.
    if (!m_stage)
        return true;
    return m_stage->abort();
}

}  // namespace Java
