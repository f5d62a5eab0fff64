#pragma once

// For the download tests: a fresh loopback server serving both platforms' APIs, and a download cache
// with the platforms' bases in a folder of its own, as the program's environment.

#include <QPixmapCache>
#include <QTemporaryDir>

#include <memory>

#include "TestHttpServer.h"
#include "TestNetEnvironment.h"
#include "net/HttpMetaCache.h"

class DownloadServices {
public:
    // A new server, cache and folder, and no decoded logos; false when the server cannot listen.
    bool reset()
    {
        m_server = std::make_unique<TestHttpServer>();
        if (!m_server->start())
            return false;
        m_data = std::make_unique<QTemporaryDir>();
        m_cache = std::make_unique<HttpMetaCache>();
        for (const QString& base : {QStringLiteral("ModrinthPacks"), QStringLiteral("FlameMods"), QStringLiteral("meta")})
            m_cache->addBase(base, cacheFolder(base));
        environment.cache = m_cache.get();
        environment.addresses.modrinthApiUrl = m_server->url(QStringLiteral("/v2")).toString();
        environment.addresses.flameApiBaseUrl = m_server->url(QStringLiteral("/v1")).toString();
        environment.flameKey = QStringLiteral("test-key");
        // A failed request is not repeated, so that the requests a test counts are the model's own.
        environment.retryLimit = 0;
        environment.holdAnswer = false;
        environment.concurrentDownloads = 6;
        QPixmapCache::clear();
        return true;
    }

    TestHttpServer& server() { return *m_server; }
    QString dataPath(const QString& relative) const { return m_data->filePath(relative); }
    QString cacheFolder(const QString& base) const { return m_data->filePath(QStringLiteral("cache/") + base); }

    TestNetEnvironment environment;

private:
    std::unique_ptr<TestHttpServer> m_server;
    std::unique_ptr<QTemporaryDir> m_data;
    std::unique_ptr<HttpMetaCache> m_cache;
};
