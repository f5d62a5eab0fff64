#pragma once

#include "PackResourcePage.h"

namespace ResourceDownload {

// A platform's page of shader packs.
class ShaderPackResourcePage : public PackResourcePage {
    Q_OBJECT

public:
    ShaderPackResourcePage(ResourceDownloadDialog* dialog, BaseInstance& instance, ResourceProviderData provider, const ResourceAPI* api);
};

}  // namespace ResourceDownload
