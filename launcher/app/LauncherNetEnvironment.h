#pragma once

#include "net/Environment.h"

class Application;

// The network environment of the launcher: the application's network access manager and download cache
// index, and what requests read of its settings (user agent, time-out, parallel downloads, retries,
// platform credentials, service address overrides).
class LauncherNetEnvironment : public Net::Environment {
public:
    explicit LauncherNetEnvironment(const Application* application);

    QNetworkAccessManager* network() const override;
    HttpMetaCache* metacache() const override;
    // "UserAgentOverride" with "$LAUNCHER_VER" replaced by the version, else the built-in user agent.
    QString getUserAgent() const override;

    int requestTimeout() const override;
    int numberOfConcurrentDownloads() const override;
    int networkRetryLimit() const override;

    bool hasFlameAPIKey() const override;
    // The key kept for "FlameKeyOverride" (in the secret store, else still in the settings file), else the
    // built-in key (which may be empty).
    QString getFlameAPIKey() const override;
    // The token kept for "ModrinthToken"; empty when there is none.
    QString getModrinthAPIToken() const override;
    Net::ServiceAddresses serviceAddresses() const override;
    QString serviceAddressOverride(const QString& overrideKey) const override;

    // Opens the network failure dialog over the active window without waiting; Retry answers true, any
    // other end of the dialog false.
    bool askToRetry(const Net::JobFailureReport& report, QObject* context, std::function<void(bool retry)> answer) override;

    // Applies a proxy of the type "SOCKS5", "HTTP" or "None" to the program and its network access manager;
    // any other type uses the system's settings.
    void updateProxySettings(const QString& proxyTypeStr, const QString& addr, int port, const QString& user, const QString& password);
    // The proxy of the settings, with the password kept for "ProxyPass".
    void applyStoredProxy();

private:
    // A number setting, or the default before the settings exist.
    int setting(const char* key, int fallback) const;
    QString secret(const QString& key) const;

    const Application* m_application;
};
