/*
 * Joins site address and project id into a page address; toString lets integer and text ids share
 * one parameter.
 */
#include "platforms/IndexedPack.h"

#include "platforms/PlatformSites.h"

namespace ModPlatform {

QString getMetaURL(ResourceProvider provider, QVariant id)
{
    if (provider == ResourceProvider::FLAME)
        return QStringLiteral("%1/projects/%2").arg(curseForgeSite(), id.toString());
    return QStringLiteral("%1/mod/%2").arg(modrinthSite(), id.toString());
}

}  // namespace ModPlatform
