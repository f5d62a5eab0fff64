#pragma once

#include <QJsonObject>
#include <QString>

#include <expected>

#include "platforms/IndexedPack.h"

namespace Flame::Parse {

// Fills the record in place from one CurseForge project object (a project answer's "data", a search
// entry or a batch entry). The long description comes with a request of its own, so the record counts
// as having its extra data only when it already holds one. On failure the fields written before it keep
// their new values.
std::expected<void, QString> loadIndexedPack(ModPlatform::IndexedPack& pack, const QJsonObject& obj);

}  // namespace Flame::Parse
