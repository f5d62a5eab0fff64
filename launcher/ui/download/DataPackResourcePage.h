#pragma once

#include "PackResourcePage.h"

namespace ResourceDownload {

// A platform's page of data packs.
class DataPackResourcePage : public PackResourcePage {
    Q_OBJECT

public:
    DataPackResourcePage(ResourceDownloadDialog* dialog, BaseInstance& instance, ResourceProviderData provider, const ResourceAPI* api);
};

}  // namespace ResourceDownload
