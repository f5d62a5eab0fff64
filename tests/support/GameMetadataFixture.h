/*
 * Builds JSON documents and registers them as fixed replies on a TestHttpServer. serve() sets up a
 * package index at the base path and version lists at base + uid + "/index.json", putting each
 * list together from version() entries wrapped by list(). serveGameVersion() adds the file of a
 * single game version, and needs the same base as serve() to end up beside the lists. Service owns
 * a server and ties the steps together: start() must return true before a program is pointed at
 * url().
 */
#pragma once

// A small copy of the component metadata service for the new-instance dialog's tests: the game versions
// of every type and the loaders' versions, served under a base path of a loopback server.

#include "TestHttpServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace GameMetadataFixture {

inline QJsonObject version(const QString& id, const QString& releaseTime, const QString& type, bool recommended, const QString& game = {})
{
    QJsonObject entry{{"version", id}, {"releaseTime", releaseTime}, {"type", type}, {"recommended", recommended}};
    // Without a game the "requires" key is left out altogether, rather than sent empty. With
    // "1.20.1" the entry gets "requires": [{"uid": "net.minecraft", "equals": "1.20.1"}].
    if (!game.isEmpty())
        entry.insert("requires", QJsonArray{QJsonObject{{"uid", "net.minecraft"}, {"equals", game}}});
    return entry;
}

inline QByteArray list(const QString& uid, const QString& name, const QJsonArray& versions)
{
    return QJsonDocument(QJsonObject{{"formatVersion", 1}, {"uid", uid}, {"name", name}, {"versions", versions}}).toJson();
}

// The game: releases 1.20.1 (recommended), 1.19.4 and 1.13.2, a snapshot, an old beta, an old alpha and an
// experiment. Fabric and Quilt name no game version; Forge names one per version.
inline void serve(TestHttpServer& server, const QString& base = QStringLiteral("/meta/"))
{
    QJsonArray packages;
    // The first entry spells out std::pair because the element type of the list is deduced from
    // it; the bare braces after it cannot be deduced by themselves and would not compile alone.
    // NeoForge and LiteLoader appear in this index only: no version list is registered for them
    // below.
    for (const auto& [uid, name] : {std::pair{"net.minecraft", "Minecraft"},
                                    {"net.fabricmc.fabric-loader", "Fabric Loader"},
                                    {"org.quiltmc.quilt-loader", "Quilt Loader"},
                                    {"net.minecraftforge", "Forge"},
                                    {"net.neoforged", "NeoForge"},
                                    {"com.mumfrey.liteloader", "LiteLoader"}})
        packages.append(QJsonObject{{"uid", uid}, {"name", name}});
    server.serve(base + QStringLiteral("index.json"),
                 TestHttpServer::Reply::ok(QJsonDocument(QJsonObject{{"formatVersion", 1}, {"packages", packages}}).toJson()));
    // The uid is written both in the path and in the document, here and in the lists below, so
    // change the two together. The entries are not sorted by release time: 23w31a of August 2023
    // comes after 1.20.1 of June 2023.
    server.serve(base + QStringLiteral("net.minecraft/index.json"),
                 TestHttpServer::Reply::ok(list("net.minecraft", "Minecraft",
                                                {version("1.20.1", "2023-06-12T13:25:51+00:00", "release", true),
                                                 version("23w31a", "2023-08-01T12:00:00+00:00", "snapshot", false),
                                                 version("1.19.4", "2023-03-14T12:56:18+00:00", "release", false),
                                                 version("1.13.2", "2018-10-22T11:41:07+00:00", "release", false),
                                                 version("1.RV-Pre1", "2016-03-31T12:00:00+00:00", "experiment", false),
                                                 version("b1.7.3", "2011-07-08T00:00:00+00:00", "old_beta", false),
                                                 version("a1.2.6", "2010-12-03T00:00:00+00:00", "old_alpha", false)})));
    // These entries pass no game argument, so they carry no "requires" key; of the two versions
    // the newer one is recommended.
    server.serve(base + QStringLiteral("net.fabricmc.fabric-loader/index.json"),
                 TestHttpServer::Reply::ok(list("net.fabricmc.fabric-loader", "Fabric Loader",
                                                {version("0.14.22", "2023-08-10T12:00:00+00:00", "release", true),
                                                 version("0.14.21", "2023-06-10T12:00:00+00:00", "release", false)})));
    server.serve(base + QStringLiteral("org.quiltmc.quilt-loader/index.json"),
                 TestHttpServer::Reply::ok(
                     list("org.quiltmc.quilt-loader", "Quilt Loader", {version("0.19.2", "2023-07-01T12:00:00+00:00", "release", true)})));
    // Both game versions named here, 1.20.1 and 1.19.4, are also entries of the game's own list
    // above; keep them in step when one changes.
    server.serve(base + QStringLiteral("net.minecraftforge/index.json"),
                 TestHttpServer::Reply::ok(list("net.minecraftforge", "Forge",
                                                {version("47.1.0", "2023-07-01T12:00:00+00:00", "release", true, "1.20.1"),
                                                 version("45.1.0", "2023-06-01T12:00:00+00:00", "release", false, "1.19.4")})));
}

// The game version's own file, for a program that builds an instance of it.
inline void serveGameVersion(TestHttpServer& server, const QString& base, const QString& id, const QString& releaseTime)
{
    // The id becomes the file name, so "1.20.1" is served at base + "net.minecraft/1.20.1.json".
    // The type is always "release", which makes this fit only ids that the list gives as releases,
    // and the release time should be the one in the list.
    server.serve(base + QStringLiteral("net.minecraft/%1.json").arg(id),
                 TestHttpServer::Reply::ok(QJsonDocument(QJsonObject{{"formatVersion", 1},
                                                                     {"uid", "net.minecraft"},
                                                                     {"version", id},
                                                                     {"name", "Minecraft"},
                                                                     {"type", "release"},
                                                                     {"releaseTime", releaseTime}})
                                               .toJson()));
}

// A loopback server with the metadata under "/meta/", for programs that point "MetaURLOverride" at it.
class Service {
public:
    bool start()
    {
        // When the server cannot start, nothing is registered and the caller gets false.
        if (!m_server.start())
            return false;
        serve(m_server);
        return true;
    }
    // The path has to equal the default base of serve(), which start() relies on; changing one
    // alone would point programs at paths with no replies.
    QString url() const { return m_server.url(QStringLiteral("/meta/")).toString(); }
    // Lets a test add replies of its own, such as serveGameVersion() with the base "/meta/". The
    // reference is valid only as long as this object lives.
    TestHttpServer& server() { return m_server; }

private:
    TestHttpServer m_server;
};

}  // namespace GameMetadataFixture
