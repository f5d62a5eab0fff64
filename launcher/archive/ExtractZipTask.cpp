#include "archive/ExtractZipTask.h"

#include "archive/Extraction.h"
#include "filesystem/FileOps.h"

namespace TVSZip {

ExtractZipTask::ExtractZipTask(QString input, QDir outputDir, QString subdirectory)
    : Task(true), m_input(std::move(input)), m_outputDir(std::move(outputDir)), m_subdirectory(std::move(subdirectory))
{
}

ExtractZipTask::~ExtractZipTask()
{
    m_job.stop();
    // A run that ended without the task hearing of it counts as cancelled.
    if (isRunning())
        FS::removeFiles(m_written);
}

void ExtractZipTask::executeTask()
{
    m_written.clear();
    m_job.start([this](QPromise<ZipResult>& promise) { return extractZip(promise); });
}

bool ExtractZipTask::abort()
{
    return m_job.cancel();
}

ExtractZipTask::ZipResult ExtractZipTask::extractZip(QPromise<ZipResult>& promise)
{
    const auto warnEmpty = [this] {
        QMetaObject::invokeMethod(
            this, [this] { logWarning(tr("Extracting empty archives seems odd...")); }, Qt::QueuedConnection);
    };
    // The progress total: the regular files, counted without keeping their names.
    qint64 total = 0;
    const auto count = [&total](ArchiveReader::File* file) {
        if (file->isFile())
            ++total;
        return file->skip();
    };
    if (auto counted = m_input.parse(ArchiveReader::WalkCallback(count)); !counted)
        return std::unexpected(counted.error());
    if (total == 0) {
        warnEmpty();
        return {};
    }

    qint64 current = 0;
    ExtractionHooks hooks;
    hooks.wrapWriteErrors = true;
    hooks.empty = warnEmpty;
    hooks.started = [&] {
        m_job.relay().setStatus(QStringLiteral("Extracting files..."));
        m_job.relay().setProgress(current, total);
    };
    hooks.nextEntry = [&]() -> ZipResult {
        if (promise.isCanceled())
            return std::unexpected(QStringLiteral("Cancelled"));
        m_job.relay().setProgress(++current, total);
        return {};
    };
    hooks.unpacking = [this](const QString& name) { m_job.relay().setStatus(QStringLiteral("Unpacking: ") + name); };

    auto extracted = extractEntries(m_input, m_subdirectory, m_outputDir.absolutePath(), hooks);
    if (!extracted)
        return std::unexpected(extracted.error());
    m_written = *extracted;
    return {};
}

void ExtractZipTask::finish()
{
    // A cancel may come after the last entry: what that run wrote goes too.
    if (m_job.isCanceled()) {
        FS::removeFiles(m_written);
        m_written.clear();
        emitAborted();
        return;
    }
    const ZipResult result = m_job.result();
    if (!result) {
        emitFailed(result.error());
        return;
    }
    emitSucceeded();
}

}  // namespace TVSZip
