#pragma once

#include <QImage>
#include <QRegularExpression>
#include <QString>

#include "resources/Resource.h"

class Mod;
class QFileInfo;

// Reading what a mod file declares about itself. The readers never fail outright: what cannot be read
// gives empty details, and the mod shows its file name. Every function may run on any thread.
namespace ModUtils {

// The largest metadata entry read from an archive, and the largest icon.
constexpr qsizetype MetadataReadLimit = 4 * 1024 * 1024;
constexpr qsizetype IconReadLimit = 8 * 1024 * 1024;

// A carriage return with a line feed, a line feed, or a carriage return.
extern const QRegularExpression s_newlineRegex;

// Reads the mod's file by its kind and stores what it finds in the mod; true when details were stored.
bool process(Mod& mod);
// The walk over a mod archive's entries that finds its metadata file and decides which one counts.
bool processZIP(Mod& mod);
// Whether the file is a mod: it declares an id.
bool validate(const QFileInfo& file);

// The icon inside a mod archive, or a null image; a failure is logged.
QImage loadIconFile(ResourceType type, const QString& filePath, const QString& iconPath);

}  // namespace ModUtils
