#include "PackResourcePage.h"

namespace ResourceDownload {

PackResourcePage::PackResourcePage(ResourceDownloadDialog* dialog,
                                   BaseInstance& instance,
                                   ResourceDescriptor descriptor,
                                   ResourceProviderData provider,
                                   ResourceModel* model)
    : ResourcePage(dialog, instance, std::move(descriptor), std::move(provider))
{
    setModel(model);
}

void PackResourcePage::triggerSearch()
{
    searchWithCurrentTerm(false);
}

}  // namespace ResourceDownload
