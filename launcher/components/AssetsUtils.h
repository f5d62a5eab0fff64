#pragma once

#include <QDir>
#include <QString>

#include "components/AssetsIndex.h"

// The shared asset store of the data directory: "assets/indexes/<id>.json", the objects below
// "assets/objects/", and for old game versions the by-name copies below "assets/virtual/<id>" or in an
// instance's resources folder. Paths are relative to the working directory, the data directory.
namespace AssetsUtils {

// "ResourceURLOverride" when it is set, else the build's game resource server; ends in "/".
QString resourceBaseUrl();

// Whether the index id may name files of the store: not empty, not "." or "..", and without "/" or "\".
bool isValidIndexId(const QString& id);

// Reads the index file at path into index (its id set to id). False, and logged, when the file cannot
// be read or parsed, or when an entry would lead outside the store: every hash must be 40 hexadecimal
// digits, and no asset name may be absolute, hold a backslash or climb with "..".
bool loadAssetsIndexJson(const QString& id, const QString& path, AssetsIndex& index);

// The folder the game gets as its assets folder: resources for an index that maps to the resources
// folder, else "assets/virtual/<id>" (also when the index cannot be read).
QDir getAssetsDir(const QString& id, const QString& resources);

// Copies the stored objects of a virtual or resource-mapped index to their names in its folder, leaving
// files that exist alone. False when the index is missing or unreadable or a copy failed; an index of
// neither kind needs nothing and gives true.
bool reconstructAssets(const QString& id, const QString& resources);

}  // namespace AssetsUtils
