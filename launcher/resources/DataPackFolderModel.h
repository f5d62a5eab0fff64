#pragma once

#include "resources/ResourceFolderModel.h"

// The data pack folder of an instance; a plain folder model until pack details are read.
class DataPackFolderModel : public ResourceFolderModel {
    Q_OBJECT

public:
    using ResourceFolderModel::ResourceFolderModel;
};
