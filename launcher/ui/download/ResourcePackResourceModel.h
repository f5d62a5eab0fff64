#pragma once

#include "PackResourceModel.h"

namespace ResourceDownload {

// The resource packs one platform offers.
class ResourcePackResourceModel : public PackResourceModel {
    Q_OBJECT

public:
    ResourcePackResourceModel(ResourceFolderModel* packs, const ResourceAPI* api, const QString& debugName, QString metaEntryBase);
};

}  // namespace ResourceDownload
