#pragma once

#include "ResourcePage.h"

namespace ResourceDownload {

// A platform's page of shader packs.
class ShaderPackResourcePage : public ResourcePage {
    Q_OBJECT

public:
    ShaderPackResourcePage(ResourceDownloadDialog* dialog, BaseInstance& instance, ResourceProviderData provider, const ResourceAPI* api);

public Q_SLOTS:
    void triggerSearch() override;
};

}  // namespace ResourceDownload
