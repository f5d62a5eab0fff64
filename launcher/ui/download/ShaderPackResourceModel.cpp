/*
 * Sets up the general pack model for shader packs; the constructor passes the shader pack type on
 * to the base and adds no behaviour of its own.
 */
#include "ShaderPackResourceModel.h"

namespace ResourceDownload {

ShaderPackResourceModel::ShaderPackResourceModel(ResourceFolderModel* packs,
                                                 const ResourceAPI* api,
                                                 const QString& debugName,
                                                 QString metaEntryBase)
    : PackResourceModel(packs,
                        api,
                        debugName,
                        std::move(metaEntryBase),
                        {ModPlatform::ResourceType::SHADER_PACK, ModPlatform::ResourceType::SHADER_PACK, {}})
{
}

}  // namespace ResourceDownload
