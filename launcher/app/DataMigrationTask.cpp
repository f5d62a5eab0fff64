#include "app/DataMigrationTask.h"

#include "filesystem/FileOps.h"

#include <QDebug>
#include <QDir>
#include <QtConcurrent>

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
    m_copyFuture = QtConcurrent::run(QThreadPool::globalInstance(), [this] { return m_copyOperation(QString(), true); });
    connect(&m_copyFutureWatcher, &QFutureWatcher<bool>::finished, this, &DataMigrationTask::dryRunFinished);
    connect(&m_copyFutureWatcher, &QFutureWatcher<bool>::canceled, this, &DataMigrationTask::dryRunAborted);
    m_copyFutureWatcher.setFuture(m_copyFuture);
}

void DataMigrationTask::dryRunFinished()
{
    disconnect(&m_copyFutureWatcher, &QFutureWatcher<bool>::finished, this, &DataMigrationTask::dryRunFinished);
    disconnect(&m_copyFutureWatcher, &QFutureWatcher<bool>::canceled, this, &DataMigrationTask::dryRunAborted);
    if (!m_copyFuture.isValid() || m_copyFuture.resultCount() == 0 || !m_copyFuture.result()) {
        emitFailed(tr("Failed to scan source path."));
        return;
    }
    m_filesToCopy = m_copyOperation.copiedCount();
    // Queued: the copy runs on a pool thread, the count and the status stay on this one.
    connect(&m_copyOperation, &FS::copy::fileCopied, this, &DataMigrationTask::fileCopied);
    m_copyFuture = QtConcurrent::run(QThreadPool::globalInstance(), [this] { return m_copyOperation(QString(), false); });
    connect(&m_copyFutureWatcher, &QFutureWatcher<bool>::finished, this, &DataMigrationTask::copyFinished);
    connect(&m_copyFutureWatcher, &QFutureWatcher<bool>::canceled, this, &DataMigrationTask::copyAborted);
    m_copyFutureWatcher.setFuture(m_copyFuture);
}

void DataMigrationTask::dryRunAborted()
{
    emitAborted();
}

void DataMigrationTask::fileCopied(const QString& relativeName)
{
    ++m_filesCopied;
    setProgress(m_filesCopied, m_filesToCopy);
    setStatus(tr("Copying %1…").arg(shortened(relativeName)));
}

void DataMigrationTask::copyFinished()
{
    disconnect(&m_copyFutureWatcher, &QFutureWatcher<bool>::finished, this, &DataMigrationTask::copyFinished);
    disconnect(&m_copyFutureWatcher, &QFutureWatcher<bool>::canceled, this, &DataMigrationTask::copyAborted);
    if (m_copyFuture.resultCount() > 0 && m_copyFuture.result()) {
        emitSucceeded();
        return;
    }
    undoCopy();
    emitFailed(tr("Some paths could not be copied!"));
}

void DataMigrationTask::copyAborted()
{
    undoCopy();
    emitAborted();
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
