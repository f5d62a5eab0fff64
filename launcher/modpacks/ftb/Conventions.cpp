/*
 * Holds two rules that the FTB install code shares: a table that turns loader names into loader
 * types, and the replacement of the default icon key.
 */
#include "modpacks/ftb/Conventions.h"

namespace FTB {

namespace {

struct LoaderName {
    const char* name;
    ModLoaderType::Value type;
};

// Each name is listed once, so the order does not affect the lookup.
constexpr LoaderName loaderNames[] = {
    {"neoforge", ModLoaderType::NeoForge},     {"forge", ModLoaderType::Forge},
    {"liteloader", ModLoaderType::LiteLoader}, {"fabric", ModLoaderType::Fabric},
    {"quilt", ModLoaderType::Quilt},           {"babric", ModLoaderType::Babric},
    {"bta-babric", ModLoaderType::BTA},        {"legacy-fabric", ModLoaderType::LegacyFabric},
    {"ornithe", ModLoaderType::Ornithe},       {"rift", ModLoaderType::Rift},
    {"datapack", ModLoaderType::DataPack},
};

}  // namespace

std::optional<ModLoaderType> loaderOfName(const QString& name)
{
    // Compares exactly: "forge" is found, while "Forge" or an empty name falls through to nullopt.
    for (const LoaderName& entry : loaderNames) {
        if (name == QLatin1String(entry.name))
            return ModLoaderType(entry.type);
    }
    return std::nullopt;
}

QString iconKeyFor(const QString& chosen)
{
    return chosen == QLatin1String("default") ? QStringLiteral("ftb_logo") : chosen;
}

}  // namespace FTB
