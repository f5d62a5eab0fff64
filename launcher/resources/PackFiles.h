#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <expected>

#include "resources/Resource.h"
#include "resources/ResourceIconCache.h"

// Reading one file at the top of a pack, whether the pack is a zip archive or a folder.
namespace PackFiles {

// Packs declare themselves in small files; anything larger is refused before it is read.
constexpr qsizetype ReadLimit = 4 * 1024 * 1024;

// The file's bytes, or why it could not be read (also for a type that is neither archive nor folder).
std::expected<QByteArray, QString> read(ResourceType type, const QString& packPath, const QString& name);
// Whether the pack holds the folder at its top, in any letter case for an archive.
bool hasFolder(ResourceType type, const QString& packPath, const QString& name);
// The pack's "pack.png", or a null image.
QImage readPicture(ResourceType type, const QString& packPath);
// Starts loading the pack's "pack.png" into the cache, off the GUI thread.
void loadPicture(ResourceIconCache& cache, const Resource& pack);

}  // namespace PackFiles
