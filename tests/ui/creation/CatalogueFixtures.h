#pragma once

// For the catalogue page tests: Modrinth and CurseForge answers in the platforms' shapes (a Modrinth hit
// is the recorded search answer's first hit with the pack's values), and a loopback server that serves a
// catalogue of both platforms: searches in pages of 25, projects with bodies, dated versions and files,
// logos and pack archives.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QUrlQuery>

#include <QPixmapCache>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>

#include <memory>

#include "FileFixtures.h"
#include "ImageFixtures.h"
#include "TestHttpServer.h"
#include "TestNetEnvironment.h"
#include "TestSupport.h"
#include "net/HttpMetaCache.h"

namespace CatalogueFixtures {

using Reply = TestHttpServer::Reply;

inline QByteArray json(const QJsonValue& value)
{
    return value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                           : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
}

// CurseForge wraps every answer in "data".
inline QByteArray data(const QJsonValue& value)
{
    return json(QJsonObject{{"data", value}});
}

inline int queryNumber(const TestHttpServer::Received& request, const QString& key)
{
    return QUrlQuery(request.url).queryItemValue(key).toInt();
}

inline QString queryText(const TestHttpServer::Received& request, const QString& key)
{
    return QUrlQuery(request.url).queryItemValue(key, QUrl::FullyDecoded);
}

// One Modrinth pack: a hit of the recorded search answer with the pack's id, slug, title, summary and
// logo address (none when empty).
inline QJsonObject modrinthHit(const QString& id, const QString& title, const QString& summary, const QString& iconUrl = {})
{
    static const QJsonObject recorded =
        QJsonDocument::fromJson(TestSupport::readFile(TestSupport::fixturePath("real/api/modrinth/search-projects.json")))
            .object()
            .value("hits")
            .toArray()
            .first()
            .toObject();
    QJsonObject hit = recorded;
    hit["project_id"] = id;
    hit["project_type"] = "modpack";
    hit["slug"] = id;
    hit["title"] = title;
    hit["description"] = summary;
    hit["author"] = "maker";
    hit["icon_url"] = iconUrl;
    return hit;
}

// Hits "mp<first>" to "mp<first + count - 1>", titled "Pack <i>"; with a logo base, each has the logo
// "<base>mp<i>.png".
inline QByteArray modrinthSearchPage(int first, int count, int total, const QString& logoBase = {})
{
    QJsonArray hits;
    for (int i = first; i < first + count; ++i) {
        const QString id = QStringLiteral("mp%1").arg(i);
        hits.append(modrinthHit(id, QStringLiteral("Pack %1").arg(i), QStringLiteral("About pack %1").arg(i),
                                logoBase.isEmpty() ? QString() : logoBase + id + QStringLiteral(".png")));
    }
    return json(QJsonObject{{"hits", hits}, {"offset", first}, {"limit", 25}, {"total_hits", total}});
}

// The project object of a hit: its values with the long description and the extra fields given.
inline QJsonObject modrinthProject(QJsonObject hit, const QString& body, const QJsonObject& extra = {})
{
    hit["id"] = hit.take("project_id");
    hit.remove("author");
    hit["body"] = body;
    hit["team"] = "team1";
    for (auto it = extra.begin(); it != extra.end(); ++it)
        hit[it.key()] = it.value();
    return hit;
}

// A version in the shape of the recorded version list, with one primary file at the address.
inline QJsonObject modrinthVersion(const QString& id,
                                   const QString& projectId,
                                   const QString& name,
                                   const QString& number,
                                   const QStringList& gameVersions,
                                   const QString& type,
                                   const QString& date,
                                   const QString& url)
{
    const QJsonObject file{{"hashes", QJsonObject{{"sha512", QString(128, QLatin1Char('a'))}, {"sha1", QString(40, QLatin1Char('b'))}}},
                           {"url", url},
                           {"filename", number + QStringLiteral(".mrpack")},
                           {"primary", true},
                           {"size", 1000},
                           {"file_type", QJsonValue::Null}};
    return {{"game_versions", QJsonArray::fromStringList(gameVersions)},
            {"loaders", QJsonArray{"fabric"}},
            {"id", id},
            {"project_id", projectId},
            {"author_id", "uhPSqlnd"},
            {"featured", false},
            {"name", name},
            {"version_number", number},
            {"date_published", date},
            {"downloads", 10},
            {"version_type", type},
            {"status", "listed"},
            {"files", QJsonArray{file}},
            {"dependencies", QJsonArray{}}};
}

// One CurseForge modpack, "Pack <id>", with its logo "logo-<id>.png" at the base (none when empty).
inline QJsonObject flameMod(int id, const QString& name, const QString& logoBase = {}, const QJsonObject& links = {})
{
    QJsonObject allLinks{{"websiteUrl", QStringLiteral("https://www.curseforge.com/minecraft/modpacks/pack-%1").arg(id)},
                         {"wikiUrl", ""},
                         {"issuesUrl", ""},
                         {"sourceUrl", ""}};
    for (auto it = links.begin(); it != links.end(); ++it)
        allLinks[it.key()] = it.value();
    const QString logoName = QStringLiteral("logo-%1.png").arg(id);
    return {{"id", id},
            {"gameId", 432},
            {"name", name},
            {"slug", QStringLiteral("pack-%1").arg(id)},
            {"links", allLinks},
            {"summary", QStringLiteral("About pack %1").arg(id)},
            {"classId", 4471},
            {"authors", QJsonArray{QJsonObject{{"id", 1}, {"name", "crafter"}, {"url", "https://www.curseforge.com/members/crafter"}}}},
            {"logo", logoBase.isEmpty()
                         ? QJsonValue(QJsonValue::Null)
                         : QJsonValue(QJsonObject{
                               {"id", id}, {"title", logoName}, {"thumbnailUrl", logoBase + logoName}, {"url", logoBase + logoName}})}};
}

inline QByteArray flameSearchPage(int first, int count, int total, const QString& logoBase = {})
{
    QJsonArray mods;
    for (int i = first; i < first + count; ++i)
        mods.append(flameMod(1000 + i, QStringLiteral("Pack %1").arg(i), logoBase));
    return json(QJsonObject{
        {"data", mods}, {"pagination", QJsonObject{{"index", first}, {"pageSize", 25}, {"resultCount", count}, {"totalCount", total}}}});
}

// A file of a CurseForge pack; a null address is a file its author keeps from other programs.
inline QJsonObject flameFile(int id,
                             int modId,
                             const QString& name,
                             const QJsonValue& downloadUrl,
                             const QStringList& gameVersions,
                             int releaseType,
                             const QString& date)
{
    return {{"id", id},
            {"gameId", 432},
            {"modId", modId},
            {"displayName", name},
            {"fileName", name + QStringLiteral(".zip")},
            {"releaseType", releaseType},
            {"fileDate", date},
            {"downloadUrl", downloadUrl},
            {"gameVersions", QJsonArray::fromStringList(gameVersions)},
            {"hashes", QJsonArray{}},
            {"dependencies", QJsonArray{}}};
}

// A searchable catalogue of `total` packs on each platform, with logos; the search answers hold the
// page at the request's offset.
inline void serveSearches(TestHttpServer& server, int total)
{
    const QString logos = server.url(QStringLiteral("/logos/")).toString();
    server.serve(QStringLiteral("/v2/search"), [total, logos](const TestHttpServer::Received& request) {
        const int offset = queryNumber(request, QStringLiteral("offset"));
        return Reply::ok(modrinthSearchPage(offset, qBound(0, total - offset, 25), total, logos));
    });
    server.serve(QStringLiteral("/v1/mods/search"), [total, logos](const TestHttpServer::Received& request) {
        const int offset = queryNumber(request, QStringLiteral("index"));
        return Reply::ok(flameSearchPage(offset, qBound(0, total - offset, 25), total, logos));
    });
}

// The categories of both platforms.
inline void serveCategories(TestHttpServer& server)
{
    server.serve(QStringLiteral("/v2/tag/category"),
                 Reply::ok(json(QJsonArray{QJsonObject{{"name", "adventure"}, {"project_type", "modpack"}, {"header", "categories"}},
                                           QJsonObject{{"name", "technology"}, {"project_type", "modpack"}, {"header", "categories"}},
                                           QJsonObject{{"name", "magic"}, {"project_type", "mod"}, {"header", "categories"}}})));
    server.serve(
        QStringLiteral("/v1/categories"),
        Reply::ok(data(QJsonArray{QJsonObject{{"id", 4475}, {"name", "Adventure and RPG"}}, QJsonObject{{"id", 4472}, {"name", "Tech"}}})));
}

// A logo of one colour at the path.
inline void serveLogo(TestHttpServer& server, const QString& path, const QColor& colour)
{
    QImage picture(64, 64, QImage::Format_ARGB32);
    picture.fill(colour);
    server.serve(path, Reply::ok(TestSupport::encodedImage(picture)));
}

// A few packs of each platform as a player meets them, for pictures: logos, the first pack of each with
// a description (a list, links) and versions.
inline void serveShowcase(TestHttpServer& server)
{
    struct Pack {
        QString id;
        QString title;
        QString summary;
        QColor colour;
    };
    const QString logos = server.url(QStringLiteral("/logos/")).toString();
    const QString files = server.url(QStringLiteral("/files/")).toString();

    const QList<Pack> modrinth{
        {"fabulously-optimized", "Fabulously Optimized", "Improve your graphics and performance with this simple modpack.",
         QColor(0x1b, 0xd9, 0x6a)},
        {"better-adventures", "Better Adventures", "Explore new dungeons, structures and biomes with friends.", QColor(0xd9, 0x8c, 0x1b)},
        {"cobblestone-tech", "Cobblestone Tech", "A technology pack that starts from a single block of cobblestone.",
         QColor(0x5a, 0x6e, 0x8c)},
        {"sky-islands", "Sky Islands", "Floating islands, airships and quests high above the clouds.", QColor(0x3c, 0x9c, 0xe0)}};
    QJsonArray hits;
    for (const Pack& pack : modrinth) {
        QJsonObject hit = modrinthHit(pack.id, pack.title, pack.summary, logos + pack.id + QStringLiteral(".png"));
        hit["author"] = QStringLiteral("Kiwi");
        hits.append(hit);
        serveLogo(server, QStringLiteral("/logos/") + pack.id + QStringLiteral(".png"), pack.colour);
    }
    server.serve(QStringLiteral("/v2/search"),
                 Reply::ok(json(QJsonObject{{"hits", hits}, {"offset", 0}, {"limit", 25}, {"total_hits", 4}})));
    server.serve(QStringLiteral("/v2/project/fabulously-optimized"),
                 Reply::ok(json(modrinthProject(
                     hits.first().toObject(),
                     QStringLiteral("## Fabulously Optimized\n\nA modpack for the best experience out of the box:\n\n"
                                    "- **Faster** rendering and loading\n- Shaders, zoom and dynamic lights\n- Familiar controls\n\n"
                                    "Read the [installation guide](https://example.org/guide)."),
                     {{"discord_url", "https://discord.gg/example"}, {"issues_url", "https://example.org/issues"}}))));
    server.serve(QStringLiteral("/v2/project/fabulously-optimized/version"),
                 Reply::ok(json(QJsonArray{modrinthVersion("fo5", "fabulously-optimized", "Fabulously Optimized 5.12", "5.12.0", {"1.20.1"},
                                                           "release", "2024-03-01T00:00:00Z", files + "fo-5.12.mrpack"),
                                           modrinthVersion("fo6", "fabulously-optimized", "Fabulously Optimized 6.0 beta", "6.0.0-beta.2",
                                                           {"1.20.4"}, "beta", "2024-05-01T00:00:00Z", files + "fo-6.0.mrpack")})));

    const QList<Pack> flame{
        {"2001", "All the Mods 9", "All the Mods started out as a private pack for just a few friends.", QColor(0xf1, 0x64, 0x36)},
        {"2002", "Create: Above and Beyond", "Automate, build contraptions and trade with villagers.", QColor(0x8c, 0x5a, 0x2e)},
        {"2003", "Sky Factory Lite", "Start on a tree in the void and grow a world.", QColor(0x2e, 0x8c, 0x5a)}};
    QJsonArray mods;
    for (const Pack& pack : flame) {
        QJsonObject mod = flameMod(pack.id.toInt(), pack.title, logos, {{"wikiUrl", "https://example.org/wiki/" + pack.id}});
        mod["summary"] = pack.summary;
        mods.append(mod);
        serveLogo(server, QStringLiteral("/logos/logo-%1.png").arg(pack.id), pack.colour);
    }
    server.serve(QStringLiteral("/v1/mods/search"), Reply::ok(data(mods)));
    server.serve(QStringLiteral("/v1/mods/2001"), Reply::ok(data(mods.first())));
    server.serve(QStringLiteral("/v1/mods/2001/description"),
                 Reply::ok(data(QStringLiteral("<h2>All the Mods 9</h2><p>Over 400 mods, with quests that lead through every one of "
                                               "them.</p><ul><li>Tech and magic</li><li>Exploration</li></ul>"))));
    server.serve(
        QStringLiteral("/v1/mods/2001/files"),
        Reply::ok(data(QJsonArray{
            flameFile(7001, 2001, "All the Mods 9 - 0.2.60", files + "atm9-0.2.60.zip", {"1.20.1", "Forge"}, 1, "2024-04-01T00:00:00Z"),
            flameFile(7000, 2001, "All the Mods 9 - 0.2.59", files + "atm9-0.2.59.zip", {"1.20.1", "Forge"}, 1, "2024-03-01T00:00:00Z")})));
    serveCategories(server);
}

// The links of a description: "text -> address" each.
inline QStringList anchorsOf(const QTextDocument* document)
{
    QStringList anchors;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isAnchor())
                anchors.append(it.fragment().text() + QStringLiteral(" -> ") + format.anchorHref());
        }
    }
    return anchors;
}

