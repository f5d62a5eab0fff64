#pragma once

#include "archive/ArchiveWriter.h"

#include <QFileInfo>
#include <QList>
#include <QSet>
#include <QString>

#include <expected>
#include <functional>

// Filling an open zip archive from folders on disk and from other archives.
namespace TVSZip {

using FileFilter = std::function<bool(const QFileInfo&)>;
using EntryNameFilter = std::function<bool(const QString&)>;

// Appends the files below subDir (rootDir itself when empty): first those of every sub-folder,
// hidden ones included, then the folder's own files that are not hidden, leaving out those for
// which excludeFilter is true. A link back to a folder the walk is already in is not walked again.
// False when rootDir or the folder to walk does not exist.
bool collectFileListRecursively(const QString& rootDir,
                                const QString& subDir,
                                QList<QFileInfo>* files,
                                const FileFilter& excludeFilter = {});

// Adds the files, each named by its path relative to dir; stops at the first error.
std::expected<void, QString> compressDirFiles(ArchiveWriter& archive, const QString& dir, const QList<QFileInfo>& files);

// Copies the entries of the archive from into the open archive, except names already in contained
// and names that filter rejects (false); the names copied join contained.
std::expected<void, QString> mergeZipFiles(ArchiveWriter& into,
                                           const QFileInfo& from,
                                           QSet<QString>& contained,
                                           const EntryNameFilter& filter = {});

// Removes an archive that a failed run left behind; a folder at that path is never touched.
void discardArchive(const QString& path);

}  // namespace TVSZip
