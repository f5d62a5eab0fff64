#pragma once

#include "PackResourcePage.h"

namespace ResourceDownload {

class TexturePackResourceModel;

// A platform's page of texture packs; without a model of its own it makes the standard one.
class TexturePackResourcePage : public PackResourcePage {
    Q_OBJECT

public:
    TexturePackResourcePage(ResourceDownloadDialog* dialog,
                            BaseInstance& instance,
                            ResourceProviderData provider,
                            const ResourceAPI* api,
                            TexturePackResourceModel* model = nullptr);
};

}  // namespace ResourceDownload
