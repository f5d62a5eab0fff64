#pragma once

#include <QString>

#include "net/MetaEntry.h"

class QUrl;

// Pictures that outside text names (project logos, images in descriptions), fetched into the download cache.
namespace RemoteImages {

// Only web addresses: the network access would also read local files, resources and inline data.
bool isFetchable(const QUrl& url);

// The picture's path below its cache base: the folder and the hexadecimal SHA-1 of the fully encoded address.
QString cachePath(const QString& folder, const QUrl& url);

// The program's cache entry to download the picture into; null when the address is no web address or
// the program keeps no cache with that base.
MetaEntry::Ptr cacheEntry(const QString& base, const QString& folder, const QUrl& url);

}  // namespace RemoteImages
