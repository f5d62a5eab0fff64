#pragma once

#include <QString>
#include <QStringList>

// Paths that come from downloaded or imported files and are meant to stay below a folder of ours.
namespace RelativePath {

// Whether joining the path to a folder stays inside it: false for an empty path, one that starts with a
// separator or a drive ("C:"), and one with a ".." part. Both "/" and "\" count as separators here, so
// a path written on Windows cannot climb out either.
bool staysInside(const QString& path);

// The regular files below the folder, at any depth, as paths relative to it with "/" separators.
// Hidden entries and special files are left out; a link counts as what it points to, and linked
// folders are not entered. Empty when the folder does not exist or is not named. The order is the file system's.
QStringList regularFilesBelow(const QString& folder);

}  // namespace RelativePath
