/*
 * Sets up the data pack list by handing the pack model one fixed resource description; nothing is
 * overridden here, so searching and listing work as the base class does them.
 */
#include "DataPackResourceModel.h"

namespace ResourceDownload {

DataPackResourceModel::DataPackResourceModel(ResourceFolderModel* packs,
                                             const ResourceAPI* api,
                                             const QString& debugName,
                                             QString metaEntryBase)
    : PackResourceModel(packs,
                        api,
                        debugName,
                        std::move(metaEntryBase),
                        {ModPlatform::ResourceType::DATA_PACK, ModPlatform::ResourceType::MOD, {ModLoaderType::DataPack}})
{
}

}  // namespace ResourceDownload
