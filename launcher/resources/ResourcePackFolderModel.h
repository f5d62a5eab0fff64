#pragma once

#include "resources/ResourceFolderModel.h"

// The resource pack folder of an instance; a plain folder model until pack details are read.
class ResourcePackFolderModel : public ResourceFolderModel {
    Q_OBJECT

public:
    using ResourceFolderModel::ResourceFolderModel;
};
