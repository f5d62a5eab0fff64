#pragma once

#include "ResourcePage.h"

namespace ResourceDownload {

// A platform's page of resource packs.
class ResourcePackResourcePage : public ResourcePage {
    Q_OBJECT

public:
    ResourcePackResourcePage(ResourceDownloadDialog* dialog, BaseInstance& instance, ResourceProviderData provider, const ResourceAPI* api);

public Q_SLOTS:
    void triggerSearch() override;
};

}  // namespace ResourceDownload
