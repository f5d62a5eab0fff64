#include "resources/ResourceUtils.h"

#include <QDebug>

#include "resources/DataPackUtils.h"
#include "resources/ModUtils.h"
#include "resources/ShaderPackUtils.h"
#include "resources/TexturePackUtils.h"
#include "resources/WorldSaveUtils.h"

namespace ResourceUtils {

namespace {

struct KindTest {
    bool (*accepts)(const QFileInfo&);
    ModPlatform::ResourceType type;
    const char* phrase;
};

// In this order: a mod that also carries a "pack.mcmeta" is a mod.
const KindTest KindTests[] = {
    {ModUtils::validate, ModPlatform::ResourceType::MOD, "is a mod"},
    {DataPackUtils::validateResourcePack, ModPlatform::ResourceType::RESOURCE_PACK, "is a resource pack"},
    {TexturePackUtils::validate, ModPlatform::ResourceType::TEXTURE_PACK, "is a pre 1.6 texture pack"},
    {DataPackUtils::validate, ModPlatform::ResourceType::DATA_PACK, "is a data pack"},
    {WorldSaveUtils::validate, ModPlatform::ResourceType::WORLD, "is a world save"},
    {ShaderPackUtils::validate, ModPlatform::ResourceType::SHADER_PACK, "is a shader pack"},
};

}  // namespace

ModPlatform::ResourceType identify(QFileInfo file)
{
    if (!file.exists() || !file.isFile()) {
        qDebug() << "Can't find" << file.absolutePath();
        return ModPlatform::ResourceType::UNKNOWN;
    }
    for (const KindTest& test : KindTests) {
        if (test.accepts(QFileInfo(file))) {
            qDebug() << file.fileName() << test.phrase;
            return test.type;
        }
    }
    qDebug() << "Can't Identify" << file.fileName();
    return ModPlatform::ResourceType::UNKNOWN;
}

}  // namespace ResourceUtils
