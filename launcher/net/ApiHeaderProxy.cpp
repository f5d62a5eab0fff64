/*
 * Compares the host of a request with the service addresses of the current environment and returns
 * the headers that belong to it. The environment is asked on each call, so a changed key or token
 * applies to the next request. At most one credential is chosen, while the download reason is
 * decided separately.
 */
#include "net/ApiHeaderProxy.h"

#include <QJsonObject>

#include "net/Environment.h"
#include "net/NetUtils.h"
#include "utils/Json.h"

namespace Net {

QByteArray ModrinthDownloadMeta::toJson() const
{
    QJsonObject object;
    Json::writeString(object, QStringLiteral("reason"), reason);
    Json::writeString(object, QStringLiteral("game_version"), game_version);
    Json::writeString(object, QStringLiteral("loader"), loader);
    Json::writeString(object, QStringLiteral("dependent_on"), dependent_on);
    return Json::toText(object);
}

QList<HeaderPair> ApiHeaderProxy::headers(const QNetworkRequest& request) const
{
    auto* environment = Environment::current();
    if (!environment)
        return {};
    const QUrl url = request.url();
    const QString host = url.host(QUrl::FullyDecoded);
    const ServiceAddresses addresses = environment->serviceAddresses();
    // The API addresses are full URLs and are cut down to their host; the CDN entries are bare
    // hosts already and are compared as they are.
    auto hostOf = [](const QString& address) { return QUrl(address).host(QUrl::FullyDecoded); };
    const bool secretsAllowed = isSafeForSecrets(url);

    QList<HeaderPair> pairs;
    if (environment->hasFlameAPIKey() && (host == hostOf(addresses.flameApiBaseUrl) || host == addresses.flameCdnHost)) {
        // The key setting may have been emptied since start-up.
        const QString key = environment->getFlameAPIKey();
        if (!key.isEmpty() && secretsAllowed)
            pairs.append({"x-api-key", key.toUtf8()});
    } else if (host == hostOf(addresses.modrinthApiUrl) || host == hostOf(addresses.modrinthStagingUrl)) {
        const QString token = environment->getModrinthAPIToken();
        if (!token.isEmpty() && secretsAllowed)
            pairs.append({"Authorization", token.toUtf8()});
    }
    // Depends on the reason alone: without one, a filled game version or loader sends nothing.
    if (host == addresses.modrinthCdnHost && !m_meta.reason.isEmpty())
        pairs.append({"modrinth-download-meta", m_meta.toJson()});
    return pairs;
}

}  // namespace Net
