/*
 * Builds the resource pack page on the shared pack page, handing it the wording, the flags of the
 * kind and a new model over the dialog's folder model; the dialog must not be null, as it is read
 * here.
 */
#include "ResourcePackResourcePage.h"

#include "ResourceDownloadDialog.h"
#include "ResourcePackResourceModel.h"

namespace ResourceDownload {

ResourcePackResourcePage::ResourcePackResourcePage(ResourceDownloadDialog* dialog,
                                                   BaseInstance& instance,
                                                   ResourceProviderData provider,
                                                   const ResourceAPI* api)
    : PackResourcePage(dialog,
                       instance,
                       {QString(), QObject::tr("resource pack"), QObject::tr("resource packs"), false, true},
                       provider,
                       new ResourcePackResourceModel(dialog->getBaseModel(), api, provider.debugName, provider.metaEntryBase))
{
}

}  // namespace ResourceDownload
