#include "archive/ExtractZipTask.h"

#include "archive/Extraction.h"
#include "filesystem/FileOps.h"

namespace TVSZip {

ExtractZipTask::ExtractZipTask(QString input, QDir outputDir, QString subdirectory)
    : PoolTask(true), m_input(std::move(input)), m_outputDir(std::move(outputDir)), m_subdirectory(std::move(subdirectory))
{
}

ExtractZipTask::~ExtractZipTask()
{
    stopWork();
}

void ExtractZipTask::executeTask()
{
    m_written.clear();
    startWork([this](QPromise<Result>& promise) { return extractZip(promise); });
}

// A cancel may come after the last entry: what that run wrote goes too.
void ExtractZipTask::discard()
{
    FS::removeFiles(m_written);
    m_written.clear();
}

ExtractZipTask::Result ExtractZipTask::extractZip(QPromise<Result>& promise)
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
        relay().setStatus(QStringLiteral("Extracting files..."));
        relay().setProgress(current, total);
    };
    hooks.nextEntry = [&]() -> Result {
        if (promise.isCanceled())
            return std::unexpected(QStringLiteral("Cancelled"));
        relay().setProgress(++current, total);
        return {};
    };
    hooks.unpacking = [this](const QString& name) { relay().setStatus(QStringLiteral("Unpacking: ") + name); };

    auto extracted = extractEntries(m_input, m_subdirectory, m_outputDir.absolutePath(), hooks);
    if (!extracted)
        return std::unexpected(extracted.error());
    m_written = *extracted;
    return {};
}

}  // namespace TVSZip
