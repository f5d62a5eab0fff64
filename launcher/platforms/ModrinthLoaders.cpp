/*
 * Translates between loader values and Modrinth's names by scanning one constant table, so a row
 * added there serves both functions at once. A loader or name without a row is no error: the
 * caller gets an empty string or nullopt.
 */
#include "platforms/ModrinthLoaders.h"

#include <array>
#include <utility>

namespace Modrinth {

namespace {
// No value and no name occurs twice, so the first match in either scan is the only one.
const std::array<std::pair<ModLoaderType::Value, const char*>, 11> g_loaderNames = {{
    {ModLoaderType::NeoForge, "neoforge"},
    {ModLoaderType::Forge, "forge"},
    {ModLoaderType::LiteLoader, "liteloader"},
    {ModLoaderType::Fabric, "fabric"},
    {ModLoaderType::Quilt, "quilt"},
    {ModLoaderType::Babric, "babric"},
    {ModLoaderType::BTA, "bta-babric"},
    {ModLoaderType::LegacyFabric, "legacy-fabric"},
    {ModLoaderType::Ornithe, "ornithe"},
    {ModLoaderType::Rift, "rift"},
    {ModLoaderType::DataPack, "datapack"},
}};
}  // namespace

QString loaderName(ModLoaderType loader)
{
    for (const auto& [value, name] : g_loaderNames) {
        if (ModLoaderType(value) == loader)
            return QString::fromLatin1(name);
    }
    return {};
}

std::optional<ModLoaderType> loaderFromName(const QString& name)
{
    for (const auto& [value, loaderName] : g_loaderNames) {
        if (name == QLatin1String(loaderName))
            return ModLoaderType(value);
    }
    return std::nullopt;
}

}  // namespace Modrinth
