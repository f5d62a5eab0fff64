#pragma once

#include "ResourcePage.h"

namespace ResourceDownload {

// A platform's page of one kind of pack: no filter, and searches by term and sorting only.
class PackResourcePage : public ResourcePage {
    Q_OBJECT

public:
    // Takes the model.
    PackResourcePage(ResourceDownloadDialog* dialog,
                     BaseInstance& instance,
                     ResourceDescriptor descriptor,
                     ResourceProviderData provider,
                     ResourceModel* model);

public Q_SLOTS:
    void triggerSearch() override;
};

}  // namespace ResourceDownload
