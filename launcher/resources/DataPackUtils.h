#pragma once

#include <QByteArray>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <utility>

#include "resources/PackFiles.h"
#include "resources/Resource.h"

class DataPack;

// Reads what a data pack or resource pack declares about itself in "pack.mcmeta" and its "pack.png".
// Failures are logged and give the reason, an empty text or a null picture.
namespace DataPackUtils {

// "pack.mcmeta" of an archive or folder pack into the record.
PackFiles::ReadResult process(DataPack& pack);
PackFiles::ReadResult processZIP(DataPack& pack);
PackFiles::ReadResult processFolder(DataPack& pack);
// Parses "pack.mcmeta" (bytes after the first JSON value are ignored) into the record; done once it
// holds a "pack" object, whatever that declares.
PackFiles::ReadResult processMCMeta(DataPack& pack, QByteArray&& data);

// A format range end: a number N gives (N, 0), an array (major, minor); anything else (0, 0).
std::pair<int, int> parseVersion(const QJsonValue& value);

// The rich text of a text component, given the strikethrough and underline inherited from its parent.
// Texts are escaped and link targets attribute-escaped: descriptions come from strangers.
QString processComponent(const QJsonValue& value, bool strikethrough = false, bool underline = false);
QString processComponent(const QJsonArray& value, bool strikethrough = false, bool underline = false);
QString processComponent(const QJsonObject& value, bool strikethrough = false, bool underline = false);
// The style attribute of one component object: colour, weight and slant; empty when it sets none.
QString buildStyle(const QJsonObject& value);

// The pack's picture at its own size; a null image when there is none. Touches no record, so it may run
// on any thread (an image, not a pixmap, for that reason).
QImage processPackPNG(ResourceType type, const QString& path);

// Whether the file or folder holds a "pack.mcmeta" that declares a format. The two accept the same packs.
bool validate(QFileInfo file);
bool validateResourcePack(QFileInfo file);

}  // namespace DataPackUtils
