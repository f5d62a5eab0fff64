#pragma once

#include <memory>

#include "ModFilterWidget.h"
#include "ResourceModel.h"

class BaseInstance;

namespace ResourceDownload {

// The mods one platform offers for one instance: the search and version requests follow the filter the
// page's filter widget edits and the instance's game version and loaders, and the results and versions
// that do not suit them are left out.
class ModModel : public ResourceModel {
    Q_OBJECT

public:
    // The instance is a MinecraftInstance; its components are read anew by every request.
    ModModel(BaseInstance& instance, ResourceFolderModel* packs, const ResourceAPI* api, const QString& debugName, QString metaEntryBase);

    QString debugName() const override { return m_debugName; }
    QString metaEntryBase() const override { return m_metaEntryBase; }
    // The record the filter widget edits; set before the first search.
    void setFilter(std::shared_ptr<ModFilterWidget::Filter> filter) { m_filter = std::move(filter); }

    bool checkFilters(ModPlatform::IndexedPack::Ptr pack) override;
    bool checkVersionFilters(const ModPlatform::IndexedVersion& version) override;

    Q_INVOKABLE ResourceAPI::SearchArgs createSearchArguments() override;
    Q_INVOKABLE ResourceAPI::VersionSearchArgs createVersionsArguments(const QModelIndex& index) override;

private:
    // The ticked loaders, or the instance's when none is ticked.
    QSet<ModLoaderType> effectiveLoaders() const;

    BaseInstance& m_baseInstance;
    std::shared_ptr<ModFilterWidget::Filter> m_filter;
    QString m_debugName;
    QString m_metaEntryBase;
};

}  // namespace ResourceDownload
