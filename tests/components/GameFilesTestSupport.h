#pragma once

// An instance whose game component is a local file written by the test, in a data directory with the
// launcher's download cache bases, and a loopback server for its libraries, asset index and assets.

#include "ComponentListTestSupport.h"
#include "components/ComponentUpdateTask.h"
#include "utils/Hashing.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace GameFilesTests {

inline QString sha1(const QByteArray& data)
{
    return Hashing::hash(data, Hashing::Algorithm::Sha1);
}

// Where the resource server keeps an asset object: "/objects/", its hash's first two digits, its hash.
inline QString assetObjectPath(const QByteArray& content)
{
    const QString hash = sha1(content);
    return QStringLiteral("/objects/%1/%2").arg(hash.left(2), hash);
}

// A download record of the vendor's format for a body served at the URL.
inline QJsonObject download(const QUrl& url, const QByteArray& body, const QString& path = {})
{
    QJsonObject record{{"url", url.toString()}, {"sha1", sha1(body)}, {"size", body.size()}};
    if (!path.isEmpty())
        record.insert("path", path);
    return record;
}

// A library with a downloads record of its own file.
inline QJsonObject library(const QString& name, const QJsonObject& artifact)
{
    return QJsonObject{{"name", name}, {"downloads", QJsonObject{{"artifact", artifact}}}};
}

// Sets a file's modification time; false when that fails.
inline bool setModified(const QString& path, const QDateTime& time)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && file.setFileTime(time, QFileDevice::FileModificationTime);
}

class Fixture {
public:
    bool start() { return m_list.start(); }

    bool prepare(const QByteArray& config = "name=Test\n")
    {
        if (!m_list.prepare(config))
            return false;
        m_list.service().cache()->addStandardBases(QDir(m_list.service().dataPath()));
        return true;
    }

    ComponentListTests::Fixture& list() { return m_list; }
    TestGameInstance* instance() const { return m_list.instance(); }
    TestHttpServer& server() { return m_list.service().server(); }
    HttpMetaCache* cache() { return m_list.service().cache(); }
    QUrl url(const QString& path) { return server().url(path); }
    // A file of the data directory.
    QString data(const QString& relative) { return QDir(m_list.service().dataPath()).filePath(relative); }
    void serve(const QString& path, const QByteArray& body) { server().serve(path, TestHttpServer::Reply::ok(body)); }

    // Writes the game's local component file ("net.minecraft", merged over a minimal one) and a list of it,
    // followed by further local components, then loads them all.
    bool loadGame(const QJsonObject& game, const QList<QJsonObject>& others = {})
    {
        QJsonObject file{{"formatVersion", 1}, {"uid", "net.minecraft"}, {"name", "Minecraft"}, {"version", "1.20.1"}};
        for (auto it = game.begin(); it != game.end(); ++it)
            file.insert(it.key(), it.value());
        QList<QJsonObject> files{file};
        files.append(others);
        QJsonArray components;
        for (const QJsonObject& component : std::as_const(files)) {
            const QString uid = component.value("uid").toString();
            if (!TestSupport::writeFile(m_list.list()->patchFilePathForUid(uid), QJsonDocument(component).toJson()))
                return false;
            components.append(QJsonObject{{"uid", uid}});
        }
        if (!m_list.writeList(QJsonDocument(QJsonObject{{"formatVersion", 1}, {"components", components}}).toJson()))
            return false;
        if (!m_list.list()->load())
            return false;
        auto task = makeShared<ComponentUpdateTask>(ComponentUpdateTask::Mode::Resolve, Net::Mode::Offline, m_list.list());
        return MetaTests::run(task);
    }

private:
    ComponentListTests::Fixture m_list;
};

}  // namespace GameFilesTests
