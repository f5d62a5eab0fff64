/*
 * Answers the network layer's questions by asking the application each time, so a changed setting
 * counts from the next call on. Plain settings are read directly, while credentials go through
 * secret() to LauncherSecrets. The proxy takes a path of its own: applyStoredProxy() collects the
 * stored values and hands them to updateProxySettings(), which sets the proxy for the program and
 * then for the network access manager. Failed jobs come back through askToRetry(), which shows a
 * dialog and reports the choice later through a callback.
 */
#include "app/LauncherNetEnvironment.h"

#include "app/Application.h"
#include "app/LauncherSecrets.h"
#include "buildconfig/BuildConfig.h"
#include "settings/SettingsObject.h"
#include "ui/dialogs/NetworkJobFailedDialog.h"

#include <QApplication>
#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>

LauncherNetEnvironment::LauncherNetEnvironment(const Application* application) : m_application(application) {}

QNetworkAccessManager* LauncherNetEnvironment::network() const
{
    return m_application->network();
}

HttpMetaCache* LauncherNetEnvironment::metacache() const
{
    return m_application->metacache();
}

QString LauncherNetEnvironment::getUserAgent() const
{
    QString agent = m_application->settings()->get(QStringLiteral("UserAgentOverride")).toString();
    if (agent.isEmpty())
        return BuildConfig.userAgent;
    // With the version 1.2, "Foo/$LAUNCHER_VER" becomes "Foo/1.2"; an override without the
    // placeholder is sent as it stands.
    return agent.replace(QStringLiteral("$LAUNCHER_VER"), BuildConfig.printableVersionString());
}

// The fallback stands in only for missing settings; a stored value that is not a number comes back
// as 0.
int LauncherNetEnvironment::setting(const char* key, int fallback) const
{
    SettingsObject* settings = m_application->settings();
    return settings ? settings->get(QString::fromLatin1(key)).toInt() : fallback;
}

int LauncherNetEnvironment::requestTimeout() const
{
    return setting("RequestTimeout", Net::defaultRequestTimeout);
}

int LauncherNetEnvironment::numberOfConcurrentDownloads() const
{
    return setting("NumberOfConcurrentDownloads", Net::defaultConcurrentDownloads);
}

int LauncherNetEnvironment::networkRetryLimit() const
{
    return setting("NetworkRetryLimit", Net::defaultNetworkRetryLimit);
}

bool LauncherNetEnvironment::hasFlameAPIKey() const
{
    // Goes by the application's capability flag, not by the key itself, so a changed key shows
    // here only once that flag has changed.
    return m_application->capabilities().testFlag(Application::SupportsFlame);
}

// LauncherSecrets asks the store once per key and run and answers from memory after that. The
// settings are passed along for a plain value still kept there.
QString LauncherNetEnvironment::secret(const QString& key) const
{
    return m_application->secrets()->get(key, m_application->settings());
}

QString LauncherNetEnvironment::getFlameAPIKey() const
{
    const QString key = secret(QStringLiteral("FlameKeyOverride"));
    // An empty override means the built-in key, so clearing the override restores it.
    return key.isEmpty() ? BuildConfig.flameApiKey : key;
}

QString LauncherNetEnvironment::getModrinthAPIToken() const
{
    return secret(QStringLiteral("ModrinthToken"));
}

Net::ServiceAddresses LauncherNetEnvironment::serviceAddresses() const
{
    // Filled by position: the order must match that of Net::ServiceAddresses, as two swapped
    // strings would still compile. The translation address comes from the application, the others
    // from the build configuration.
    return {BuildConfig.flameApiBaseUrl,
            BuildConfig.flameCdnHost,
            BuildConfig.modrinthApiUrl,
            BuildConfig.modrinthStagingUrl,
            BuildConfig.modrinthCdnHost,
            BuildConfig.msaLoginUrl,
            BuildConfig.xboxUserAuthUrl,
            BuildConfig.xstsAuthUrl,
            BuildConfig.minecraftServicesUrl,
            BuildConfig.texturesUrl,
            BuildConfig.publicProfileUrl,
            BuildConfig.technicApiBaseUrl,
            BuildConfig.technicApiBuild,
            BuildConfig.atlDownloadServerUrl,
            BuildConfig.atlApiBaseUrl,
            BuildConfig.modrinthMrpackHosts,
            BuildConfig.ftbApiBaseUrl,
            BuildConfig.legacyFtbCdnBaseUrl,
            m_application->translationFilesUrl(),
            BuildConfig.imgurBaseUrl,
            BuildConfig.imgurClientId,
            BuildConfig.imgurAlbumUrl};
}

