#pragma once

#include <QString>

// The game vendor's addresses that version files rely on without naming them. Chosen when the program is
// built (CMake cache variables and the build configuration), so that a test build can point them elsewhere.
namespace VendorAddresses {

// Base address of the vendor's library server, ending in "/".
QString libraryBase();
// The asset index of the asset set "legacy".
QString legacyAssetIndex();
// The old address of the asset index of any other asset set.
QString assetIndexFor(const QString& assets);

}  // namespace VendorAddresses
