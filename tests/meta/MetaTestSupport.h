#pragma once

// Documents of the metadata service and a data directory whose "MetaURLOverride" points at a loopback
// server, for the metadata tests.

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <memory>

#include "../net/NetTestSupport.h"
#include "TestHttpServer.h"
#include "TestNetEnvironment.h"
#include "net/HttpMetaCache.h"
#include "tasks/Task.h"
#include "utils/Hashing.h"

namespace MetaTests {

inline QByteArray bytes(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

inline QString sha256(const QByteArray& data)
{
    return Hashing::hash(data, Hashing::Algorithm::Sha256);
}

// "releaseTime" is ISO 8601 in UTC, from seconds since the epoch.
inline QJsonObject versionEntry(const QString& id,
                                qint64 seconds,
                                const QString& type = QStringLiteral("release"),
                                const QJsonObject& extra = {})
{
    QJsonObject entry = extra;
    entry.insert("version", id);
    entry.insert("releaseTime", QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).toString(Qt::ISODate));
    if (!type.isEmpty())
        entry.insert("type", type);
    return entry;
}

inline QJsonObject requirement(const QString& uid, const QString& equals = {})
{
    QJsonObject object{{"uid", uid}};
    if (!equals.isEmpty())
        object.insert("equals", equals);
    return object;
}

inline QJsonObject listDocument(const QString& uid, const QJsonArray& versions, const QString& name = {})
{
    QJsonObject document{{"formatVersion", 1}, {"uid", uid}, {"versions", versions}};
    if (!name.isEmpty())
        document.insert("name", name);
    return document;
}

inline QJsonObject package(const QString& uid, const QString& name = {}, const QString& sha = {})
{
    QJsonObject entry{{"uid", uid}};
    if (!name.isEmpty())
        entry.insert("name", name);
    if (!sha.isEmpty())
        entry.insert("sha256", sha);
    return entry;
}

inline QJsonObject indexDocument(const QJsonArray& packages)
{
    return QJsonObject{{"formatVersion", 1}, {"packages", packages}};
}

// A version document: the entry with a minimal component version file.
inline QJsonObject versionDocument(const QString& uid, const QString& id, qint64 seconds, const QString& name)
{
    QJsonObject document = versionEntry(id, seconds);
    document.insert("formatVersion", 1);
    document.insert("uid", uid);
    document.insert("name", name);
    return document;
}

using NetTests::readFile;
using NetTests::runToEnd;
using NetTests::writeFile;

// Runs the task to its end; true when it succeeded.
inline bool run(const Task::Ptr& task)
{
    return runToEnd(*task) && task->wasSuccessful();
}

// A fresh data directory as the working directory, with the metadata service's address override pointing
// at the server, a download cache with the base "meta" and a network environment using it.
class MetaService {
public:
    // The server is started once; call prepare() for each test.
    bool start() { return m_server.start(); }

    bool prepare(const QString& base = QStringLiteral("/"))
    {
        m_environment.cache = nullptr;
        m_cache.reset();
        m_dir = std::make_unique<QTemporaryDir>();
        if (!m_dir->isValid() || !QDir::setCurrent(m_dir->path()))
            return false;
        m_environment.addressOverrides.clear();
        setAddressOverride(QStringLiteral("MetaURLOverride"), m_server.url(base).toString());
        m_cache = std::make_unique<HttpMetaCache>();
        m_cache->addBase(QStringLiteral("meta"), metaFolder());
        m_environment.cache = m_cache.get();
        m_server.clearReceived();
        return true;
    }

    void serve(const QString& name, const QByteArray& body, const QByteArray& etag = {})
    {
        TestHttpServer::Reply reply = TestHttpServer::Reply::ok(body);
        if (!etag.isEmpty())
            reply.withHeader("ETag", etag);
        m_server.serve(QLatin1Char('/') + name, reply);
    }
    void serve(const QString& name, const QJsonObject& document, const QByteArray& etag = {}) { serve(name, bytes(document), etag); }

    // The address the service of that override setting key is reached at; empty for the build's own.
    void setAddressOverride(const QString& overrideKey, const QString& address)
    {
        m_environment.addressOverrides.insert(overrideKey, address);
    }

    QString metaFolder() const { return QDir(m_dir->path()).filePath(QStringLiteral("meta")); }
    QString localCopy(const QString& name) const { return QDir(metaFolder()).filePath(name); }
    QString dataPath() const { return m_dir->path(); }
    int hits(const QString& name) const { return m_server.hits(QLatin1Char('/') + name); }
    TestHttpServer& server() { return m_server; }
    HttpMetaCache* cache() const { return m_cache.get(); }

private:
    TestNetEnvironment m_environment;
    TestHttpServer m_server;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<HttpMetaCache> m_cache;
};

}  // namespace MetaTests
