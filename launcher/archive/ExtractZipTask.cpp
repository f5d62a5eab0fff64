/*
 * Unpacks an archive on a worker thread by giving extractEntries a set of hooks that report
 * status, filter entries and stop the walk on a cancel. A second walk over the same archive counts
 * the regular files meanwhile and hands the number over through an atomic. The lists of written
 * and left-out paths stay local until the extraction has succeeded; discard then relies on
 * m_written.
 */
#include "archive/ExtractZipTask.h"

#include "archive/Extraction.h"
#include "filesystem/FileOps.h"

#include <atomic>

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
    // Otherwise a failing second run would make discard delete what an earlier run had written.
    m_written.clear();
    m_leftOut.clear();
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
    // A cancel becomes an error because an error is what ends a walk, and it makes extractEntries
    // remove what it wrote.
    const auto cancelled = [&promise]() -> Result {
        if (promise.isCanceled())
            return std::unexpected(QStringLiteral("Cancelled"));
        return {};
    };
    // The progress total, the regular files, is counted beside the extraction rather than before it;
    // steps are reported once it is known.
    std::atomic<qint64> total = -1;
    qint64 current = 0;
    qint64 reported = -1;
    const auto report = [&] {
        // If the count of 10 is first seen at entry 3, the first step sent is 3 of 10. Comparing
        // with reported keeps the started hook from repeating the step nextEntry has just sent.
        if (const qint64 known = total; known >= 0 && reported != current) {
            relay().setProgress(current, known);
            reported = current;
        }
    };
    ExtractionHooks hooks;
    hooks.wrapWriteErrors = true;
    hooks.empty = [this] {
        // The hook runs off the task's own thread, so the warning is queued to it.
        QMetaObject::invokeMethod(
            this, [this] { logWarning(tr("Extracting empty archives seems odd...")); }, Qt::QueuedConnection);
    };
    hooks.started = [&] {
        relay().setStatus(QStringLiteral("Extracting files..."));
        report();
    };
    hooks.nextEntry = [&]() -> Result {
        if (auto go = cancelled(); !go)
            return go;
        ++current;
        report();
        return {};
    };
    QStringList leftOut;
    // An empty std::function throws when called, so the hook is set only when there is a filter.
    if (m_keep) {
        hooks.keep = [&](const QString& below) {
            const bool kept = m_keep(below);
            if (!kept)
                leftOut.append(below);
            return kept;
        };
    }
    hooks.unpacking = [this](const QString& name) { relay().setStatus(QStringLiteral("Unpacking: ") + name); };
    hooks.meanwhile = [&] {
        qint64 files = 0;
        const auto count = [&](ArchiveReader::File* file) -> Result {
            if (file->isFile())
                ++files;
            if (auto go = cancelled(); !go)
                return go;
            return file->skip();
        };
        // The total is published after a complete count; a cancelled or failed one leaves it at
        // -1, and no progress is reported.
        if (ArchiveReader(m_input.getZipName()).parse(ArchiveReader::WalkCallback(count)))
            total = files;
    };

    auto extracted = extractEntries(m_input, m_subdirectory, m_outputDir.absolutePath(), hooks);
    if (!extracted)
        return std::unexpected(extracted.error());
    m_written = *extracted;
    m_leftOut = leftOut;
    // The walk may have ended before the count; an archive without files has no progress.
    if (total > 0)
        report();
    return {};
}

}  // namespace TVSZip
