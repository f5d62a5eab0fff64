/*
 * Reads the download hosts from the current environment's service addresses and judges an address
 * by its scheme and host.
 */
#include "modpacks/DownloadHosts.h"

#include "net/Environment.h"
#include "net/NetUtils.h"

namespace DownloadHosts {

namespace {
Net::ServiceAddresses addresses()
{
    const Net::Environment* environment = Net::Environment::current();
    // Without an environment the addresses are default-constructed ones.
    return environment ? environment->serviceAddresses() : Net::ServiceAddresses{};
}
}  // namespace

QString modrinthFileHost()
{
    return addresses().modrinthCdnHost;
}

QStringList mrpackHosts()
{
    return addresses().modrinthMrpackHosts;
}

bool isWebAddress(const QUrl& url)
{
    return (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http")) && !url.host().isEmpty();
}

bool isOnTrustedHost(const QUrl& url, const QStringList& hosts)
{
    // The host must equal an entry exactly: a subdomain of a listed host does not count.
    return isWebAddress(url) && (url.scheme() == QLatin1String("https") || Net::isSafeForSecrets(url)) && hosts.contains(url.host());
}

}  // namespace DownloadHosts
