#pragma once

#include <QString>

// Facts about the running system that decide what the file operations may do.
namespace FS::Platform {

// The trash is not used on Windows server editions; Linux has none.
bool isWindowsServer();

// Moves the path into the user's trash (the freedesktop trash under XDG_DATA_HOME, or the
// volume's own trash folder).
bool moveToTrash(const QString& path, QString* pathInTrash);

}  // namespace FS::Platform
