/*
 * Deletes, trashes, moves and overlays files and folders, logging failures or returning them as
 * text. Deleting a path goes through one helper that cleans the path first, so a link is removed
 * and not what it points to. Moving tries a rename first; when that fails, a link is made anew at
 * the destination, while anything else is copied and its source deleted after a complete copy. A
 * failed copy is undone from the list of paths the copier created.
 */
#include "filesystem/FileOps.h"

#include "filesystem/Copy.h"
#include "filesystem/Paths.h"
#include "filesystem/StdPath.h"
#include "filesystem/platform/SystemInfo.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace fs = std::filesystem;

namespace FS {

namespace {

// "link/" or "link/." would make the system resolve the link and remove what it points to.
fs::path removalPath(const QString& path)
{
    // cleanPath drops trailing slashes and dots, so "mods/link/." becomes "mods/link", which names
    // the link itself.
    return toStdPath(QDir::cleanPath(path));
}

std::error_code removeAll(const QString& path)
{
    std::error_code error;
    fs::remove_all(removalPath(path), error);
    return error;
}

// Takes back what a failed copy made, newest first; folders only when they are empty again.
void removeCreated(const QStringList& created)
{
    // A folder is made before what goes into it, so walking backwards empties folders before they
    // are tried. remove refuses a folder that still holds something else.
    for (auto it = created.crbegin(); it != created.crend(); ++it) {
        std::error_code error;
        fs::remove(toStdPath(*it), error);
        if (error)
            qWarning() << "Could not take back" << *it << ":" << errorText(error);
    }
}

void logMoveFailure(const QString& source, const QString& destination, const std::error_code& renameError)
{
    qDebug() << "Move of" << source << "to" << destination << "failed!";
    qWarning() << "Failed to move file:" << errorText(renameError) << renameError.value();
}

bool moveLink(const QString& source, const QString& destination, const std::error_code& renameError)
{
    std::error_code error;
    // The target text is carried over unchanged, so a relative link is resolved from its new
    // folder afterwards. If something already exists at the destination, create_symlink fails and
    // the source link stays.
    const auto target = fs::read_symlink(removalPath(source), error);
    if (!error)
        fs::create_symlink(target, removalPath(destination), error);
    if (!error)
        return deletePath(source);
    qDebug() << "Link" << source << "could not be made at" << destination << ":" << errorText(error);
    logMoveFailure(source, destination, renameError);
    return false;
}

}  // namespace

bool deletePath(const QString& path)
{
    const auto error = removeAll(path);
    if (error) {
        qWarning() << "Failed to remove files:" << errorText(error) << "at" << path;
        return false;
    }
    return true;
}

std::expected<void, QString> deleteRecursively(const QString& path)
{
    const auto error = removeAll(path);
    if (error)
        return std::unexpected(QStringLiteral("Unable to recursively delete path ") + path + QStringLiteral(": ") + errorText(error));
    return {};
}

bool deleteContents(const QString& path)
{
    const auto folder = removalPath(path);
    std::error_code error;
    // symlink_status looks at the entry itself, so a link to a folder is refused below as a
    // non-directory.
    const auto status = fs::symlink_status(folder, error);
    if (!fs::exists(status))
        return true;
    if (!fs::is_directory(status)) {
        qWarning() << "Attempted to delete contents of non-directory path:" << path;
        return false;
    }

    bool allRemoved = true;
    fs::directory_iterator it(folder, error);
    if (error) {
        qWarning() << "Could not list" << path << ":" << errorText(error);
        return false;
    }
    // increment reports through error where ++ would throw. On failure the iterator becomes the
    // end, so the loop stops, and the check after it tells a broken listing from a finished one.
    for (const auto end = fs::directory_iterator(); it != end; it.increment(error)) {
        // A separate code for the removal keeps one stubborn entry from passing as a listing
        // error; the loop goes on to the next entry.
        std::error_code removeError;
        fs::remove_all(it->path(), removeError);
        if (removeError) {
            qWarning() << "Could not delete directory entry " << QDir(fromStdPath(it->path())) << ": " << errorText(removeError);
            allRemoved = false;
        }
    }
    if (error) {
        qWarning() << "Could not list" << path << ":" << errorText(error);
        return false;
    }
    return allRemoved;
}

bool removeFiles(const QStringList& files)
{
    // Counting visits the whole list, where a test such as all_of would stop at the first failure.
    // A file that does not exist counts as a failure; an empty list gives true.
    return std::count_if(files.begin(), files.end(), [](const QString& file) { return !QFile::remove(file); }) == 0;
}

bool trashAvailable()
{
    return !Platform::isWindowsServer();
}

bool trash(const QString& path, QString* pathInTrash)
{
    if (!trashAvailable())
        return false;
    return Platform::moveToTrash(path, pathInTrash);
}

bool move(const QString& source, const QString& destination)
{
    // The result is not checked here: without the folder the rename fails as well.
    ensureFilePathExists(destination);
    std::error_code renameError;
    fs::rename(removalPath(source), removalPath(destination), renameError);
    if (!renameError)
        return true;

    // A link moves as a link: copying would walk into what it points to.
    if (QFileInfo(source).isSymLink())
        return moveLink(source, destination, renameError);

    FS::copy copier(source, destination);
    // Empty folders and links to folders belong to what is moved, since the source goes away.
    copier.setIncludeFolders(true);
    if (copier()) {
        if (deletePath(source))
            return true;
        // The destination is complete and the source partly gone: keep the copy.
        qDebug() << "Deletion of" << source << "failed!";
    } else {
        qDebug() << "Copy of" << source << "to" << destination << "failed!";
        qWarning() << "Could not copy" << copier.failedPaths();
        removeCreated(copier.createdPaths());
    }
    // Reached when the copy failed or when the source could not be deleted after it; the rename's
    // error is logged because it is what led to copying.
    logMoveFailure(source, destination, renameError);
    return false;
}

bool overrideFolder(const QString& overwrittenPath, const QString& overridePath)
{
    if (!ensureFolderPathExists(overwrittenPath))
        return false;
    // Each replaced file is swapped in whole, so a failure never leaves a truncated one behind.
    FS::copy copier(overridePath, overwrittenPath);
    copier.setIncludeFolders(true);
    copier.setOverwrite(true);
    if (copier())
        return true;
    qCritical() << QStringLiteral("Failed to apply override from %1 to %2").arg(overridePath, overwrittenPath);
    qCritical() << "Reason:"
                << "could not copy" << copier.failedPaths();
    return false;
}

}  // namespace FS
