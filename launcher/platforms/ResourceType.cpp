/*
 * Supplies the display names of the resource kinds and the set of kinds a file may be installed
 * as. The names go through the translator at each getName call, so the language in force at that
 * moment decides.
 */
#include "platforms/ResourceType.h"

#include <QObject>

namespace ModPlatform {

const std::map<ResourceType, const char*> g_packedTypeNames = {
    {ResourceType::RESOURCE_PACK, QT_TRANSLATE_NOOP("QObject", "resource pack")},
    {ResourceType::TEXTURE_PACK, QT_TRANSLATE_NOOP("QObject", "texture pack")},
    {ResourceType::DATA_PACK, QT_TRANSLATE_NOOP("QObject", "data pack")},
    {ResourceType::SHADER_PACK, QT_TRANSLATE_NOOP("QObject", "shader pack")},
    {ResourceType::WORLD, QT_TRANSLATE_NOOP("QObject", "world save")},
    {ResourceType::MOD, QT_TRANSLATE_NOOP("QObject", "mod")},
    {ResourceType::UNKNOWN, QT_TRANSLATE_NOOP("QObject", "unknown")},
};

namespace ResourceTypeUtils {

// MODPACK and UNKNOWN are left out.
const std::set<ResourceType> g_VALID_RESOURCES = {
    ResourceType::DATA_PACK,   ResourceType::RESOURCE_PACK, ResourceType::TEXTURE_PACK,
    ResourceType::SHADER_PACK, ResourceType::WORLD,         ResourceType::MOD,
};

QString getName(ResourceType type)
{
    auto found = g_packedTypeNames.find(type);
    // MODPACK, for one, has no entry. The UNKNOWN entry must stay in the table, because found is
    // dereferenced below without another check.
    if (found == g_packedTypeNames.end())
        found = g_packedTypeNames.find(ResourceType::UNKNOWN);
    return QObject::tr(found->second);
}

}  // namespace ResourceTypeUtils

}  // namespace ModPlatform
