#include "ShaderPackResourceModel.h"

namespace ResourceDownload {

ShaderPackResourceModel::ShaderPackResourceModel(ResourceFolderModel* packs,
                                                 const ResourceAPI* api,
                                                 const QString& debugName,
                                                 QString metaEntryBase)
    : ResourceModel(packs, api), m_debugName(debugName + QStringLiteral(" (Model)")), m_metaEntryBase(std::move(metaEntryBase))
{
}

ResourceAPI::SearchArgs ShaderPackResourceModel::createSearchArguments()
{
    return plainSearchArguments(ModPlatform::ResourceType::SHADER_PACK);
}

ResourceAPI::VersionSearchArgs ShaderPackResourceModel::createVersionsArguments(const QModelIndex& index)
{
    return plainVersionArguments(index, ModPlatform::ResourceType::SHADER_PACK);
}

}  // namespace ResourceDownload
