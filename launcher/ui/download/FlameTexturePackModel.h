#pragma once

#include "TexturePackResourceModel.h"

namespace ResourceDownload {

// CurseForge's texture packs: its search asks for the instance's own game version, and files it offers
// no download address for are not offered.
class FlameTexturePackModel : public TexturePackResourceModel {
    Q_OBJECT

public:
    explicit FlameTexturePackModel(ResourceFolderModel* packs);

    bool optedOut(const ModPlatform::IndexedVersion& version) const override;
    ResourceAPI::SearchArgs createSearchArguments() override;
    ResourceAPI::VersionSearchArgs createVersionsArguments(const QModelIndex& index) override;
};

}  // namespace ResourceDownload
