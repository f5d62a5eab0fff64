/*
 * Builds service addresses from the bases in the current network environment, which is asked again
 * at each call, so a changed setting takes effect without a restart.
 */
#include "accounts/AuthServices.h"

#include "net/Environment.h"

namespace AuthServices {

namespace {

Net::ServiceAddresses addresses()
{
    const Net::Environment* environment = Net::Environment::current();
    // Without an environment the default-constructed addresses apply.
    return environment ? environment->serviceAddresses() : Net::ServiceAddresses{};
}

QString baseOf(const Net::ServiceAddresses& addresses, Service service)
{
    switch (service) {
        case Service::MicrosoftLogin:
            return addresses.msaLoginUrl;
        case Service::XboxUserAuth:
            return addresses.xboxUserAuthUrl;
        case Service::Xsts:
            return addresses.xstsAuthUrl;
        case Service::MinecraftServices:
            return addresses.minecraftServicesUrl;
        case Service::Textures:
            return addresses.texturesUrl;
        case Service::PublicProfile:
            return addresses.publicProfileUrl;
    }
    return {};
}

}  // namespace

QUrl url(Service service, const QString& path)
{
    const QString base = baseOf(addresses(), service);
    // An empty base gives an empty QUrl, not one made of the path alone.
    if (base.isEmpty())
        return {};
    // Joined as plain text: no slash is added between base and path.
    return QUrl(base + path);
}

QString secureTextureUrl(QString url)
{
    const QUrl textures(addresses().texturesUrl);
    if (!textures.isValid() || textures.host().isEmpty())
        return url;
    const QString authority = textures.authority();
    // With an https base, an http link to the same authority becomes https and keeps its path; the
    // authority includes a port if one is set.
    return url.replace(QStringLiteral("http://") + authority, textures.scheme() + QStringLiteral("://") + authority);
}

}  // namespace AuthServices
