#pragma once

#include "ResourceModel.h"

namespace ResourceDownload {

// The resource packs one platform offers: the term and the sorting, and no other condition.
class ResourcePackResourceModel : public ResourceModel {
    Q_OBJECT

public:
    ResourcePackResourceModel(ResourceFolderModel* packs, const ResourceAPI* api, const QString& debugName, QString metaEntryBase);

    QString debugName() const override { return m_debugName; }
    QString metaEntryBase() const override { return m_metaEntryBase; }

    Q_INVOKABLE ResourceAPI::SearchArgs createSearchArguments() override;
    Q_INVOKABLE ResourceAPI::VersionSearchArgs createVersionsArguments(const QModelIndex& index) override;

private:
    QString m_debugName;
    QString m_metaEntryBase;
};

}  // namespace ResourceDownload
