#pragma once

#include <QString>
#include <QStringList>

#include "platforms/ResourceProvider.h"

// What the system knows about each mod platform. Values outside the enumeration give empty answers.
namespace ModPlatform::ProviderCapabilities {

// Machine name, as in metadata files: "modrinth" or "curseforge"; null for any other value.
const char* name(ResourceProvider provider);
// Display name, not translated: "Modrinth" or "CurseForge"; empty for any other value.
QString readableName(ResourceProvider provider);
// Names of the hash algorithms the platform knows, most preferred first.
QStringList hashType(ResourceProvider provider);

}  // namespace ModPlatform::ProviderCapabilities
