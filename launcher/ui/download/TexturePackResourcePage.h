#pragma once

#include "ResourcePage.h"

namespace ResourceDownload {

class TexturePackResourceModel;

// A platform's page of texture packs. The page owns its model; without one it makes the standard texture-pack model.
class TexturePackResourcePage : public ResourcePage {
    Q_OBJECT

public:
    TexturePackResourcePage(ResourceDownloadDialog* dialog,
                            BaseInstance& instance,
                            ResourceProviderData provider,
                            const ResourceAPI* api,
                            TexturePackResourceModel* model = nullptr);

public Q_SLOTS:
    void triggerSearch() override;
};

}  // namespace ResourceDownload
