/*
 * Checks a Modrinth client on three levels: the addresses it builds, the readers that turn replies
 * into records, and the requests it sends. Address tests use the production base and send nothing.
 * Request tests first switch the base to a local HTTP server, register a reply for a path, run the
 * job and inspect what the server received. Calls give back a pair: the request or job comes
 * first, the reader or the place for the result second. The base address, token, retry answers and
 * reports live in a shared environment that is reset before each test.
 */
#include "platforms/ModrinthAPI.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QUrlQuery>

#include "../tasks/LogCapture.h"
#include "FileFixtures.h"
#include "SentRequests.h"
#include "TaskFixtures.h"
#include "TestHttpServer.h"
#include "TestNetEnvironment.h"
#include "TestSupport.h"

using ModPlatform::IndexedPack;
using ModPlatform::IndexedVersion;
using ModPlatform::IndexedVersionType;
using ModPlatform::ResourceType;
using ModPlatform::Side;
using Reply = TestHttpServer::Reply;
using SearchArgs = ResourceAPI::SearchArgs;
using TestSupport::bodyOf;
using TestSupport::encoded;
using TestSupport::runToEnd;

// The struct is used as a test data column, which stores its cells as QVariant.
Q_DECLARE_METATYPE(ResourceAPI::DependencySearchArgs)

namespace {

const QString production = QStringLiteral("https://api.modrinth.com/v2");

const ModrinthAPI& api()
{
    return ModrinthAPI::get();
}

QByteArray fixture(const QString& name)
{
    return TestSupport::readFile(TestSupport::fixturePath("real/api/modrinth/" + name));
}

// The optional matters: no value leaves the query parameter out, while an empty string still sends
// "query=".
SearchArgs search(std::optional<QString> text)
{
    SearchArgs args;
    args.search = std::move(text);
    return args;
}

// For the versions, nullopt means no filter at all, while an empty vector is still written as an
// empty list.
ResourceAPI::VersionSearchArgs versionArgs(const QString& id,
                                           std::optional<std::vector<Version>> versions,
                                           QSet<ModLoaderType> loaders,
                                           bool changelog)
{
    auto pack = std::make_shared<IndexedPack>();
    pack->addonId = id;
    pack->name = id;
    return {pack, std::move(versions), std::move(loaders), ResourceType::MOD, changelog};
}

}  // namespace

class ModrinthAPITest : public QObject {
    Q_OBJECT

    TestNetEnvironment m_environment;
    TestHttpServer m_server;

    void useProduction() { m_environment.addresses.modrinthApiUrl = production; }
    // The base goes into an address when the request is created, so this has to be called before
    // the client function whose request should reach the server.
    void useServer() { m_environment.addresses.modrinthApiUrl = m_server.url("/v2").toString(); }

    // The one request the job sent, after it ran.
    TestHttpServer::Received sent(const NetJob::Ptr& job) { return TestSupport::firstSent(m_server, *job); }

private Q_SLOTS:
    // One server serves the whole class; only its list of received requests is emptied between
    // tests.
    void initTestCase() { QVERIFY(m_server.start()); }
    // Qt Test runs this before each test function and each data row, so a token, a leftover retry
    // answer or the local address can't leak into the next one.
    void init()
    {
        useProduction();
        m_environment.modrinthToken.clear();
        m_environment.retryAnswers.clear();
        m_environment.reports.clear();
        m_server.clearReceived();
    }

    // Addresses, as exact strings on the production base.

