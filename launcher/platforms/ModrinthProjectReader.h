#pragma once

#include <QJsonObject>
#include <QString>

#include <expected>

#include "platforms/IndexedPack.h"
#include "platforms/ResourceType.h"

namespace Modrinth::Parse {

// Fills the record in place from one Modrinth project object (a project answer, a search hit or a batch
// entry), extra data included. On failure the fields written before it keep their new values.
std::expected<void, QString> loadIndexedPack(ModPlatform::IndexedPack& pack, const QJsonObject& obj);

// The project type Modrinth's search knows the kind by; empty, with a warning, for a kind it has none for.
QString resourceTypeParameter(ModPlatform::ResourceType type);

}  // namespace Modrinth::Parse
