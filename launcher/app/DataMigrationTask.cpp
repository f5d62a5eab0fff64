#include "app/DataMigrationTask.h"

#include "filesystem/FileOps.h"

#include <QDebug>
#include <QDir>

namespace {

constexpr int longestShownPath = 50;

// Long paths keep their start and their end.
QString shortened(const QString& path)
{
    if (path.size() <= longestShownPath)
        return path;
    return path.left(20) + QChar(0x2026) + path.right(29);
}

}  // namespace

DataMigrationTask::DataMigrationTask(const QString& sourcePath, const QString& targetPath, std::function<bool(const QString&)> pathMatcher)
    : Task(true),
      m_sourcePath(sourcePath),
      m_targetPath(targetPath),
      m_pathMatcher(std::move(pathMatcher)),
      m_copyOperation(sourcePath, targetPath)
{
    m_copyOperation.setFilter(m_pathMatcher);
    m_copyOperation.setWhitelist(true);
}

void DataMigrationTask::executeTask()
{
    setStatus(tr("Scanning files..."));
    runCopy(true);
}

void DataMigrationTask::runCopy(bool dryRun)
{
    m_dryRun = dryRun;
    m_job.start([this, dryRun](QPromise<PoolJob::Result>&) -> PoolJob::Result {
        if (!m_copyOperation(QString(), dryRun))
            return std::unexpected(QString());
        return {};
    });
}

void DataMigrationTask::jobFinished()
{
    if (m_job.isCanceled()) {
        if (!m_dryRun)
            undoCopy();
        emitAborted();
        return;
    }
    if (m_dryRun)
        dryRunFinished();
    else
        copyFinished();
}

void DataMigrationTask::dryRunFinished()
{
    if (!m_job.result()) {
        emitFailed(tr("Failed to scan source path."));
        return;
    }
    m_filesToCopy = m_copyOperation.copiedCount();
    // Queued: the copy runs on a pool thread, the count and the status stay on this one.
    connect(&m_copyOperation, &FS::copy::fileCopied, this, &DataMigrationTask::fileCopied);
    runCopy(false);
}

void DataMigrationTask::fileCopied(const QString& relativeName)
{
    ++m_filesCopied;
    setProgress(m_filesCopied, m_filesToCopy);
    setStatus(tr("Copying %1…").arg(shortened(relativeName)));
}

void DataMigrationTask::copyFinished()
{
    if (m_job.result()) {
        emitSucceeded();
        return;
    }
    undoCopy();
    emitFailed(tr("Some paths could not be copied!"));
}

// Removes what this copy made, newest first, so folders are empty by the time they go. Nothing that
// was there before is touched.
void DataMigrationTask::undoCopy()
{
    const QStringList created = m_copyOperation.createdPaths();
    for (auto it = created.crbegin(); it != created.crend(); ++it) {
        const QFileInfo entry(*it);
        const bool removed = entry.isDir() && !entry.isSymLink() ? QDir().rmdir(*it) : QFile::remove(*it);
        if (!removed)
            qWarning() << "Could not take back" << *it << "after the failed migration";
    }
}
