#include "versionfiles/MojangDownloadInfo.h"

#include "versionfiles/VendorAddresses.h"

MojangAssetIndexInfo::Ptr MojangAssetIndexInfo::madeUpFor(const QString& assets)
{
    auto index = std::make_shared<MojangAssetIndexInfo>();
    index->id = assets;
    index->known = false;
    // Only "legacy" has an address of its own; every other set was served from the old index folder.
    index->url = assets == QLatin1String("legacy") ? VendorAddresses::legacyAssetIndex() : VendorAddresses::assetIndexFor(assets);
    return index;
}