// Empty both when there is no override and when the settings do not exist yet.
QString LauncherNetEnvironment::serviceAddressOverride(const QString& overrideKey) const
{
    SettingsObject* settings = m_application->settings();
    return settings ? settings->get(overrideKey).toString() : QString();
}

void LauncherNetEnvironment::updateProxySettings(const QString& proxyTypeStr,
                                                 const QString& addr,
                                                 int port,
                                                 const QString& user,
                                                 const QString& password)
{
    // The port has to lie between 0 and 65535, as the cast keeps only the low 16 bits: 65537 would
    // become 1.
    if (proxyTypeStr == QLatin1String("SOCKS5"))
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::Socks5Proxy, addr, quint16(port), user, password));
    else if (proxyTypeStr == QLatin1String("HTTP"))
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, addr, quint16(port), user, password));
    else if (proxyTypeStr == QLatin1String("None"))
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    else
        QNetworkProxyFactory::setUseSystemConfiguration(true);

    qDebug() << "Detecting proxy settings...";
    // Read back rather than built again, so that one path serves all the branches above. The
    // manager may not exist yet; then only the program-wide proxy is set.
    const QNetworkProxy proxy = QNetworkProxy::applicationProxy();
    if (QNetworkAccessManager* network = m_application->network())
        network->setProxy(proxy);
    // Without a proxy there is no host or port to print; what follows only composes the log line.
    if (proxy.type() == QNetworkProxy::NoProxy) {
        qDebug() << "Using no proxy is an option!";
        return;
    }
    QString prefix;
    switch (proxy.type()) {
        case QNetworkProxy::DefaultProxy:
            prefix = QStringLiteral("Default proxy: ");
            break;
        case QNetworkProxy::Socks5Proxy:
            prefix = QStringLiteral("Socks5 proxy: ");
            break;
        case QNetworkProxy::HttpProxy:
            prefix = QStringLiteral("HTTP proxy: ");
            break;
        case QNetworkProxy::HttpCachingProxy:
            prefix = QStringLiteral("HTTP caching: ");
            break;
        case QNetworkProxy::FtpCachingProxy:
            prefix = QStringLiteral("FTP caching: ");
            break;
        default:
            prefix = QStringLiteral("DERP proxy: ");
            break;
    }
    // Only the host and port are logged; the user name and password stay out of the log.
    qDebug().noquote() << prefix + QStringLiteral("%1:%2").arg(proxy.hostName()).arg(proxy.port());
}

void LauncherNetEnvironment::applyStoredProxy()
{
    SettingsObject* settings = m_application->settings();
    const QString type = settings->get(QStringLiteral("ProxyType")).toString();
    // Only these two use a password, and the store is not asked without need.
    const bool withPassword = type == QLatin1String("SOCKS5") || type == QLatin1String("HTTP");
    // For "None" and for the system's settings the address, port and user are passed too, but
    // updateProxySettings() leaves them unused.
    updateProxySettings(type, settings->get(QStringLiteral("ProxyAddr")).toString(), settings->get(QStringLiteral("ProxyPort")).toInt(),
                        settings->get(QStringLiteral("ProxyUser")).toString(),
                        withPassword ? secret(QStringLiteral("ProxyPass")) : QString());
}

bool LauncherNetEnvironment::askToRetry(const Net::JobFailureReport& report, QObject* context, std::function<void(bool)> answer)
{
    auto* dialog =
        new NetworkJobFailedDialog(report.jobName, report.attempts, report.requests, report.failed, QApplication::activeWindow());
    // Nobody keeps the pointer, so the dialog deletes itself once closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    for (const auto& failure : report.failures)
        dialog->addFailedRequest(failure.url, failure.error);
    // With context as the receiver, the connection ends when that object is destroyed, and the
    // answer is then not called on something already gone. The lambda owns the callback, because
    // this method returns long before the dialog finishes.
    QObject::connect(dialog, &QDialog::finished, context,
                     [answer = std::move(answer)](int result) { answer(result == QDialog::Accepted); });
    dialog->open();
    return true;
}
