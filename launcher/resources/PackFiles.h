#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <expected>
#include <functional>

#include "resources/Resource.h"

// Reading one file at the top of a pack, whether the pack is a zip archive or a folder. Packs come from
// strangers: every read has a size limit, and pictures are decoded under an allocation limit.
namespace PackFiles {

// "pack.mcmeta" and "pack.txt".
constexpr qsizetype TextLimit = 1024 * 1024;
// "pack.png".
constexpr qsizetype PictureLimit = 4 * 1024 * 1024;

// The file's bytes, or why it could not be read: missing, larger than the limit, unreadable, or a pack
// that is neither archive nor folder.
std::expected<QByteArray, QString> read(ResourceType type, const QString& packPath, const QString& name, qsizetype limit);
// Whether the pack holds the folder at its top, in any letter case for an archive.
bool hasFolder(ResourceType type, const QString& packPath, const QString& name);
// The pack's "pack.png", the format told by its data; a null image when it is missing, too large or no
// picture, after the warning "<owner> <path> does not have a valid pack.png". A pack that is neither
// archive nor folder gets the type warning instead.
QImage readPicture(ResourceType type, const QString& packPath, const char* owner, const char* typeWarning);

// The reader of the pack's type; for a type that is neither archive nor folder, the warning and false.
bool readByType(ResourceType type,
                const std::function<bool()>& readArchive,
                const std::function<bool()>& readFolder,
                const char* typeWarning);

// Reading a pack into its record: nothing, or why the pack is none of its kind (translated), for the
// list to show.
using ReadResult = std::expected<void, QString>;
ReadResult readByType(ResourceType type,
                      const std::function<ReadResult()>& readArchive,
                      const std::function<ReadResult()>& readFolder,
                      const char* typeWarning);

}  // namespace PackFiles
