/*
 * Sets up the general pack page for shader packs, giving it their descriptor and a newly made
 * model.
 */
#include "ShaderPackResourcePage.h"

#include "ResourceDownloadDialog.h"
#include "ShaderPackResourceModel.h"

namespace ResourceDownload {

// The provider is not moved into the base, because the model's arguments read it too and C++
// leaves their evaluation order open.
ShaderPackResourcePage::ShaderPackResourcePage(ResourceDownloadDialog* dialog,
                                               BaseInstance& instance,
                                               ResourceProviderData provider,
                                               const ResourceAPI* api)
    : PackResourcePage(dialog,
                       instance,
                       {QString(), QObject::tr("shader pack"), QObject::tr("shader packs"), false, true},
                       provider,
                       new ShaderPackResourceModel(dialog->getBaseModel(), api, provider.debugName, provider.metaEntryBase))
{
}

}  // namespace ResourceDownload