// The bold texts of a description, and "(image)" for each picture.
inline QStringList markupOf(const QTextDocument* document)
{
    QStringList found;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isImageFormat())
                found.append(QStringLiteral("(image)"));
            else if (format.fontWeight() >= QFont::Bold)
                found.append(it.fragment().text());
        }
    }
    return found;
}

// A fresh loopback server for both platforms' APIs as the program's environment, with a download cache
// of the catalogues' bases in a folder of its own (or the given cache). Failed requests are not repeated,
// so that the requests a test counts are the page's own.
class Services {
public:
    bool reset(HttpMetaCache* cache = nullptr)
    {
        m_server = std::make_unique<TestHttpServer>();
        if (!m_server->start())
            return false;
        m_folder = std::make_unique<QTemporaryDir>();
        m_cache.reset();
        if (!cache) {
            m_cache = std::make_unique<HttpMetaCache>();
            for (const QString& base : {QStringLiteral("ModrinthModpacks"), QStringLiteral("FlamePacks")})
                m_cache->addBase(base, m_folder->filePath(QStringLiteral("cache/") + base));
            cache = m_cache.get();
        }
        environment.cache = cache;
        environment.addresses.modrinthApiUrl = m_server->url(QStringLiteral("/v2")).toString();
        environment.addresses.flameApiBaseUrl = m_server->url(QStringLiteral("/v1")).toString();
        environment.flameKey = QStringLiteral("test-key");
        environment.retryLimit = 0;
        QPixmapCache::clear();
        return true;
    }

    TestHttpServer& server() { return *m_server; }
    QList<TestHttpServer::Received> received(const QString& path) const { return m_server->received(path); }

    TestNetEnvironment environment;

private:
    std::unique_ptr<TestHttpServer> m_server;
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<HttpMetaCache> m_cache;
};

}  // namespace CatalogueFixtures
