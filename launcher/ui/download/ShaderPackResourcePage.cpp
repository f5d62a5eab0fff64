#include "ShaderPackResourcePage.h"

#include "ResourceDownloadDialog.h"
#include "ShaderPackResourceModel.h"

namespace ResourceDownload {

ShaderPackResourcePage::ShaderPackResourcePage(ResourceDownloadDialog* dialog,
                                               BaseInstance& instance,
                                               ResourceProviderData provider,
                                               const ResourceAPI* api)
    : ResourcePage(dialog, instance, {QString(), QObject::tr("shader pack"), QObject::tr("shader packs"), false, true}, provider)
{
    setModel(new ShaderPackResourceModel(dialog->getBaseModel(), api, provider.debugName, provider.metaEntryBase));
}

void ShaderPackResourcePage::triggerSearch()
{
    searchWithCurrentTerm(false);
}

}  // namespace ResourceDownload
