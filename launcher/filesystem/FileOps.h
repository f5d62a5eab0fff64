#pragma once

#include <QString>
#include <QStringList>

#include <expected>

// Removing, trashing, moving and overlaying files. A symbolic link is always removed or moved as a
// link: nothing here follows one into its target.
namespace FS {

// True when nothing is left at the path (a missing path counts).
bool deletePath(const QString& path);
std::expected<void, QString> deleteRecursively(const QString& path);
// Removes every entry of the folder and keeps the folder; a link to a folder is not a folder here.
bool deleteContents(const QString& path);
// Tries every file; true when all were removed.
bool removeFiles(const QStringList& files);
// Whether this system keeps a trash at all (Windows server editions do not use one). When it does, a
// failed trash is a failure, not a reason to delete.
bool trashAvailable();
// Moves the path to the user's trash; pathInTrash receives where it went.
bool trash(const QString& path, QString* pathInTrash = nullptr);
// Renames, or copies and then deletes the source. A failed copy takes back what it copied.
bool move(const QString& source, const QString& destination);
// Copies the override folder's contents over the folder, replacing files of the same path.
bool overrideFolder(const QString& overwrittenPath, const QString& overridePath);

}  // namespace FS
