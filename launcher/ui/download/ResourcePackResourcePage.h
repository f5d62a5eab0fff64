#pragma once

#include "PackResourcePage.h"

namespace ResourceDownload {

// A platform's page of resource packs.
class ResourcePackResourcePage : public PackResourcePage {
    Q_OBJECT

public:
    ResourcePackResourcePage(ResourceDownloadDialog* dialog, BaseInstance& instance, ResourceProviderData provider, const ResourceAPI* api);
};

}  // namespace ResourceDownload
