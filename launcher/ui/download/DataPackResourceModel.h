#pragma once

#include "ResourceModel.h"

namespace ResourceDownload {

// The data packs one platform offers, as the platforms file them: under the "datapack" loader.
class DataPackResourceModel : public ResourceModel {
    Q_OBJECT

public:
    DataPackResourceModel(ResourceFolderModel* packs, const ResourceAPI* api, const QString& debugName, QString metaEntryBase);

    QString debugName() const override { return m_debugName; }
    QString metaEntryBase() const override { return m_metaEntryBase; }

    Q_INVOKABLE ResourceAPI::SearchArgs createSearchArguments() override;
    Q_INVOKABLE ResourceAPI::VersionSearchArgs createVersionsArguments(const QModelIndex& index) override;

private:
    QString m_debugName;
    QString m_metaEntryBase;
};

}  // namespace ResourceDownload
