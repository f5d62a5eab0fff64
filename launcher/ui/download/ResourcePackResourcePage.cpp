#include "ResourcePackResourcePage.h"

#include "ResourceDownloadDialog.h"
#include "ResourcePackResourceModel.h"

namespace ResourceDownload {

ResourcePackResourcePage::ResourcePackResourcePage(ResourceDownloadDialog* dialog,
                                                   BaseInstance& instance,
                                                   ResourceProviderData provider,
                                                   const ResourceAPI* api)
    : ResourcePage(dialog, instance, {QString(), QObject::tr("resource pack"), QObject::tr("resource packs"), false, true}, provider)
{
    setModel(new ResourcePackResourceModel(dialog->getBaseModel(), api, provider.debugName, provider.metaEntryBase));
}

void ResourcePackResourcePage::triggerSearch()
{
    searchWithCurrentTerm(false);
}

}  // namespace ResourceDownload
