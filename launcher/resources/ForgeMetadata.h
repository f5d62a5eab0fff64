#pragma once

#include <QByteArray>

#include "resources/ModDetails.h"

// The metadata files of Forge's family of loaders.
namespace ModUtils {

// "META-INF/mods.toml" and NeoForge's "META-INF/neoforge.mods.toml"; the version is taken as written.
ModDetails ReadMCModTOML(const QByteArray& contents);
// "mcmod.info" of older Forge mods, in either of its two layouts.
ModDetails ReadMCModInfo(const QByteArray& contents);
// "forgeversion.properties" of the Forge jar itself.
ModDetails ReadForgeInfo(const QByteArray& contents);

}  // namespace ModUtils
