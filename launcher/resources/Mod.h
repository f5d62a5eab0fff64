#pragma once

#include "resources/Resource.h"

// A resource that is a mod.
class Mod : public Resource {
    Q_OBJECT
public:
    using Ptr = std::shared_ptr<Mod>;

    explicit Mod(const QFileInfo& file);
};
