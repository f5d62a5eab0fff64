#pragma once

#include "resources/DataPack.h"

// One resource pack: a data pack record that shows and filters its format by the resource-pack table.
class ResourcePack : public DataPack {
    Q_OBJECT
public:
    using DataPack::DataPack;

    QIcon fallbackIcon() const override;
    PackFormats::Table mappings() const override;
};
