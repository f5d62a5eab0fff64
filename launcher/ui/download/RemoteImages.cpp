#include "ui/download/RemoteImages.h"

#include <QCryptographicHash>
#include <QUrl>

#include "net/Environment.h"
#include "net/HttpMetaCache.h"

namespace RemoteImages {

bool isFetchable(const QUrl& url)
{
    return url.isValid() && !url.host().isEmpty() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

QString cachePath(const QString& folder, const QUrl& url)
{
    const QByteArray digest = QCryptographicHash::hash(url.toEncoded(QUrl::FullyEncoded), QCryptographicHash::Sha1).toHex();
    return folder + QLatin1Char('/') + QString::fromLatin1(digest);
}

MetaEntry::Ptr cacheEntry(const QString& base, const QString& folder, const QUrl& url)
{
    auto* environment = Net::Environment::current();
    HttpMetaCache* cache = environment ? environment->metacache() : nullptr;
    // An unknown base would put the file below the working folder.
    if (!cache || cache->getBasePath(base).isEmpty() || !isFetchable(url))
        return nullptr;
    return cache->resolveEntry(base, cachePath(folder, url));
}

}  // namespace RemoteImages
