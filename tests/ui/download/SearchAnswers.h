#pragma once

// For the download dialog's tests: search pages of both platforms in the shape their APIs send, and
// what the models asked of them.

#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>
#include <QUrlQuery>

#include "PlatformAnswers.h"
#include "TestHttpServer.h"

namespace SearchAnswers {

inline QByteArray modrinthPage(const QJsonArray& hits = {})
{
    return PlatformAnswers::text(QJsonObject{{"hits", hits}, {"offset", 0}, {"limit", 25}, {"total_hits", hits.size()}});
}

inline QByteArray flamePage(const QJsonArray& data = {})
{
    const QJsonObject pagination{{"index", 0}, {"pageSize", 25}, {"resultCount", data.size()}, {"totalCount", data.size()}};
    return PlatformAnswers::text(QJsonObject{{"data", data}, {"pagination", pagination}});
}

// A Modrinth search hit; the side is "client", "server" or empty for both.
inline QJsonObject modrinthHit(const QString& id, const QString& title, const QString& side = {})
{
    QJsonObject hit{
        {"project_id", id}, {"slug", id}, {"title", title}, {"description", QStringLiteral("About ") + title}, {"project_type", "mod"}};
    hit.insert("client_side", side == QLatin1String("server") ? "unsupported" : "required");
    hit.insert("server_side", side == QLatin1String("client") ? "unsupported" : "required");
    return hit;
}

// Empty searches and category lists on both platforms.
inline void serveEmpty(TestHttpServer& server)
{
    using Reply = TestHttpServer::Reply;
    server.serve(QStringLiteral("/v2/search"), Reply::ok(modrinthPage()));
    server.serve(QStringLiteral("/v2/tag/category"), Reply::ok("[]"));
    server.serve(QStringLiteral("/v1/mods/search"), Reply::ok(flamePage()));
    server.serve(QStringLiteral("/v1/categories"), Reply::ok("{\"data\":[]}"));
}

inline QString query(const QUrl& url, const QString& key)
{
    return QUrlQuery(url).queryItemValue(key, QUrl::FullyDecoded);
}

// The facets of every Modrinth search the server got, in order.
inline QStringList modrinthFacets(const TestHttpServer& server)
{
    QStringList facets;
    for (const auto& request : server.received(QStringLiteral("/v2/search")))
        facets.append(query(request.url, QStringLiteral("facets")));
    return facets;
}

}  // namespace SearchAnswers
