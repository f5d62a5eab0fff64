#pragma once

// A small Modrinth on one loopback server, for the tests of the Modrinth pack import and export: the files
// under "/files/", the version lookup by hash ("/v2/version_files") and the project lookups
// ("/v2/project/<id>", "/v2/projects?ids=[...]"), answering from what the test published. Projects are
// taken from the real answers of the fixtures.

#include "TestHttpServer.h"
#include "TestSupport.h"
#include "utils/Hashing.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QUrlQuery>

namespace ModrinthFixtures {

inline QString sha512Of(const QByteArray& data)
{
    return Hashing::hash(data, Hashing::Algorithm::Sha512);
}
inline QString sha1Of(const QByteArray& data)
{
    return Hashing::hash(data, Hashing::Algorithm::Sha1);
}
inline QByteArray compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Real projects of the bulk answer: "P7dR8mSH" (fabric-api), "AANobbMI" (sodium), "YL57xq9U" (iris).
inline QJsonObject realProject(const QString& id)
{
    const QJsonArray projects =
        QJsonDocument::fromJson(TestSupport::readFile(TestSupport::fixturePath("real/api/modrinth/get-projects-bulk.json"))).array();
    for (const QJsonValue& project : projects) {
        if (project.toObject().value("id").toString() == id)
            return project.toObject();
    }
    return {};
}

// A version of the project as the version lookup by hash answers it, with its one file at the address.
inline QJsonObject versionOf(const QString& projectId,
                             const QString& versionId,
                             const QString& name,
                             const QString& url,
                             const QByteArray& content)
{
    return QJsonObject{
        {"project_id", projectId},
        {"id", versionId},
        {"date_published", "2024-01-01T00:00:00Z"},
        {"game_versions", QJsonArray{"1.20.1"}},
        {"loaders", QJsonArray{"fabric"}},
        {"name", name},
        {"version_number", "1.0"},
        {"version_type", "release"},
        {"dependencies", QJsonArray()},
        {"files", QJsonArray{QJsonObject{{"url", url},
                                         {"filename", name},
                                         {"primary", true},
                                         {"size", content.size()},
                                         {"hashes", QJsonObject{{"sha1", sha1Of(content)}, {"sha512", sha512Of(content)}}}}}}};
}

class Service {
public:
    bool start(const QString& address = QStringLiteral("127.0.0.1")) { return m_server.start(address); }
    TestHttpServer& server() { return m_server; }
    QString fileUrl(const QString& name) const { return m_server.url(QStringLiteral("/files/") + name).toString(); }

    // Serves the content under "/files/<name>".
    void serveFile(const QString& name, const QByteArray& content)
    {
        m_server.serve(QStringLiteral("/files/") + name, TestHttpServer::Reply::ok(content));
    }
    // Modrinth knows the content as a version of the project, with its file under "/files/<name>".
    void publish(const QString& projectId, const QString& name, const QByteArray& content)
    {
        serveFile(name, content);
        m_known.insert(sha512Of(content), versionOf(projectId, QStringLiteral("v-") + name, name, fileUrl(name), content));
        serveLookups();
    }
    // The version lookup leaves out this content's hash.
    void forget(const QByteArray& content)
    {
        m_known.remove(sha512Of(content));
        serveLookups();
    }

private:
    void serveLookups()
    {
        const QMap<QString, QJsonObject> known = m_known;
        m_server.serve(QStringLiteral("/v2/version_files"), [known](const TestHttpServer::Received& request) {
            QJsonObject answer;
            for (const QJsonValue& hash : QJsonDocument::fromJson(request.body).object().value("hashes").toArray()) {
                if (known.contains(hash.toString()))
                    answer.insert(hash.toString(), known.value(hash.toString()));
            }
            return TestHttpServer::Reply::ok(compact(answer));
        });
        m_server.serve(QStringLiteral("/v2/projects"), [](const TestHttpServer::Received& request) {
            const QJsonArray ids =
                QJsonDocument::fromJson(QUrlQuery(request.url).queryItemValue("ids", QUrl::FullyDecoded).toUtf8()).array();
            QJsonArray answer;
            for (const QJsonValue& id : ids)
                answer.append(realProject(id.toString()));
            return TestHttpServer::Reply::ok(QJsonDocument(answer).toJson(QJsonDocument::Compact));
        });
        for (const QJsonObject& version : known) {
            const QString id = version.value("project_id").toString();
            m_server.serve(QStringLiteral("/v2/project/") + id, TestHttpServer::Reply::ok(compact(realProject(id))));
        }
    }

    TestHttpServer m_server;
    QMap<QString, QJsonObject> m_known;
};

}  // namespace ModrinthFixtures
