#pragma once

#include <QString>

#include <sys/stat.h>
#include <expected>
#include <system_error>

// What the file system says of one path, and the small changes made to a single entry.
namespace FS::Platform {

// The status of what the path leads to, links followed.
std::expected<struct stat, std::error_code> fileStatus(const QString& path);
// A symbolic link's own target text, relative or not, as the link holds it; empty for anything else.
QString linkText(const QString& path);
// Sets the entry's access and modification times to the current time.
bool setTimesToNow(const QString& path);
// Creates an empty file that only its owner may read and write; false when something is there already
// or it cannot be made.
bool createPrivateFile(const QString& path);
// Lets only the owner read and write the regular file at path. The mode of the entry itself changes,
// never that of what a link leads to; fails with what the entry is instead (a link, a folder, something
// else) or the system's reason.
std::expected<void, QString> restrictToOwner(const QString& path);

}  // namespace FS::Platform