    void searchAddress_data()
    {
        QTest::addColumn<SearchArgs>("args");
        QTest::addColumn<QString>("url");
        SearchArgs full = search("map");
        // The address carries the name "downloads"; neither the number 2 nor the readable text
        // appears in it.
        full.sorting = ResourceAPI::SortingMethod{2, "downloads", "Sort by Downloads"};
        full.loaders = {ModLoaderType::Fabric};
        full.versions = std::vector{Version("1.20.1")};
        // Each kind of filter forms its own inner list in facets, and the project type comes last.
        QTest::newRow("text, order, loader, version") << full
                                                      << production +
                                                             "/search?offset=0&limit=25&query=map&index=downloads&facets=[[%22categories:"
                                                             "fabric%22],[%22versions:1.20.1%22],[%22project_type:mod%22]]";
        SearchArgs offset;
        offset.offset = 50;
        QTest::newRow("offset alone") << offset << production + "/search?offset=50&limit=25&facets=[[%22project_type:mod%22]]";
        // Text that is present but empty differs from the row above, where no query parameter
        // appears.
        QTest::newRow("empty text still sent") << search("")
                                               << production + "/search?offset=0&limit=25&query=&facets=[[%22project_type:mod%22]]";
        SearchArgs both;
        // BOTH expands to two environment values inside one inner list, unlike the categories
        // below, which get a list each.
        both.side = Side::BOTH;
        QTest::newRow("side both") << both
                                   << production +
                                          "/search?offset=0&limit=25&facets=[[%22environment:client_and_server%22,%22environment:client_or_"
                                          "server_prefers_both%22],[%22project_type:mod%22]]";
        // Neither the side NONE nor an empty version list adds a facet, so the address equals that
        // of an unfiltered search.
        SearchArgs none;
        none.side = Side::NONE;
        none.versions = std::vector<Version>{};
        QTest::newRow("side none, no versions") << none << production + "/search?offset=0&limit=25&facets=[[%22project_type:mod%22]]";
        SearchArgs groups;
        // Two categories give two separate lists, and each disclosure becomes an exclusion with
        // "!=" in a list of its own.
        groups.categoryIds = QStringList{"adventure", "magic"};
        groups.disclosures = {ResourceAPI::Disclosure::AiContent, ResourceAPI::Disclosure::Archived};
        groups.openSource = true;
        groups.type = ResourceType::MODPACK;
        QTest::newRow("categories, disclosures, open source")
            << groups
            << production +
                   "/search?offset=0&limit=25&facets=[[%22categories:adventure%22],[%22categories:magic%22],[%22disclosure_types!=ai_"
                   "content%22],[%22disclosure_types!=archived%22],[%22open_source:true%22],[%22project_type:modpack%22]]";
        // This type has no project type name, so the facet is sent with an empty value and a
        // warning is logged, which searchAddress expects for this row alone.
        SearchArgs texture;
        texture.type = ResourceType::TEXTURE_PACK;
        QTest::newRow("texture pack has no project type")
            << texture << production + "/search?offset=0&limit=25&facets=[[%22project_type:%22]]";
        // An unescaped "#" would start the fragment and cut off the facets behind it; "%23" keeps
        // it in the query.
        QTest::newRow("text with a hash") << search("C#")
                                          << production + "/search?offset=0&limit=25&query=C%23&facets=[[%22project_type:mod%22]]";
        QTest::newRow("text with a space, ampersand and hash")
            << search("a b&c#x") << production + "/search?offset=0&limit=25&query=a%20b%26c%23x&facets=[[%22project_type:mod%22]]";
    }
    void searchAddress()
    {
        QFETCH(SearchArgs, args);
        QFETCH(QString, url);
        // Held in an optional so that the capture can be ended before the address is built a
        // second time below.
        std::optional<LogCapture> log(std::in_place);
        const QUrl address = ModrinthAPI::searchProjectsURL(args);
        // The 7 in the message is the number of the texture pack type; the other rows must not log
        // the warning at all.
        QCOMPARE(log->count(QtWarningMsg, "Invalid resource type for Modrinth API! 7"), args.type == ResourceType::TEXTURE_PACK ? 1 : 0);
        log.reset();
        QCOMPARE(encoded(address), url);
        QCOMPARE(encoded(api().searchProjects(args).first.url), url);
        // Whatever the text holds, the filters stay in the query and the text stays one value.
        QVERIFY(!address.hasFragment());
        QVERIFY(address.query().contains("project_type:"));
        if (args.search)
            QCOMPARE(QUrlQuery(address).queryItemValue("query", QUrl::FullyDecoded), *args.search);
    }

    void searchLoaderGroup()
    {
        SearchArgs args;
        args.loaders = {ModLoaderType::Fabric, ModLoaderType::Quilt};
        args.versions = std::vector{Version("1.20.1"), Version("1.20")};
        const QString url = encoded(ModrinthAPI::searchProjectsURL(args));
        // Loaders come from a set, whose order isn't fixed, so both orders are accepted. The game
        // versions come from a vector and have to keep theirs.
        QVERIFY2(url.contains("[[%22categories:fabric%22,%22categories:quilt%22],") ||
                     url.contains("[[%22categories:quilt%22,%22categories:fabric%22],"),
                 qPrintable(url));
        QVERIFY2(url.contains(",[%22versions:1.20.1%22,%22versions:1.20%22],"), qPrintable(url));
    }

