#include "archive/ExtractZipTask.h"

#include "archive/Extraction.h"
#include "filesystem/FileOps.h"

#include <QThreadPool>
#include <QtConcurrent>

namespace TVSZip {

ExtractZipTask::ExtractZipTask(QString input, QDir outputDir, QString subdirectory)
    : Task(true), m_input(std::move(input)), m_outputDir(std::move(outputDir)), m_subdirectory(std::move(subdirectory))
{
    connect(&m_zipWatcher, &QFutureWatcher<ZipResult>::finished, this, &ExtractZipTask::finish);
}

ExtractZipTask::~ExtractZipTask()
{
    if (!m_zipFuture.isFinished()) {
        m_zipFuture.cancel();
        m_zipFuture.waitForFinished();
    }
    // A run that ended without the task hearing of it counts as cancelled.
    if (isRunning())
        FS::removeFiles(m_written);
}

void ExtractZipTask::executeTask()
{
    m_written.clear();
    m_zipFuture = QtConcurrent::run(QThreadPool::globalInstance(), [this](QPromise<ZipResult>& promise) { extractZip(promise); });
    m_zipWatcher.setFuture(m_zipFuture);
}

bool ExtractZipTask::abort()
{
    if (!m_zipFuture.isRunning())
        return false;
    m_zipFuture.cancel();
    return true;
}

void ExtractZipTask::onTaskThread(std::function<void()> call)
{
    QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
}

void ExtractZipTask::extractZip(QPromise<ZipResult>& promise)
{
    qint64 total = 0;
    qint64 current = 0;
    ExtractionHooks hooks;
    hooks.wrapWriteErrors = true;
    hooks.empty = [this] { onTaskThread([this] { logWarning(tr("Extracting empty archives seems odd...")); }); };
    hooks.started = [&](qsizetype files) {
        total = files;
        onTaskThread([this, total] {
            setStatus(QStringLiteral("Extracting files..."));
            setProgress(0, total);
        });
    };
    hooks.nextEntry = [&]() -> ZipResult {
        if (promise.isCanceled())
            return std::unexpected(QStringLiteral("Cancelled"));
        onTaskThread([this, progress = ++current, total] { setProgress(progress, total); });
        return {};
    };
    hooks.unpacking = [this](const QString& name) { onTaskThread([this, name] { setStatus(QStringLiteral("Unpacking: ") + name); }); };

    auto extracted = extractEntries(m_input, m_subdirectory, m_outputDir.absolutePath(), hooks);
    if (!extracted) {
        promise.addResult(ZipResult(std::unexpected(extracted.error())));
        return;
    }
    m_written = *extracted;
    promise.addResult(ZipResult());
}

void ExtractZipTask::finish()
{
    // A cancel may come after the last entry: what that run wrote goes too.
    if (m_zipFuture.isCanceled()) {
        FS::removeFiles(m_written);
        m_written.clear();
        emitAborted();
        return;
    }
    const ZipResult result = m_zipFuture.result();
    if (!result) {
        emitFailed(result.error());
        return;
    }
    emitSucceeded();
}

}  // namespace TVSZip
