#include "DataPackResourceModel.h"

namespace ResourceDownload {

DataPackResourceModel::DataPackResourceModel(ResourceFolderModel* packs,
                                             const ResourceAPI* api,
                                             const QString& debugName,
                                             QString metaEntryBase)
    : ResourceModel(packs, api), m_debugName(debugName + QStringLiteral(" (Model)")), m_metaEntryBase(std::move(metaEntryBase))
{
}

ResourceAPI::SearchArgs DataPackResourceModel::createSearchArguments()
{
    ResourceAPI::SearchArgs args = plainSearchArguments(ModPlatform::ResourceType::DATA_PACK);
    args.loaders = {ModLoaderType::DataPack};
    return args;
}

ResourceAPI::VersionSearchArgs DataPackResourceModel::createVersionsArguments(const QModelIndex& index)
{
    ResourceAPI::VersionSearchArgs args = plainVersionArguments(index, ResourceAPI::VersionSearchArgs().resourceType);
    args.loaders = {ModLoaderType::DataPack};
    return args;
}

}  // namespace ResourceDownload
