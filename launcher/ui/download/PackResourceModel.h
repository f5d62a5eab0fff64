#pragma once

#include "ResourceModel.h"

namespace ResourceDownload {

// The packs of one kind that one platform offers: searched by term and sorting only, with the kind's
// fixed loaders, and no condition on the results.
class PackResourceModel : public ResourceModel {
    Q_OBJECT

public:
    struct Kind {
        ModPlatform::ResourceType searchType;
        ModPlatform::ResourceType versionType;
        QSet<ModLoaderType> loaders;
    };

    PackResourceModel(ResourceFolderModel* packs, const ResourceAPI* api, const QString& debugName, QString metaEntryBase, Kind kind);

    QString debugName() const override { return m_debugName; }
    QString metaEntryBase() const override { return m_metaEntryBase; }

    Q_INVOKABLE ResourceAPI::SearchArgs createSearchArguments() override;
    Q_INVOKABLE ResourceAPI::VersionSearchArgs createVersionsArguments(const QModelIndex& index) override;

private:
    QString m_debugName;
    QString m_metaEntryBase;
    Kind m_kind;
};

}  // namespace ResourceDownload