    void versionsAddress_data()
    {
        QTest::addColumn<ResourceAPI::VersionSearchArgs>("args");
        QTest::addColumn<QString>("url");
        // The quotes stay unescaped here because getVersionsURL is compared as it returns the
        // text, without the encoding step that the search test applies.
        QTest::newRow("filters") << versionArgs("AbC1", std::vector{Version("1.20.1")}, {ModLoaderType::Fabric}, false)
                                 << production +
                                        "/project/AbC1/version?game_versions=[\"1.20.1\"]&loaders=[\"fabric\"]&include_changelog=false";
        QTest::newRow("no filters") << versionArgs("AbC1", std::nullopt, {}, true)
                                    << production + "/project/AbC1/version?include_changelog=true";
        // An empty list is sent as "[]", whereas the row without filters leaves the parameter out.
        QTest::newRow("empty game versions") << versionArgs("AbC1", std::vector<Version>{}, {}, false)
                                             << production + "/project/AbC1/version?game_versions=[]&include_changelog=false";
        // The readable pre-release name is turned into the site's short form: "1.18 Pre-Release 1"
        // becomes "1.18-pre1".
        QTest::newRow("pre-release") << versionArgs("AbC1", std::vector{Version("1.18 Pre-Release 1")}, {}, false)
                                     << production + "/project/AbC1/version?game_versions=[\"1.18-pre1\"]&include_changelog=false";
        // The slash is escaped, so the id can't climb to another path on the server: "../x"
        // becomes "..%2Fx".
        QTest::newRow("dots and slash stay in one segment")
            << versionArgs("../x", std::nullopt, {}, false) << production + "/project/..%2Fx/version?include_changelog=false";
        QTest::newRow("slash stays in one segment")
            << versionArgs("a/b", std::nullopt, {}, false) << production + "/project/a%2Fb/version?include_changelog=false";
    }
    void versionsAddress()
    {
        QFETCH(ResourceAPI::VersionSearchArgs, args);
        QFETCH(QString, url);
        QCOMPARE(api().getVersionsURL(args), url);
    }

    void dependencyAddress_data()
    {
        QTest::addColumn<ResourceAPI::DependencySearchArgs>("args");
        QTest::addColumn<QString>("url");
        // The empty last field means that no particular version is required, so the address lists
        // the project's versions filtered by game version and loader.
        const ModPlatform::Dependency anyVersion{QVariant("P7dR8mSH"), ModPlatform::DependencyType::REQUIRED, {}};
        QTest::newRow("any version")
            << ResourceAPI::DependencySearchArgs{anyVersion, Version("1.20.1"), {ModLoaderType::Fabric}, true}
            << production + "/project/P7dR8mSH/version?game_versions=[\"1.20.1\"]&loaders=[\"fabric\"]&include_changelog=true";
        // An empty loader set gives a list with one empty string here, while the plain version
        // list leaves the parameter out.
        QTest::newRow("no loaders") << ResourceAPI::DependencySearchArgs{anyVersion, Version("1.20.1"), {}, false}
                                    << production +
                                           "/project/P7dR8mSH/version?game_versions=[\"1.20.1\"]&loaders=[\"\"]&include_changelog=false";
        // A named version is asked for directly, and project, game version, loader and changelog
        // setting all drop out of the address.
        const ModPlatform::Dependency oneVersion{QVariant("P7dR8mSH"), ModPlatform::DependencyType::REQUIRED, "abc"};
        QTest::newRow("one version") << ResourceAPI::DependencySearchArgs{oneVersion, Version("1.20.1"), {ModLoaderType::Fabric}, false}
                                     << production + "/version/abc";
        const ModPlatform::Dependency pathVersion{QVariant("P"), ModPlatform::DependencyType::REQUIRED, "../../user"};
        QTest::newRow("version id stays one segment")
            << ResourceAPI::DependencySearchArgs{pathVersion, Version("1.20.1"), {}, false} << production + "/version/..%2F..%2Fuser";
    }
    void dependencyAddress()
    {
        QFETCH(ResourceAPI::DependencySearchArgs, args);
        QFETCH(QString, url);
        QCOMPARE(api().getDependencyURL(args), url);
    }

