/*
 * Writes a list of files in rounds so that many can share one sync call. write() cuts the list up,
 * and writeRound() stages its files, syncs them together and then puts them in place. Files can
 * drop out while staging, so the staged list may be shorter than the input, and stagedIndexes
 * leads from one to the other.
 */
#include "filesystem/FileBatch.h"

#include "filesystem/platform/StagedFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>
#include <vector>

namespace FS {

namespace {

// Each staged file stays open until its sync; the usual limit on open files is 1,024.
constexpr qsizetype FilesPerRound = 256;

QString reasonOf(const std::error_code& error)
{
    return QString::fromLocal8Bit(error.message());
}

std::expected<void, QString> ensureFolderOf(const QString& path)
{
    const QString folder = QFileInfo(path).absolutePath();
    // mkpath also returns true when the folder already exists.
    if (QDir().mkpath(folder))
        return {};
    return std::unexpected(QStringLiteral("Unable to create folder %1 (%2)").arg(QDir(folder).dirName(), folder));
}

}  // namespace

QList<std::expected<void, QString>> FileBatch::write(const QList<File>& files)
{
    QList<std::expected<void, QString>> results;
    results.reserve(files.size());
    // 600 files make rounds starting at 0, 256 and 512, the last with 88 files. A round is put in
    // place before the next one is staged.
    for (qsizetype first = 0; first < files.size(); first += FilesPerRound)
        results.append(writeRound(files.mid(first, FilesPerRound)));
    return results;
}

QList<std::expected<void, QString>> FileBatch::writeRound(const QList<File>& files)
{
    QList<std::expected<void, QString>> results;
    std::vector<std::unique_ptr<Platform::StagedFile>> staged;
    QList<int> descriptors;
    // staged, descriptors and stagedIndexes grow together and share positions. If the second of
    // three files fails to stage, stagedIndexes is 0, 2, so sync result 1 belongs to files[2].
    QList<qsizetype> stagedIndexes;
    for (const auto& [path, data] : files) {
        if (auto folder = ensureFolderOf(path); !folder) {
            results.append(std::move(folder));
            continue;
        }
        auto file = std::make_unique<Platform::StagedFile>(QFile::encodeName(path));
        if (const auto error = file->write(data)) {
            results.append(std::unexpected(QStringLiteral("Error writing data to %1: %2").arg(path, reasonOf(error))));
            continue;
        }
        // A provisional success, overwritten below if the sync or the rename fails. Each pass must
        // append exactly one result, or the index taken from results.size() would no longer match
        // files.
        results.append(std::expected<void, QString>());
        descriptors.append(file->fd());
        stagedIndexes.append(results.size() - 1);
        // Keeps the object, and with it the descriptor, alive until the sync and the rename are
        // done.
        staged.push_back(std::move(file));
    }

    const QList<std::error_code> synced = sync(descriptors);
    // sync() can be overridden; should it return fewer results than descriptors, the missing ones
    // read as io_error and those files are not put in place.
    for (qsizetype i = 0; i < qsizetype(staged.size()); ++i) {
        const qsizetype index = stagedIndexes.at(i);
        const QString& path = files.at(index).first;
        // Renamed over its target, a file whose data may not be on the disk could leave an empty file in
        // place of a whole one after a crash.
        std::error_code error = synced.value(i, std::make_error_code(std::errc::io_error));
        if (!error)
            error = staged[size_t(i)]->putInPlace();
        if (error)
            results[index] = std::unexpected(QStringLiteral("Error while committing data to %1: %2").arg(path, reasonOf(error)));
    }
    return results;
}

QList<std::error_code> FileBatch::sync(const QList<int>& descriptors)
{
    return Platform::syncData(descriptors);
}

}  // namespace FS
