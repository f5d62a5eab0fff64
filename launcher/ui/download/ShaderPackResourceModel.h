#pragma once

#include "PackResourceModel.h"

namespace ResourceDownload {

// The shader packs one platform offers.
class ShaderPackResourceModel : public PackResourceModel {
    Q_OBJECT

public:
    ShaderPackResourceModel(ResourceFolderModel* packs, const ResourceAPI* api, const QString& debugName, QString metaEntryBase);
};

}  // namespace ResourceDownload
