/*
 * Turns one hash into a place in the object store and an address on the resource server, both
 * built on the same relative path, and plans the download between the two.
 */
#include "components/AssetObject.h"

#include "components/AssetsUtils.h"
#include "net/ApiHeaderProxy.h"
#include "net/ChecksumValidator.h"

#include <QFileInfo>

QString AssetObject::getRelPath() const
{
    // A hash "ab12cd..." becomes "ab/ab12cd...", so the objects spread over subfolders.
    return hash.left(2) + QLatin1Char('/') + hash;
}

QString AssetObject::getLocalPath() const
{
    return QStringLiteral("assets/objects/") + getRelPath();
}

QUrl AssetObject::getUrl() const
{
    return getUrl(AssetsUtils::resourceBaseUrl());
}

QUrl AssetObject::getUrl(const QString& resourceBase) const
{
    return QUrl(resourceBase + getRelPath(), QUrl::TolerantMode);
}

Net::Request::Ptr AssetObject::getDownloadAction() const
{
    return getDownloadAction(AssetsUtils::resourceBaseUrl());
}

Net::Request::Ptr AssetObject::getDownloadAction(const QString& resourceBase) const
{
    const QString path = getLocalPath();
    const QFileInfo stored(path);
    if (stored.isFile() && (size < 0 || stored.size() == size))
        return nullptr;

    auto request = Net::Request::makeFile(getUrl(resourceBase), path);
    request->addHeaderProxy(new Net::ApiHeaderProxy());
    // An object without a hash would be fetched unchecked.
    if (!hash.isEmpty())
        request->addValidator(new Net::ChecksumValidator(QCryptographicHash::Sha1, hash));
    // Gives the progress display a total before the server has answered.
    if (size >= 0)
        request->setProgress(request->getProgress(), size);
    return request;
}
