/*
 * Builds a data pack page by giving the generic pack page its texts, the platform's data and a
 * model created on the spot.
 */
#include "DataPackResourcePage.h"

#include "DataPackResourceModel.h"
#include "ResourceDownloadDialog.h"

namespace ResourceDownload {

// The dialog is dereferenced for its base folder model, so it must not be null.
DataPackResourcePage::DataPackResourcePage(ResourceDownloadDialog* dialog,
                                           BaseInstance& instance,
                                           ResourceProviderData provider,
                                           const ResourceAPI* api)
    : PackResourcePage(dialog,
                       instance,
                       {QString(), QObject::tr("data pack"), QObject::tr("data packs"), false, true},
                       provider,
                       new DataPackResourceModel(dialog->getBaseModel(), api, provider.debugName, provider.metaEntryBase))
{
}

}  // namespace ResourceDownload
