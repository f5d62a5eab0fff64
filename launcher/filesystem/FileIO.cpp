/*
 * Reads, replaces and extends whole files, returning failures as text that names the path and the
 * cause. The three writing functions first create the parent folder. After that write() and
 * appendSafe() share writeAtomically, which replaces the target at commit, while append() adds to
 * the existing file directly. appendSafe() gets the old contents through read().
 */
#include "filesystem/FileIO.h"

#include "filesystem/PSaveFile.h"
#include "filesystem/platform/FileData.h"
#include "filesystem/platform/FileStatus.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace FS {

namespace {

std::expected<void, QString> ensureExists(const QDir& folder)
{
    const QString absolutePath = folder.absolutePath();
    if (QDir().mkpath(absolutePath))
        return {};
    return std::unexpected(QStringLiteral("Unable to create folder %1 (%2)").arg(folder.dirName(), absolutePath));
}

std::expected<void, QString> ensureParentExists(const QString& path)
{
    // dir() is the folder that contains the path, even when the path itself names a folder, so the
    // last part is never created as one.
    return ensureExists(QFileInfo(path).dir());
}

std::expected<void, QString> writeAtomically(const QString& path, const QByteArray& data)
{
    PSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return std::unexpected(QStringLiteral("Couldn't open %1 for writing: %2").arg(path, file.errorString()));
    // A short write counts as a failure too. Returning here skips commit(), the step that replaces
    // the target.
    if (file.write(data) != data.size())
        return std::unexpected(QStringLiteral("Error writing data to %1: %2").arg(path, file.errorString()));
    if (!file.commit())
        return std::unexpected(QStringLiteral("Error while committing data to %1: %2").arg(path, file.errorString()));
    return {};
}

}  // namespace

std::expected<QByteArray, QString> read(const QString& path)
{
    auto data = Platform::readWholeFile(path);
    if (data)
        return std::move(*data);
    // The system's message is in the locale's encoding, so it is decoded as such and not as UTF-8.
    const QString reason = QString::fromLocal8Bit(data.error().error.message());
    // atOpen tells a file that could not be opened from one that failed while being read; only the
    // wording differs.
    if (data.error().atOpen)
        return std::unexpected(QStringLiteral("Unable to open %1 for reading: %2").arg(path, reason));
    return std::unexpected(QStringLiteral("Error reading data from %1: %2").arg(path, reason));
}

std::expected<void, QString> write(const QString& path, const QByteArray& data)
{
    if (auto folder = ensureParentExists(path); !folder)
        return folder;
    return writeAtomically(path, data);
}

std::expected<void, QString> append(const QString& path, const QByteArray& data)
{
    if (auto folder = ensureParentExists(path); !folder)
        return folder;
    QFile file(path);
    // Append mode creates a missing file and puts the data after what is there. A write that fails
    // midway can leave part of the data at the end, which appendSafe() avoids by replacing the
    // file as a whole.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return std::unexpected(QStringLiteral("Couldn't open %1 for writing: %2").arg(path, file.errorString()));
    if (file.write(data) != data.size())
        return std::unexpected(QStringLiteral("Error writing data to %1: %2").arg(path, file.errorString()));
    return {};
}

std::expected<void, QString> appendSafe(const QString& path, const QByteArray& data)
{
    if (auto folder = ensureParentExists(path); !folder)
        return folder;
    // Stays empty when the file does not exist, so the new file then holds data alone.
    QByteArray contents;
    // Going on after a failed read of an existing file would replace its contents by data alone.
    if (QFileInfo::exists(path)) {
        auto current = read(path);
        if (!current)
            return std::unexpected(current.error());
        contents = std::move(*current);
    }
    // The whole file is held in memory and written anew: adding 4 bytes to a file of 10 writes 14.
    // The cost grows with the file, not with the data added.
    contents.append(data);
    return writeAtomically(path, contents);
}

bool updateTimestamp(const QString& path)
{
    return Platform::setTimesToNow(path);
}

}  // namespace FS
