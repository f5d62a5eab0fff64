#include "ModrinthResourcePages.h"

#include "DataPackResourcePage.h"

#include "ModPage.h"
#include "ResourceDownloadDialog.h"
#include "ResourcePackResourcePage.h"
#include "ShaderPackResourcePage.h"
#include "TexturePackResourcePage.h"
#include "instances/MinecraftInstance.h"
#include "platforms/ModrinthAPI.h"

namespace ResourceDownload::Modrinth {

ModPage* createModPage(ResourceDownloadDialog* dialog, BaseInstance& instance)
{
    const ResourceAPI* api = &ModrinthAPI::get();
    auto* filter = ModFilterWidget::create(dynamic_cast<MinecraftInstance*>(&instance), true, api);
    return new ModPage(dialog, instance, prepareModrinth(), api, filter);
}

ResourcePackResourcePage* createResourcePackResourcePage(ResourceDownloadDialog* dialog, BaseInstance& instance)
{
    return new ResourcePackResourcePage(dialog, instance, prepareModrinth(), &ModrinthAPI::get());
}

TexturePackResourcePage* createTexturePackResourcePage(ResourceDownloadDialog* dialog, BaseInstance& instance)
{
    return new TexturePackResourcePage(dialog, instance, prepareModrinth(), &ModrinthAPI::get(), nullptr);
}

ShaderPackResourcePage* createShaderPackResourcePage(ResourceDownloadDialog* dialog, BaseInstance& instance)
{
    return new ShaderPackResourcePage(dialog, instance, prepareModrinth(), &ModrinthAPI::get());
}

DataPackResourcePage* createDataPackResourcePage(ResourceDownloadDialog* dialog, BaseInstance& instance)
{
    return new DataPackResourcePage(dialog, instance, prepareModrinth(), &ModrinthAPI::get());
}

}  // namespace ResourceDownload::Modrinth
