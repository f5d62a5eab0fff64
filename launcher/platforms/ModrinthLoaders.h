#pragma once

#include <QString>

#include <optional>

#include "components/ModLoaderType.h"

// Modrinth's names of the mod loaders, one per loader, in both directions.
namespace Modrinth {

// Empty for a value outside the loader table.
QString loaderName(ModLoaderType loader);
// Case-sensitive; nothing for a name Modrinth uses for no known loader.
std::optional<ModLoaderType> loaderFromName(const QString& name);

}  // namespace Modrinth
