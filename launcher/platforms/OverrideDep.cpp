/*
 * Holds the fixed pairs of Quilt and Fabric project ids, two libraries on each of two platforms,
 * as OverrideDep rows.
 */
#include "platforms/OverrideDep.h"

namespace ModPlatform {

QList<OverrideDep> getOverrideDeps()
{
    return {
        {"634179", "306612", "API", ResourceProvider::FLAME},
        {"720410", "308769", "KotlinLibraries", ResourceProvider::FLAME},
        {"qvIfYCYJ", "P7dR8mSH", "API", ResourceProvider::MODRINTH},
        {"lwVhp9o5", "Ha28R6CL", "KotlinLibraries", ResourceProvider::MODRINTH},
    };
}

}  // namespace ModPlatform
