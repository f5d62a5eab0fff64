#pragma once

// Least form of the data pack reader: "pack.mcmeta"'s formats and a plain description, enough to tell
// packs apart. The packs work replaces it with the full reader (descriptions as styled rich text).

#include <QByteArray>
#include <QFileInfo>
#include <QJsonValue>

#include <utility>

class DataPack;

namespace DataPackUtils {

// Reads "pack.mcmeta" of an archive or folder pack into the record; false when it cannot be read.
bool process(DataPack& pack);
// Parses "pack.mcmeta" (bytes after the first JSON value are ignored) into the record.
bool processMCMeta(DataPack& pack, QByteArray&& data);
// A format range end: a number N gives (N, 0), an array (major, minor).
std::pair<int, int> parseVersion(const QJsonValue& value);
// The plain text of a text component: strings, numbers, bools, arrays and the "text" and "extra" of objects.
QString processComponent(const QJsonValue& value);

// A pack with a valid "pack.mcmeta" and a "data" folder but no "assets" folder.
bool validate(const QFileInfo& file);
// A pack with a valid "pack.mcmeta" and an "assets" folder.
bool validateResourcePack(const QFileInfo& file);

}  // namespace DataPackUtils
