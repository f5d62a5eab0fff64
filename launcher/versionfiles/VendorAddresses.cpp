/*
 * Supplies vendor addresses, one from the build configuration and two from host macros joined to
 * literals at compile time.
 */
#include "versionfiles/VendorAddresses.h"

#include "buildconfig/BuildConfig.h"

namespace VendorAddresses {

QString libraryBase()
{
    return BuildConfig.libraryBaseUrl;
}

QString legacyAssetIndex()
{
    return QStringLiteral(QUOR_LAUNCHER_META_HOST "/mc/assets/legacy/c0fd82e8ce9fbc93119e40d96d5a4e62cfa3f729/legacy.json");
}

QString assetIndexFor(const QString& assets)
{
    // The set "1.8" gives an address ending in "/indexes/1.8.json".
    return QStringLiteral(QUOR_OLD_ASSETS_HOST "/Minecraft.Download/indexes/") + assets + QStringLiteral(".json");
}

}  // namespace VendorAddresses
