#pragma once

// For test programs that run the application: while it exists the application's network environment
// serves as before, except that the Modrinth, CurseForge, Technic and ATLauncher addresses are those of a
// loopback server of its own, which answers 404 to whatever the test does not serve, and no failed job is
// offered again. Windows that reach the platforms (the new-instance dialog's catalogues) then send nothing
// to the real ones.

#include <QString>

#include "TestHttpServer.h"
#include "net/Environment.h"

class PlatformsAtLoopback : public Net::Environment {
public:
    // The application's environment must be the current one. The server listens on the loopback address given.
    explicit PlatformsAtLoopback(const QString& address = QStringLiteral("127.0.0.1")) : m_inner(Net::Environment::current())
    {
        m_started = m_server.start(address);
        Net::Environment::setCurrent(this);
    }
    // The environment it replaced is the current one again.
    ~PlatformsAtLoopback() override { Net::Environment::setCurrent(m_inner); }

    bool isListening() const { return m_started && m_inner; }
    TestHttpServer& server() { return m_server; }

    QNetworkAccessManager* network() const override { return m_inner->network(); }
    HttpMetaCache* metacache() const override { return m_inner->metacache(); }
    QString getUserAgent() const override { return m_inner->getUserAgent(); }
    int requestTimeout() const override { return m_inner->requestTimeout(); }
    int numberOfConcurrentDownloads() const override { return m_inner->numberOfConcurrentDownloads(); }
    int networkRetryLimit() const override { return m_inner->networkRetryLimit(); }
    // A key of its own turns CurseForge on for the test's server.
    void setFlameAPIKey(const QString& key) { m_flameKey = key; }
    bool hasFlameAPIKey() const override { return !m_flameKey.isEmpty() || m_inner->hasFlameAPIKey(); }
    QString getFlameAPIKey() const override { return m_flameKey.isEmpty() ? m_inner->getFlameAPIKey() : m_flameKey; }
    QString getModrinthAPIToken() const override { return m_inner->getModrinthAPIToken(); }
    QString serviceAddressOverride(const QString& overrideKey) const override { return m_inner->serviceAddressOverride(overrideKey); }
    // Nobody is asked to try a failed job again, so that no window comes up that the test does not answer.
    bool askToRetry(const Net::JobFailureReport&, QObject*, std::function<void(bool)>) override { return false; }
    Net::ServiceAddresses serviceAddresses() const override
    {
        Net::ServiceAddresses addresses = m_inner->serviceAddresses();
        addresses.modrinthApiUrl = m_server.url(QStringLiteral("/v2")).toString();
        addresses.flameApiBaseUrl = m_server.url(QStringLiteral("/v1")).toString();
        addresses.technicApiBaseUrl = m_server.url(QStringLiteral("/technic/")).toString();
        addresses.atlDownloadServerUrl = m_server.url(QStringLiteral("/atl/")).toString();
        addresses.atlApiBaseUrl = m_server.url(QStringLiteral("/atlapi/")).toString();
        return addresses;
    }

private:
    Net::Environment* m_inner;
    TestHttpServer m_server;
    QString m_flameKey;
    bool m_started = false;
};
