#pragma once

// A small CurseForge and Modrinth on one loopback server, for the tests of the CurseForge pack import: the
// file and project lookups of CurseForge under "/v1", the Modrinth lookup by hash under "/v2" and the
// files themselves under "/files/". The lookups answer from what the test published, by the ids or
// hashes that the request's body names.

#include "TestHttpServer.h"
#include "TestNetEnvironment.h"
#include "utils/Hashing.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace FlameFixtures {

inline QString sha1Of(const QByteArray& data)
{
    return Hashing::hash(data, Hashing::Algorithm::Sha1);
}

// One file CurseForge knows.
struct ServedFile {
    int projectId = 0;
    int fileId = 0;
    QString fileName;
    QByteArray content;
    // 6 mod, 12 resource pack, 17 world, 6552 shader pack, 6945 data pack.
    int classId = 6;
    // CurseForge gives no address for it.
    bool blocked = false;
    // Modrinth knows it, by its sha1, with a file under this address.
    QString modrinthUrl;
    // The file lookup leaves it out.
    bool missing = false;
    // The digest CurseForge names instead of the file's own sha1; "md5:" before it names an md5.
    QString hash;
    // Replaces the download address CurseForge gives.
    QString downloadUrl;
};

inline ServedFile served(int projectId, int fileId, const QString& name, const QByteArray& content, int classId = 6)
{
    ServedFile file;
    file.projectId = projectId;
    file.fileId = fileId;
    file.fileName = name;
    file.content = content;
    file.classId = classId;
    return file;
}

inline ServedFile blocked(ServedFile file)
{
    file.blocked = true;
    return file;
}

