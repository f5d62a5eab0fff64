#pragma once

#include "versionfiles/VersionFile.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QString>

// Component version files on disk.
namespace ProfileUtils {

// Never null: a file that cannot be opened, parsed or read gives a version file named after the file that
// carries the reason as an error problem.
VersionFile::Ptr parseJsonFile(const QFileInfo& fileInfo, bool requireOrder);
// Writes the document indented, replacing the file only when the whole of it was written. The folder must
// exist.
bool saveJsonFile(const QJsonDocument& document, const QString& filename);
// Drops the LWJGL libraries, keeping the others in order.
void removeLwjglFromPatch(VersionFile::Ptr file);

}  // namespace ProfileUtils
