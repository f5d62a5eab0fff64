#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <expected>

#include "platforms/IndexedPack.h"
#include "platforms/IndexedVersion.h"

namespace FlameMod {

// One CurseForge file object as a file record. "gameVersions" mixes game versions (with a dot), the
// sides "Client" and "Server", loader names and Java versions; a "downloadUrl" of null (a file its
// author keeps off third-party launchers) gives an empty address. With loadChangelog the changelog is
// fetched before returning, which waits for the network. The error is the text of the first member
// missing or of the wrong type.
std::expected<ModPlatform::IndexedVersion, QString> loadIndexedPackVersion(const QJsonObject& obj, bool loadChangelog = false);

// Every file object of the array, newest first, as the project's version list. The first file that
// does not read fails the whole list and leaves the project as it was. An array handed over alone lets
// go of each object once read, so that it shrinks while the list grows.
std::expected<void, QString> loadIndexedPackVersions(ModPlatform::IndexedPack& pack, QJsonArray files);

}  // namespace FlameMod
