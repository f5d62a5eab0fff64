#pragma once

#include <QByteArray>

#include "resources/ModDetails.h"

class Mod;

// The metadata files of Fabric, Quilt and LiteLoader mods. The loader is set even when the file
// cannot be read.
namespace ModUtils {

// "fabric.mod.json".
ModDetails ReadFabricModInfo(const QByteArray& contents);
// "quilt.mod.json" of schema 1; a failure is logged and keeps what was read before it.
ModDetails ReadQuiltModInfo(const QByteArray& contents);
// "litemod.json".
ModDetails ReadLiteModInfo(const QByteArray& contents);
// Reads "litemod.json" from the mod's own archive into the mod; false, the mod unchanged, without it.
bool processLitemod(Mod& mod);

}  // namespace ModUtils
