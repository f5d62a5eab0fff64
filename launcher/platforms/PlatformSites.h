#pragma once

#include <QString>

#include "buildconfig/BuildConfig.h"

namespace ModPlatform {

// The public web sites of the platforms (not their APIs), without a trailing "/", as the build gives them:
// project and author pages are built on them.
inline QString modrinthSite()
{
    return BuildConfig.modrinthSiteUrl;
}
inline QString curseForgeSite()
{
    return BuildConfig.flameSiteUrl;
}

}  // namespace ModPlatform
