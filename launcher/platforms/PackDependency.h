#pragma once

#include <memory>
#include <utility>

#include "platforms/Dependency.h"
#include "platforms/IndexedPack.h"
#include "platforms/IndexedVersion.h"

namespace ModPlatform {

// A project and one of its files, with the dependency that led to it: what the dependency resolution
// keeps still to be installed, and what the update checks hand it to look at. The dependency stays
// default for a file the user chose or an update found.
struct PackDependency {
    using Ptr = std::shared_ptr<PackDependency>;

    PackDependency() = default;
    PackDependency(IndexedPack::Ptr project, IndexedVersion file) : pack(std::move(project)), version(std::move(file)) {}

    Dependency dependency;
    IndexedPack::Ptr pack;
    IndexedVersion version;
};

}  // namespace ModPlatform
