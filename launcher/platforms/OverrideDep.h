#pragma once

#include <QList>
#include <QString>

#include "platforms/ResourceProvider.h"

namespace ModPlatform {

// A library whose project for the Quilt loader stands in for its project for the Fabric loader on one
// platform, and the other way round, when dependencies are resolved.
struct OverrideDep {
    QString quiltId;
    QString fabricId;
    // Informational.
    QString label;
    ResourceProvider provider;
};

// The fixed table, both platforms, in a new list.
QList<OverrideDep> getOverrideDeps();

}  // namespace ModPlatform
