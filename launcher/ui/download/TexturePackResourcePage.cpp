/*
 * Sets up the general pack page for texture packs, around the given model or a default one.
 */
#include "TexturePackResourcePage.h"

#include "ResourceDownloadDialog.h"
#include "TexturePackResourceModel.h"

namespace ResourceDownload {

// The api argument serves the default model alone and is ignored when a model is passed in. The
// default is built from the dialog's base model, so the dialog must not be null.
TexturePackResourcePage::TexturePackResourcePage(ResourceDownloadDialog* dialog,
                                                 BaseInstance& instance,
                                                 ResourceProviderData provider,
                                                 const ResourceAPI* api,
                                                 TexturePackResourceModel* model)
    : PackResourcePage(
          dialog,
          instance,
          {QString(), QObject::tr("texture pack"), QObject::tr("texture packs"), false, true},
          provider,
          model ? model : new TexturePackResourceModel(dialog->getBaseModel(), api, provider.debugName, provider.metaEntryBase))
{
}

}  // namespace ResourceDownload
