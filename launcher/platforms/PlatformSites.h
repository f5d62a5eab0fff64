#pragma once

#include <QString>

namespace ModPlatform {

// The public web sites of the platforms (not their APIs), without a trailing "/": project and author
// pages are built on them.
inline QString modrinthSite()
{
    return QStringLiteral("https://modrinth.com");
}
inline QString curseForgeSite()
{
    return QStringLiteral("https://www.curseforge.com");
}

}  // namespace ModPlatform
