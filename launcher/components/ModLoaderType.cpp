/*
 * Answers the properties of a mod loader from one table. Each accessor looks its type up with
 * find() and gives an empty name or no value for a type without an entry. The table's order is
 * also the order all() returns, so a new loader belongs at the place of its value, and the array
 * size grows with it.
 */
#include "components/ModLoaderType.h"

#include <array>

namespace {

struct ModLoaderInfo {
    QString displayName;
    std::optional<QString> icon;
    std::optional<QString> componentId;
    std::optional<Version> minGameVersion;
};

struct Entry {
    ModLoaderType type;
    ModLoaderInfo info;
};

// Built on the first call and kept until the program ends, so the pointers find() returns stay
// valid. Empty braces stand for no value: Babric has no icon, no component and no oldest game
// version, so its componentId() is empty and PackProfile::getModLoaders() passes over it.
const std::array<Entry, 11>& table()
{
    static const std::array<Entry, 11> entries = {{
        {ModLoaderType::NeoForge, {"NeoForge", "neoforged", "net.neoforged", std::nullopt}},
        {ModLoaderType::Forge, {"Forge", "forge", "net.minecraftforge", std::nullopt}},
        {ModLoaderType::LiteLoader, {"LiteLoader", "liteloader", "com.mumfrey.liteloader", std::nullopt}},
        {ModLoaderType::Fabric, {"Fabric", "fabricmc", "net.fabricmc.fabric-loader", Version("1.14")}},
        {ModLoaderType::Quilt, {"Quilt", "quiltmc", "org.quiltmc.quilt-loader", Version("1.14")}},
        {ModLoaderType::Babric, {"Babric", {}, {}, {}}},
        {ModLoaderType::BTA, {"BTA (Babric)", {}, {}, {}}},
        {ModLoaderType::LegacyFabric, {"Legacy Fabric", {}, {}, {}}},
        {ModLoaderType::Ornithe, {"Ornithe", {}, {}, {}}},
        {ModLoaderType::Rift, {"Rift", {}, {}, {}}},
        {ModLoaderType::DataPack, {"Data Pack", {}, {}, {}}},
    }};
    return entries;
}

const ModLoaderInfo* find(ModLoaderType type)
{
    for (const Entry& entry : table()) {
        if (entry.type == type)
            return &entry.info;
    }
    return nullptr;
}

}  // namespace

QString ModLoaderType::displayName() const
{
    const ModLoaderInfo* info = find(*this);
    return info ? info->displayName : QString();
}

std::optional<QString> ModLoaderType::componentId() const
{
    const ModLoaderInfo* info = find(*this);
    return info ? info->componentId : std::nullopt;
}

std::optional<Version> ModLoaderType::minGameVersion() const
{
    const ModLoaderInfo* info = find(*this);
    return info ? info->minGameVersion : std::nullopt;
}

std::optional<QString> ModLoaderType::icon() const
{
    const ModLoaderInfo* info = find(*this);
    return info ? info->icon : std::nullopt;
}

QList<ModLoaderType> ModLoaderType::all()
{
    QList<ModLoaderType> result;
    for (const Entry& entry : table())
        result.append(entry.type);
    return result;
}
