#pragma once

#include <QMetaType>
#include <QString>

#include <map>
#include <set>

namespace ModPlatform {

// The kind of a resource, as projects and instance content know it. 6 belongs to no kind.
enum class ResourceType : quint8 {
    MOD = 0,
    RESOURCE_PACK = 1,
    SHADER_PACK = 2,
    MODPACK = 3,
    DATA_PACK = 4,
    WORLD = 5,
    TEXTURE_PACK = 7,
    UNKNOWN = 8,
};

// English names of the kinds, marked for translation in the context QObject; built before any
// translation is loaded, so they are translated when asked for.
extern const std::map<ResourceType, const char*> g_packedTypeNames;

namespace ResourceTypeUtils {

// The kinds a single dropped or opened file may be installed as into an existing instance.
extern const std::set<ResourceType> g_VALID_RESOURCES;

// The kind's name in the user's language; the name of UNKNOWN for a kind without a name of its own.
QString getName(ResourceType type);

}  // namespace ResourceTypeUtils

}  // namespace ModPlatform

Q_DECLARE_METATYPE(ModPlatform::ResourceType)
