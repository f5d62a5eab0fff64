#pragma once

#include "PackResourceModel.h"

namespace ResourceDownload {

// The data packs one platform offers, which the platforms file under the "datapack" loader; their files are read as mods are.
class DataPackResourceModel : public PackResourceModel {
    Q_OBJECT

public:
    DataPackResourceModel(ResourceFolderModel* packs, const ResourceAPI* api, const QString& debugName, QString metaEntryBase);
};

}  // namespace ResourceDownload
