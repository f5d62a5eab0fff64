#include "PackResourceModel.h"

namespace ResourceDownload {

PackResourceModel::PackResourceModel(ResourceFolderModel* packs,
                                     const ResourceAPI* api,
                                     const QString& debugName,
                                     QString metaEntryBase,
                                     Kind kind)
    : ResourceModel(packs, api),
      m_debugName(debugName + QStringLiteral(" (Model)")),
      m_metaEntryBase(std::move(metaEntryBase)),
      m_kind(std::move(kind))
{
}

ResourceAPI::SearchArgs PackResourceModel::createSearchArguments()
{
    ResourceAPI::SearchArgs args = plainSearchArguments(m_kind.searchType);
    args.loaders = m_kind.loaders;
    return args;
}

ResourceAPI::VersionSearchArgs PackResourceModel::createVersionsArguments(const QModelIndex& index)
{
    ResourceAPI::VersionSearchArgs args = plainVersionArguments(index, m_kind.versionType);
    args.loaders = m_kind.loaders;
    return args;
}

}  // namespace ResourceDownload