inline QByteArray json(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The ids (as numbers) of a lookup's body member.
inline QList<int> idsIn(const QByteArray& body, const char* key)
{
    QList<int> ids;
    for (const QJsonValue& id : QJsonDocument::fromJson(body).object().value(QLatin1String(key)).toArray())
        ids.append(id.toString().toInt());
    return ids;
}

class Service {
public:
    bool start() { return m_server.start(); }
    TestHttpServer& server() { return m_server; }
    const TestHttpServer& server() const { return m_server; }

    // The addresses the program's requests go to; the Modrinth file host is this server's.
    Net::ServiceAddresses addresses() const
    {
        Net::ServiceAddresses addresses;
        addresses.flameApiBaseUrl = m_server.url(QStringLiteral("/v1")).toString();
        addresses.modrinthApiUrl = m_server.url(QStringLiteral("/v2")).toString();
        addresses.modrinthCdnHost = m_server.url().host();
        return addresses;
    }
    QString fileUrl(const QString& name) const { return m_server.url(QStringLiteral("/files/") + name).toString(); }

    QJsonObject fileObject(const ServedFile& file) const
    {
        QString hash = file.hash.isEmpty() ? sha1Of(file.content) : file.hash;
        int algo = 1;
        if (hash.startsWith(QLatin1String("md5:"))) {
            hash = hash.mid(4);
            algo = 2;
        }
        const QString address = file.downloadUrl.isEmpty() ? fileUrl(file.fileName) : file.downloadUrl;
        return QJsonObject{{"id", file.fileId},
                           {"modId", file.projectId},
                           {"gameVersions", QJsonArray{"1.20.1", "Forge"}},
                           {"fileDate", "2024-01-01T00:00:00Z"},
                           {"displayName", file.fileName},
                           {"downloadUrl", file.blocked ? QJsonValue() : QJsonValue(address)},
                           {"fileName", file.fileName},
                           {"releaseType", 1},
                           {"hashes", QJsonArray{QJsonObject{{"value", hash}, {"algo", algo}}}},
                           {"dependencies", QJsonArray()}};
    }

    static QJsonObject projectObject(int projectId, int classId)
    {
        return QJsonObject{
            {"id", projectId},
            {"name", QStringLiteral("Project %1").arg(projectId)},
            {"slug", QStringLiteral("project-%1").arg(projectId)},
            {"summary", "A project"},
            {"classId", classId},
            {"links", QJsonObject{{"websiteUrl", QStringLiteral("https://www.curseforge.com/minecraft/project-%1").arg(projectId)}}},
            {"authors", QJsonArray()}};
    }

    static QJsonObject modrinthVersion(const ServedFile& file)
    {
        return QJsonObject{{"project_id", "mr-project"},
                           {"id", "mr-version"},
                           {"date_published", "2024-01-01T00:00:00Z"},
                           {"game_versions", QJsonArray{"1.20.1"}},
                           {"loaders", QJsonArray{"forge"}},
                           {"name", file.fileName},
                           {"version_number", "1.0"},
                           {"version_type", "release"},
                           {"dependencies", QJsonArray()},
                           {"files", QJsonArray{QJsonObject{
                                         {"url", file.modrinthUrl},
                                         {"filename", QStringLiteral("modrinth-") + file.fileName},
                                         {"primary", true},
                                         {"size", file.content.size()},
                                         {"hashes", QJsonObject{{"sha1", sha1Of(file.content)},
                                                                {"sha512", Hashing::hash(file.content, Hashing::Algorithm::Sha512)}}}}}}};
    }

    // Serves the lookups over these files and each file under "/files/<name>".
    void publish(const QList<ServedFile>& files)
    {
        QHash<int, QJsonObject> fileObjects;
        QHash<int, QJsonObject> projects;
        QHash<QString, QJsonObject> onModrinth;
        for (const ServedFile& file : files) {
            if (!file.missing)
                fileObjects.insert(file.fileId, fileObject(file));
            if (!projects.contains(file.projectId))
                projects.insert(file.projectId, projectObject(file.projectId, file.classId));
            if (!file.modrinthUrl.isEmpty())
                onModrinth.insert(sha1Of(file.content), modrinthVersion(file));
            m_server.serve(QStringLiteral("/files/") + file.fileName, TestHttpServer::Reply::ok(file.content));
        }
        m_server.serve(QStringLiteral("/v1/mods/files"), [fileObjects](const TestHttpServer::Received& request) {
            QJsonArray data;
            for (int id : idsIn(request.body, "fileIds")) {
                if (fileObjects.contains(id))
                    data.append(fileObjects.value(id));
            }
            return TestHttpServer::Reply::ok(json({{"data", data}}));
        });
        m_server.serve(QStringLiteral("/v1/mods"), [projects](const TestHttpServer::Received& request) {
            QJsonArray data;
            QList<int> seen;
            for (int id : idsIn(request.body, "modIds")) {
                if (projects.contains(id) && !seen.contains(id)) {
                    seen.append(id);
                    data.append(projects.value(id));
                }
            }
            return TestHttpServer::Reply::ok(json({{"data", data}}));
        });
        m_server.serve(QStringLiteral("/v2/version_files"), [onModrinth](const TestHttpServer::Received& request) {
            QJsonObject answer;
            for (const QJsonValue& hash : QJsonDocument::fromJson(request.body).object().value(QLatin1String("hashes")).toArray()) {
                if (onModrinth.contains(hash.toString()))
                    answer.insert(hash.toString(), onModrinth.value(hash.toString()));
            }
            return TestHttpServer::Reply::ok(json(answer));
        });
    }

    // The paths of the requests, in order, with the POST bodies of the lookups as compact JSON.
    QStringList requests() const
    {
        QStringList lines;
        for (const TestHttpServer::Received& request : m_server.received()) {
            QString line = QString::fromLatin1(request.method) + QLatin1Char(' ') + request.url.path();
            if (request.method == "POST")
                line += QLatin1Char(' ') + QString::fromUtf8(QJsonDocument::fromJson(request.body).toJson(QJsonDocument::Compact));
            lines.append(line);
        }
        return lines;
    }

private:
    TestHttpServer m_server;
};

}  // namespace FlameFixtures
