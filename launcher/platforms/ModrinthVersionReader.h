#pragma once

#include <QJsonObject>
#include <QString>

#include <expected>

#include "platforms/IndexedVersion.h"

namespace Modrinth {

// One Modrinth version object as a file record. It chooses the first file (the last one excepted) whose
// name contains preferredFileName or that is primary, else the last file; and the preferredHashType
// digest of that file, else the first Modrinth offers. A version without game versions, without files
// or whose chosen file has no address gives a default record (invalid fileId). The error is the text
// of the first member missing or of the wrong type.
std::expected<ModPlatform::IndexedVersion, QString> loadIndexedPackVersion(const QJsonObject& obj,
                                                                           const QString& preferredHashType,
                                                                           const QString& preferredFileName);

}  // namespace Modrinth
