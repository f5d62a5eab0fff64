/*
 * Packs a list of files into a zip archive on a worker thread. executeTask resets the state and
 * hands exportZip to the pool; that opens m_output, adds the in-memory entries, then the files,
 * and closes it, checking for a cancel before each entry. m_output_opened links the run to
 * discard, which removes the archive once the run has opened it.
 */
#include "archive/ExportToZipTask.h"

#include "archive/ZipContents.h"

namespace TVSZip {

ExportToZipTask::ExportToZipTask(QString outputPath, QDir dir, QList<QFileInfo> files, QString destinationPrefix, bool followSymlinks)
    : PoolTask(true),
      m_output_path(std::move(outputPath)),
      m_output(m_output_path),
      m_dir(std::move(dir)),
      m_files(std::move(files)),
      m_destination_prefix(std::move(destinationPrefix)),
      m_follow_symlinks(followSymlinks)
{
    setAbortable(true);
}

ExportToZipTask::~ExportToZipTask()
{
    // The worker uses this object's members, so it must have ended before they are destroyed; a
    // base class destructor would run too late.
    stopWork();
}

void ExportToZipTask::executeTask()
{
    setStatus(QStringLiteral("Adding files..."));
    setProgress(0, m_files.size());
    m_output_opened = false;
    startWork([this](QPromise<Result>& promise) { return exportZip(promise); });
}

ExportToZipTask::Result ExportToZipTask::exportZip(QPromise<Result>& promise)
{
    if (!m_dir.exists())
        return std::unexpected(tr("Folder doesn't exist"));
    // Every early end closes the archive, so that it can be removed.
    const auto stop = [this](Result result) {
        std::ignore = m_output.close();
        return result;
    };
    if (auto opened = m_output.open(); !opened)
        return stop(std::unexpected(tr("Failed to open output file: %1").arg(opened.error())));
    // Set after the open succeeded: a run that failed earlier must not make discard remove a file
    // it never touched.
    m_output_opened = true;

    for (auto extra = m_extra_files.cbegin(); extra != m_extra_files.cend(); ++extra) {
        if (promise.isCanceled())
            return stop({});
        if (auto added = m_output.addFile(extra.key(), extra.value()); !added)
            return stop(std::unexpected(tr("Could not add %1: %2").arg(extra.key(), added.error())));
    }

    const qint64 total = m_files.size();
    qint64 current = 0;
    for (const QFileInfo& file : m_files) {
        if (promise.isCanceled())
            return stop({});
        const QString relative = m_dir.relativeFilePath(file.absoluteFilePath());
        relay().setStatus(QStringLiteral("Compressing: ") + relative);
        // Counted before the exclusion check, so left-out files still move the progress on to its
        // total.
        relay().setProgress(++current, total);
        if (m_exclude_files.contains(relative))
            continue;
        // Followed, a chain of links leads to the file at its end; a file gone since it was listed
        // is reported by its own path.
        QString path = m_follow_symlinks ? file.canonicalFilePath() : QString();
        if (path.isEmpty())
            path = file.absoluteFilePath();
        // The prefix is joined as it stands and needs its own slash: "x/" and "c/d.txt" give
        // "x/c/d.txt". A followed link keeps its own name here.
        if (auto added = m_output.addFile(path, m_destination_prefix + relative); !added)
            return stop(std::unexpected(tr("Could not read and compress %1: %2").arg(relative, added.error())));
    }

    // A zip's central directory is written on closing, so a failure here fails the whole export.
    if (auto closed = m_output.close(); !closed)
        return std::unexpected(tr("Failed to close output file: %1").arg(closed.error()));
    return {};
}

void ExportToZipTask::discard()
{
    if (m_output_opened)
        discardArchive(m_output_path);
}

}  // namespace TVSZip
