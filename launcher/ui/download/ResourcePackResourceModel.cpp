/*
 * Sets up the shared pack model for resource packs by passing the base the resource pack type
 * twice with an empty third value; the behaviour itself comes from the base classes.
 */
#include "ResourcePackResourceModel.h"

namespace ResourceDownload {

ResourcePackResourceModel::ResourcePackResourceModel(ResourceFolderModel* packs,
                                                     const ResourceAPI* api,
                                                     const QString& debugName,
                                                     QString metaEntryBase)
    : PackResourceModel(packs,
                        api,
                        debugName,
                        std::move(metaEntryBase),
                        {ModPlatform::ResourceType::RESOURCE_PACK, ModPlatform::ResourceType::RESOURCE_PACK, {}})
{
}

}  // namespace ResourceDownload
