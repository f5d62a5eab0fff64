/*
 * Identifies a single file by running a table of tests in order and giving the type of the first
 * one that accepts it. The resource and data pack tests also look for the "assets" and "data"
 * folders, as their validators alone do not separate the two kinds. Some files would pass several
 * tests, so moving a row in the table can change the result.
 */
#include "resources/ResourceUtils.h"

#include <QDebug>

#include "resources/DataPackUtils.h"
#include "resources/ModUtils.h"
#include "resources/PackFiles.h"
#include "resources/ShaderPackUtils.h"
#include "resources/TexturePackUtils.h"
#include "resources/WorldSaveUtils.h"

namespace ResourceUtils {

namespace {

// The phrase follows the file name in the log, as in "a.jar is a mod".
struct KindTest {
    bool (*accepts)(const QFileInfo&);
    ModPlatform::ResourceType type;
    const char* phrase;
};

// The file is taken for an archive without asking its type, since identify() has already turned
// folders away.
bool hasFolder(const QFileInfo& file, const char* name)
{
    return PackFiles::hasFolder(ResourceType::ZIPFILE, file.filePath(), QString::fromLatin1(name));
}

// The pack validators accept the same packs; what the pack holds tells the two kinds apart.
bool isResourcePack(const QFileInfo& file)
{
    return DataPackUtils::validateResourcePack(file) && hasFolder(file, "assets");
}

// A pack with both "assets" and "data" is refused here and left to the resource pack test, which
// runs earlier.
bool isDataPack(const QFileInfo& file)
{
    return DataPackUtils::validate(file) && hasFolder(file, "data") && !hasFolder(file, "assets");
}

bool isTexturePack(const QFileInfo& file)
{
    return TexturePackUtils::validate(file);
}

bool isWorldSave(const QFileInfo& file)
{
    return WorldSaveUtils::validate(file);
}

// Any entry below a "shaders" folder is enough, so a resource pack with
// "assets/minecraft/shaders/" would pass too if it were not caught earlier.
bool isShaderPack(const QFileInfo& file)
{
    return ShaderPackUtils::validate(file);
}

// In this order: a mod that also carries a "pack.mcmeta" is a mod.
const KindTest KindTests[] = {
    {ModUtils::validate, ModPlatform::ResourceType::MOD, "is a mod"},
    {isResourcePack, ModPlatform::ResourceType::RESOURCE_PACK, "is a resource pack"},
    {isTexturePack, ModPlatform::ResourceType::TEXTURE_PACK, "is a pre 1.6 texture pack"},
    {isDataPack, ModPlatform::ResourceType::DATA_PACK, "is a data pack"},
    {isWorldSave, ModPlatform::ResourceType::WORLD, "is a world save"},
    {isShaderPack, ModPlatform::ResourceType::SHADER_PACK, "is a shader pack"},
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
