#pragma once

#include "ResourcePage.h"

namespace ResourceDownload {

// A platform's page of data packs.
class DataPackResourcePage : public ResourcePage {
    Q_OBJECT

public:
    DataPackResourcePage(ResourceDownloadDialog* dialog, BaseInstance& instance, ResourceProviderData provider, const ResourceAPI* api);

public Q_SLOTS:
    void triggerSearch() override;
};

}  // namespace ResourceDownload
