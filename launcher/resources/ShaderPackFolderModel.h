#pragma once

#include "resources/ResourceFolderModel.h"

// The shader pack folder of an instance; a plain folder model until pack details are read.
class ShaderPackFolderModel : public ResourceFolderModel {
    Q_OBJECT

public:
    using ResourceFolderModel::ResourceFolderModel;

    // Shader pack metadata files lie beside the packs.
    QDir indexDir() const override { return QDir(m_dir.absolutePath()); }
};
