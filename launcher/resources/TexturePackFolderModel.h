#pragma once

#include "resources/ResourceFolderModel.h"

// The texture pack folder of an instance; a plain folder model until pack details are read.
class TexturePackFolderModel : public ResourceFolderModel {
    Q_OBJECT

public:
    using ResourceFolderModel::ResourceFolderModel;
};
