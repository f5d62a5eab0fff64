/*
 * Builds the CurseForge pages of the download dialog, one function for each kind of resource. The
 * functions share a pattern: they pass on the dialog and instance, the result of prepareFlame()
 * and the address of the FlameAPI object, and return a new page to the caller. The mod and texture
 * pack pages also need a helper object built first.
 */
#include "FlameResourcePages.h"

#include "DataPackResourcePage.h"
#include "FlameTexturePackModel.h"
#include "ModPage.h"
#include "ResourceDownloadDialog.h"
#include "ResourcePackResourcePage.h"
#include "ShaderPackResourcePage.h"
#include "TexturePackResourcePage.h"
#include "instances/MinecraftInstance.h"
#include "platforms/FlameAPI.h"

namespace ResourceDownload::Flame {

ModPage* createModPage(ResourceDownloadDialog* dialog, BaseInstance& instance)
{
    const ResourceAPI* api = &FlameAPI::get();
    // The cast yields null for an instance of another class, which the filter accepts; false gives
    // it the single-choice version list.
    auto* filter = ModFilterWidget::create(dynamic_cast<MinecraftInstance*>(&instance), false, api);
    return new ModPage(dialog, instance, prepareFlame(), api, filter);
}

ResourcePackResourcePage* createResourcePackResourcePage(ResourceDownloadDialog* dialog, BaseInstance& instance)
{
    return new ResourcePackResourcePage(dialog, instance, prepareFlame(), &FlameAPI::get());
}

TexturePackResourcePage* createTexturePackResourcePage(ResourceDownloadDialog* dialog, BaseInstance& instance)
{
    auto* model = new FlameTexturePackModel(dialog->getBaseModel());
    return new TexturePackResourcePage(dialog, instance, prepareFlame(), &FlameAPI::get(), model);
}

ShaderPackResourcePage* createShaderPackResourcePage(ResourceDownloadDialog* dialog, BaseInstance& instance)
{
    return new ShaderPackResourcePage(dialog, instance, prepareFlame(), &FlameAPI::get());
}

DataPackResourcePage* createDataPackResourcePage(ResourceDownloadDialog* dialog, BaseInstance& instance)
{
    return new DataPackResourcePage(dialog, instance, prepareFlame(), &FlameAPI::get());
}

}  // namespace ResourceDownload::Flame