    void projectAddress()
    {
        QCOMPARE(encoded(api().getProject("mOgUt4GM").first.url), production + "/project/mOgUt4GM");
        // "/", "?" and "#" would each end the path segment if left alone; they become %2F, %3F and
        // %23.
        QCOMPARE(encoded(api().getProject("a/b?c#d").first.url), production + "/project/a%2Fb%3Fc%23d");
    }

    void names()
    {
        QCOMPARE(Modrinth::getModLoaderStrings({}), QStringList{});
        QCOMPARE(Modrinth::getModLoaderStrings({ModLoaderType::DataPack}), QStringList{"datapack"});
        // A loader value without a name is left out of the list instead of adding an empty entry.
        QCOMPARE(Modrinth::getModLoaderStrings({ModLoaderType::BTA, ModLoaderType(quint8(12))}), QStringList{"bta-babric"});
        QCOMPARE(Modrinth::mapMCVersionToModrinth(Version("1.14 Pre-Release 2")), "1.14-pre2");
        QCOMPARE(Modrinth::mapMCVersionToModrinth(Version("1.14.4")), "1.14.4");
        // Text that isn't a pre-release name only has its spaces replaced by hyphens.
        QCOMPARE(Modrinth::mapMCVersionToModrinth(Version("a b c")), "a-b-c");
        // Besides unnamed numbers such as 12, the value 0 counts as unsupported too.
        QVERIFY(!api().supportsModLoader(ModLoaderType(quint8(0))));
        QVERIFY(!api().supportsModLoader(ModLoaderType(quint8(12))));
        QVERIFY(api().supportsModLoader(ModLoaderType::NeoForge));
        QVERIFY(api().supportsModLoader(ModLoaderType::DataPack));

        const auto methods = api().getSortingMethods();
        QCOMPARE(methods.size(), 5);
        QStringList sortNames;
        // Number and name are joined so that one comparison covers both as well as the order, for
        // example "2downloads".
        for (const auto& method : methods)
            sortNames.append(QString::number(method.index) + method.name);
        QCOMPARE(sortNames, (QStringList{"1relevance", "2downloads", "3follows", "4newest", "5updated"}));
        // The list is counted from zero and the index field from one, so element 4 is the method
        // with index 5.
        QCOMPARE(methods[4].readableName, "Sort by Last Updated");
        QCOMPARE(api().debugName(), "External resource API");
    }

    void versionTypes_data()
    {
        QTest::addColumn<std::optional<std::vector<IndexedVersionType>>>("types");
        QTest::addColumn<QJsonObject>("body");
        QTest::newRow("two") << std::optional(std::vector{IndexedVersionType::Release, IndexedVersionType::Alpha})
                             << QJsonObject{{"version_types", QJsonArray{"release", "alpha"}}};
        // Unknown has no place in a request. Once it is dropped nothing is left, and the key is
        // omitted instead of being sent with an empty list.
        QTest::newRow("only unknown") << std::optional(std::vector{IndexedVersionType::Unknown}) << QJsonObject{};
        QTest::newRow("empty") << std::optional(std::vector<IndexedVersionType>{}) << QJsonObject{};
        QTest::newRow("none given") << std::optional<std::vector<IndexedVersionType>>{} << QJsonObject{};
    }
    void versionTypes()
    {
        using Types = std::optional<std::vector<IndexedVersionType>>;
        QFETCH(Types, types);
        QFETCH(QJsonObject, body);
        QJsonObject written;
        // Adds to the object it is given, so the filter can be merged into a larger request body.
        Modrinth::addVersionTypes(written, types);
        QCOMPARE(written, body);
    }

