#include "ResourcePackResourceModel.h"

namespace ResourceDownload {

ResourcePackResourceModel::ResourcePackResourceModel(ResourceFolderModel* packs,
                                                     const ResourceAPI* api,
                                                     const QString& debugName,
                                                     QString metaEntryBase)
    : ResourceModel(packs, api), m_debugName(debugName + QStringLiteral(" (Model)")), m_metaEntryBase(std::move(metaEntryBase))
{
}

ResourceAPI::SearchArgs ResourcePackResourceModel::createSearchArguments()
{
    return plainSearchArguments(ModPlatform::ResourceType::RESOURCE_PACK);
}

ResourceAPI::VersionSearchArgs ResourcePackResourceModel::createVersionsArguments(const QModelIndex& index)
{
    return plainVersionArguments(index, ModPlatform::ResourceType::RESOURCE_PACK);
}

}  // namespace ResourceDownload
