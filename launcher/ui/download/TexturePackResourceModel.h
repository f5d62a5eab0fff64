#pragma once

#include <QTimer>

#include <memory>

#include "ResourcePackResourceModel.h"

namespace Meta {
class VersionList;
}

namespace ResourceDownload {

// Texture packs, the resource packs of the game versions up to 1.6. The game's version list says which
// versions those are; its load starts with the model, and a search waits for its end, at most 4 seconds,
// without blocking anything. Without the list every resource pack is listed.
class TexturePackResourceModel : public ResourcePackResourceModel {
    Q_OBJECT

public:
    TexturePackResourceModel(ResourceFolderModel* packs, const ResourceAPI* api, const QString& debugName, QString metaEntryBase);
    ~TexturePackResourceModel() override;

    ResourceAPI::SearchArgs createSearchArguments() override;
    ResourceAPI::VersionSearchArgs createVersionsArguments(const QModelIndex& index) override;

protected:
    bool readyToSearch() override;

private:
    enum class Wait : quint8 { None, Running, Over };

    // The versions of the list up to 1.6, once the list is loaded; absent otherwise.
    std::optional<std::vector<Version>> availableVersions() const;
    void startVersionListLoad();
    void endWait();

    std::shared_ptr<Meta::VersionList> m_versionList;
    Task::Ptr m_versionListLoad;
    QTimer m_waitLimit;
    Wait m_wait = Wait::None;
};

}  // namespace ResourceDownload