    void modpackLinks_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<QString>("id");
        QTest::newRow("plain") << QUrl("modrinth://modpack/abc") << "abc";
        QTest::newRow("any case, trailing slash") << QUrl("MODRINTH://ModPack/abc/") << "abc";
        // "%20" is decoded and the spaces are then trimmed from the id.
        QTest::newRow("spaces around") << QUrl("modrinth://modpack/%20abc%20") << "abc";
        // Exactly one path part is accepted; a second one makes the link invalid instead of being
        // ignored.
        QTest::newRow("two parts") << QUrl("modrinth://modpack/abc/1.0") << QString();
        QTest::newRow("not a modpack") << QUrl("modrinth://mod/abc") << QString();
        QTest::newRow("other scheme") << QUrl("https://modpack/abc") << QString();
    }
    void modpackLinks()
    {
        QFETCH(QUrl, url);
        QFETCH(QString, id);
        const QString found = ModrinthAPI::getModpackIdFromUrl(url);
        QCOMPARE(found, id);
        // QString equality treats null and empty as the same, so the null result that marks a
        // rejected link needs a check of its own.
        QCOMPARE(found.isNull(), id.isNull());
    }

    // Readers of the client.

    void searchParser()
    {
        // Only the reader, the second half of the pair, is used; no request is sent.
        const auto parse = api().searchProjects({}).second;
        const auto page = parse(fixture("search-projects.json"));
        QVERIFY2(page, qPrintable(TestSupport::errorOf(page)));
        QCOMPARE(page->size(), 3);
        QCOMPARE(TestSupport::errorOf(parse(R"({"total_hits":0})")), "'hits' is missing from its parent object");
        QCOMPARE(TestSupport::errorOf(parse(R"([])")), "Document is not an object");
        // One hit without a title fails the whole page, although the first hit is complete.
        QCOMPARE(TestSupport::errorOf(parse(R"({"hits":[{"project_id":"a","title":"A"},{"project_id":"b"}]})")),
                 "'title' is missing from its parent object");
        // Text that isn't JSON names the kind of request in the error, while the errors above
        // carry only the message about the structure.
        QVERIFY(TestSupport::errorOf(parse("<html>")).startsWith("Modrinth project search: Error parsing JSON at: "));
    }

    void projectParser()
    {
        const auto parse = api().getProject("mOgUt4GM").second;
        const auto pack = parse(R"({"id":"mOgUt4GM","title":"Mod Menu","body":"text"})");
        QVERIFY2(pack, qPrintable(TestSupport::errorOf(pack)));
        QCOMPARE(pack->addonId, QVariant("mOgUt4GM"));
        QVERIFY(pack->extraDataLoaded);
        QCOMPARE(TestSupport::errorOf(parse("[]")), "Document is not an object");
        // An id alone isn't enough for a project; a missing title is an error, not an empty name.
        QCOMPARE(TestSupport::errorOf(parse(R"({"id":"mOgUt4GM"})")), "'title' is missing from its parent object");
    }

    void sameVersionForEveryType()
    {
        const QJsonObject obj = QJsonDocument::fromJson(fixture("project-versions.lithium.json")).array().first().toObject();
        // The same JSON is read under two resource types, and the chosen file must not depend on
        // which one is asked for.
        const auto mod = api().loadIndexedPackVersion(obj, ResourceType::MOD);
        const auto world = api().loadIndexedPackVersion(obj, ResourceType::WORLD);
        QVERIFY(mod && world);
        QCOMPARE(mod->fileName, world->fileName);
        QCOMPARE(mod->hashType, "sha512");
    }

    void categories()
    {
        // The third entry has no project type and belongs to no list. It is skipped without an
        // error, so "mod" yields adventure and cursed.
        const QByteArray reply = R"([{"name":"adventure","project_type":"mod"},{"name":"magic","project_type":"modpack"},
                                    {"name":"tech"},{"name":"cursed","project_type":"mod"}])";
        const auto mods = api().loadModCategories(reply);
        QCOMPARE(mods.size(), 2);
        QCOMPARE(mods[0].name, "adventure");
        QCOMPARE(mods[0].id, "adventure");
        QCOMPARE(mods[1].name, "cursed");
        QCOMPARE(ModrinthAPI::loadCategories(reply, "modpack").size(), 1);

        LogCapture log;
        // Reading stops at the entry without a name: "a" was read before it and is kept, while "b"
        // behind it is lost, which leaves one category.
        const auto partial = ModrinthAPI::loadCategories(
            R"([{"name":"a","project_type":"mod"},{"project_type":"mod"},{"name":"b","project_type":"mod"}])", "mod");
        QCOMPARE(partial.size(), 1);
        QCOMPARE(log.count(QtWarningMsg, "Error while parsing JSON response from categories: 'name' is missing from its parent object"), 1);
        // The faulty entry itself is logged next to the error.
        QCOMPARE(log.count(QtWarningMsg, R"({"project_type":"mod"})"), 1);
        // An object where an array is expected gives an empty list.
        QVERIFY(ModrinthAPI::loadCategories("{}", "mod").isEmpty());
    }

    // Requests on the wire.

    void projectsRequest_data()
    {
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QString>("query");
        QTest::newRow("two ids") << QStringList{"a", "b"} << "ids=[%22a%22,%22b%22]";
        // With no ids the array still holds one empty string, which the test function mirrors in
        // its expected list.
        QTest::newRow("none") << QStringList{} << "ids=[%22%22]";
        // Unescaped, the quotes would split the first id into two, and "&" would end the
        // parameter. The empty query column skips the exact comparison and leaves the check to the
        // round trip.
        QTest::newRow("quote and ampersand") << QStringList{"a\",\"b", "c&d=e"} << "";
    }
    void projectsRequest()
    {
        QFETCH(QStringList, ids);
        QFETCH(QString, query);
        useServer();
        m_server.serve("/v2/projects", Reply::ok(fixture("get-projects-bulk.json")));
        // The reply buffer is filled while the job runs, so it is read only after sent() has run
        // the job to its end.
        auto [job, reply] = api().getProjects(ids);
        QCOMPARE(job->objectName(), "Modrinth::GetProjects");
        const auto request = sent(job);
        QCOMPARE(request.method, "GET");
        QCOMPARE(request.url.path(), "/v2/projects");
        if (!query.isEmpty())
            QCOMPARE(request.url.query(QUrl::FullyEncoded), query);
        // Whatever the ids hold, the server reads back exactly them as one array.
        const QString value = QUrlQuery(request.url).queryItemValue("ids", QUrl::FullyDecoded);
        const QStringList expected = ids.isEmpty() ? QStringList{QString()} : ids;
        // Parsing the decoded parameter shows that the ids arrive unchanged, whatever escaping was
        // used on the way.
        QCOMPARE(QJsonDocument::fromJson(value.toUtf8()).array().toVariantList(), QVariant(expected).toList());
        QVERIFY(job->wasSuccessful());
        QCOMPARE(QJsonDocument::fromJson(*reply).array().size(), 6);
    }

    void hashRequests()
    {
        useServer();
        m_server.serve("/v2/version_file/abc123", Reply::ok("{}"));
        // Asking about one hash is a GET with the hash in the path and the algorithm in the query.
        auto current = ModrinthAPI::currentVersion("abc123", "sha512");
        QCOMPARE(current.first->objectName(), "Modrinth::GetCurrentVersion");
        auto request = sent(current.first);
        QCOMPARE(request.method, "GET");
        QCOMPARE(request.url.path(), "/v2/version_file/abc123");
        QCOMPARE(request.url.query(), "algorithm=sha512");

        m_server.serve("/v2/version_files", Reply::ok("{}"));
        auto many = ModrinthAPI::currentVersions({"h1", "h2"}, "sha512");
        QCOMPARE(many.first->objectName(), "Modrinth::GetCurrentVersions");
        request = sent(many.first);
        QCOMPARE(request.method, "POST");
        QCOMPARE(request.url.path(), "/v2/version_files");
        // For several hashes the algorithm moves from the query into the body, next to the list.
        QCOMPARE(bodyOf(request), (QJsonObject{{"hashes", QJsonArray{"h1", "h2"}}, {"algorithm", "sha512"}}));
        QCOMPARE(request.header("Content-Type"), "application/json");

        m_server.serve("/v2/version_file/abc123/update", Reply::ok("{}"));
        // The update request mixes both forms: the algorithm stays in the query and the filters go
        // into the body. Version types that weren't given leave no key behind.
        auto latest = api().latestVersion("abc123", "sha1", std::vector{Version("1.20.1")}, {ModLoaderType::Fabric}, std::nullopt);
        QCOMPARE(latest.first->objectName(), "Modrinth::GetLatestVersion");
        request = sent(latest.first);
        QCOMPARE(request.method, "POST");
        QCOMPARE(request.url.path(), "/v2/version_file/abc123/update");
        QCOMPARE(request.url.query(), "algorithm=sha1");
        QCOMPARE(bodyOf(request), (QJsonObject{{"loaders", QJsonArray{"fabric"}}, {"game_versions", QJsonArray{"1.20.1"}}}));
    }

    void updateRequest()
    {
        useServer();
        m_server.serve("/v2/version_files/update", Reply::ok("{}"));
        auto [job, reply] = api().latestVersions({"h"}, "sha512", std::vector{Version("1.20 Pre-Release 1")}, {ModLoaderType::Quilt},
                                                 std::vector{IndexedVersionType::Release, IndexedVersionType::Alpha});
        QCOMPARE(job->objectName(), "Modrinth::GetLatestVersions");
        auto request = sent(job);
        QCOMPARE(request.method, "POST");
        QCOMPARE(request.url.path(), "/v2/version_files/update");
        QCOMPARE(request.header("Content-Type"), "application/json");
        QCOMPARE(bodyOf(request), (QJsonObject{{"loaders", QJsonArray{"quilt"}},
                                               {"game_versions", QJsonArray{"1.20-pre1"}},
                                               {"version_types", QJsonArray{"release", "alpha"}},
                                               {"hashes", QJsonArray{"h"}},
                                               {"algorithm", "sha512"}}));

        // Filters that are given but empty disappear from the body altogether, unlike the version
        // address, which sends an empty game version list.
        request = sent(api().latestVersions({"h"}, "sha512", std::vector<Version>{}, {}, std::vector<IndexedVersionType>{}).first);
        QCOMPARE(bodyOf(request), (QJsonObject{{"hashes", QJsonArray{"h"}}, {"algorithm", "sha512"}}));
    }

    void retryQuestion()
    {
        useServer();
        m_server.serve("/v2/version_files", Reply::withStatus(500, "down"));
        m_server.serve("/v2/version_file/h/update", Reply::withStatus(500, "down"));
        m_environment.retryAnswers = {false, false};
        LogCapture log;
        auto many = ModrinthAPI::currentVersions({"h"}, "sha512").first;
        QVERIFY(runToEnd(*many));
        QVERIFY(!many->wasSuccessful());
        // A failed lookup of current versions leaves no report, while the failed update lookup
        // after it leaves exactly one. The reports add up within the test, so this check has to
        // come between the two jobs.
        QVERIFY(m_environment.reports.isEmpty());
        auto latest = api().latestVersion("h", "sha512", std::nullopt, {}, std::nullopt).first;
        QVERIFY(runToEnd(*latest));
        QCOMPARE(m_environment.reports.size(), 1);
    }

    void token_data()
    {
        QTest::addColumn<QString>("token");
        QTest::newRow("set") << "mrp_t";
        QTest::newRow("empty") << "";
    }
    void token()
    {
        QFETCH(QString, token);
        useServer();
        m_environment.modrinthToken = token;
        m_server.serve("/v2/tag/category", Reply::ok("[]"));
        const auto request = sent(api().getModCategories().first);
        // An empty token means no header at all, not a header with an empty value.
        QCOMPARE(request.hasHeader("Authorization"), !token.isEmpty());
        QCOMPARE(request.header("Authorization"), token.toUtf8());
    }

    void tokenNeverLogged()
    {
        useServer();
        const QString secret = QStringLiteral("mrp_secretvalue123");
        m_environment.modrinthToken = secret;
        m_server.serve("/v2/search", Reply::ok(fixture("search-projects.json")));
        // One request succeeds, one is refused and one meets a server error, so the messages
        // logged on failure are searched for the token too.
        m_server.serve("/v2/version_file/h", Reply::withStatus(401, "bad token"));
        m_server.serve("/v2/tag/category", Reply::withStatus(500, "down"));
        LogCapture log;
        QVERIFY(runToEnd(*api().searchProjectsTask(search("sodium")).first));
        QVERIFY(runToEnd(*ModrinthAPI::currentVersion("h", "sha512").first));
        QVERIFY(runToEnd(*api().getModCategories().first));
        // A lower bound, so that a repeated request doesn't break the test.
        QVERIFY(m_server.received().size() >= 3);
        // Shows that the token was really in use; a log without it would otherwise prove nothing.
        for (const auto& request : m_server.received())
            QCOMPARE(request.header("Authorization"), secret.toUtf8());
        // With an empty log the loop below would pass without checking anything.
        QVERIFY(!log.entries().isEmpty());
        for (const auto& entry : log.entries())
            QVERIFY2(!entry.message.contains(secret), qPrintable(entry.message));
        QCOMPARE(log.count(QtDebugMsg, "Modrinth failed to get categories:"), 1);
    }

    // The recorded answers, served where the client asks for them.

    void realSearch()
    {
        useServer();
        m_server.serve("/v2/search", Reply::ok(fixture("search-projects.json")));
        auto [job, hits] = api().searchProjectsTask(search("fabric"));
        QVERIFY(runToEnd(*job));
        QVERIFY(job->wasSuccessful());
        // The list behind the pointer is filled by the job, so its contents are read only after
        // the run.
        QCOMPARE(hits->size(), 3);
        QCOMPARE(hits->at(0).addonId, QVariant("P7dR8mSH"));
        QCOMPARE(hits->at(0).authors.first().name, "modmuss50");
        QCOMPARE(hits->at(0).side, Side::BOTH);
        QCOMPARE(hits->at(1).slug, "sodium");
        QCOMPARE(hits->at(1).side, Side::CLIENT);
        QCOMPARE(hits->at(2).addonId, QVariant("YL57xq9U"));
        QCOMPARE(hits->at(2).authors.first().name, "coderbot");
    }

    void realProject()
    {
        useServer();
        m_server.serve("/v2/project/mOgUt4GM", Reply::ok(fixture("get-project.modmenu.json")));
        auto [job, pack] = api().getProjectTask("mOgUt4GM", true, false);
        QVERIFY(runToEnd(*job));
        QVERIFY(job->wasSuccessful());
        // The whole record comes from a single request; nothing further is fetched for it.
        QCOMPARE(job->size(), 1);
        QCOMPARE(pack->name, "Mod Menu");
        QCOMPARE(pack->slug, "modmenu");
        QCOMPARE(pack->side, Side::CLIENT);
        QCOMPARE(pack->resourceType, ResourceType::MOD);
        QVERIFY(pack->extraDataLoaded);
    }

    void realVersions()
    {
        useServer();
        m_server.serve("/v2/project/gvQqBUqZ/version", Reply::ok(fixture("project-versions.lithium.json")));
        // The optional tells a callback that never ran from one that delivered an empty list.
        std::optional<QList<IndexedVersion>> versions;
        // The first callback takes the list on success. It stores a copy, because the reference is
        // only certain to be valid during the call.
        auto job =
            api().getProjectVersions(versionArgs("gvQqBUqZ", std::nullopt, {}, true),
                                     {[&versions](QList<IndexedVersion>& list) { versions = list; }, [](const QString&, int) {}, {}});
        QVERIFY(runToEnd(*job));
        QVERIFY(versions);
        QCOMPARE(versions->size(), 43);
        const auto count = [&versions](IndexedVersionType type) {
            return std::count_if(versions->begin(), versions->end(), [type](const IndexedVersion& v) { return v.versionType == type; });
        };
        // 39 releases and 4 betas add up to the 43 versions, so none was read as alpha or unknown.
        QCOMPARE(count(IndexedVersionType::Release), 39);
        QCOMPARE(count(IndexedVersionType::Beta), 4);
        // Newest first: each version is compared with the one before it, and equal dates are
        // allowed. This order is what makes first() below the newest version.
        for (qsizetype i = 1; i < versions->size(); ++i)
            QVERIFY(versions->at(i - 1).date >= versions->at(i).date);
        const IndexedVersion& newest = versions->first();
        QCOMPARE(newest.fileId, QVariant("nMhjKWVE"));
        QCOMPARE(newest.versionNumber, "mc1.20.4-0.12.1");
        QCOMPARE(newest.loaders, (QSet<ModLoaderType>{ModLoaderType::Fabric, ModLoaderType::Quilt}));
        QCOMPARE(newest.fileName, "lithium-fabric-mc1.20.4-0.12.1.jar");
        QCOMPARE(newest.hashType, "sha512");
        QCOMPARE(newest.addonId, QVariant("gvQqBUqZ"));
    }
};

QTEST_GUILESS_MAIN(ModrinthAPITest)
#include "ModrinthAPITest.moc"
