/*
 * Tests the CurseForge client at three levels: the addresses it builds, the readers that turn
 * replies into packs and versions, and the requests that reach local HTTP servers. Address and
 * reader tests work on the production base without sending anything, while tests that send
 * requests first point the base address at a local server. They serve a reply, run the job to its
 * end and then compare what arrived. One environment and two servers are shared, and init() resets
 * the settings and the recorded requests before each test. The last table checks how the newest
 * suitable file is chosen from a list.
 */
#include "platforms/FlameAPI.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpServer>
#include <QTest>
#include <QUrlQuery>

#include "../tasks/LogCapture.h"
#include "FileFixtures.h"
#include "SentRequests.h"
#include "TaskFixtures.h"
#include "TestHttpServer.h"
#include "TestNetEnvironment.h"
#include "TestSupport.h"
#include "platforms/Hasher.h"
#include "platforms/ModrinthAPI.h"

using ModPlatform::IndexedPack;
using ModPlatform::IndexedVersion;
using ModPlatform::IndexedVersionType;
using ModPlatform::ResourceType;
using Reply = TestHttpServer::Reply;
using SearchArgs = ResourceAPI::SearchArgs;
using TestSupport::bodyOf;
using TestSupport::encoded;
using TestSupport::runToEnd;

// The dependency address table has a column of this type, and test columns go through Qt's
// meta-type system.
Q_DECLARE_METATYPE(ResourceAPI::DependencySearchArgs)

namespace {

// useProduction() sets this as the base address and the address tables build their expected text
// from it, so both sides start the same.
const QString production = QStringLiteral("https://api.curseforge.com/v1");
// Long and distinctive, so that keyNeverLogged() can search every log message for it without a
// chance match.
const QString key = QStringLiteral("$2a$10$abcdefghijklmnopqrstuv");

const FlameAPI& api()
{
    return FlameAPI::get();
}

QByteArray written(const QString& name)
{
    return TestSupport::readFile(TestSupport::fixturePath("curseforge/" + name));
}

// Without a text the address has no searchFilter parameter at all, so the optional has to be kept
// apart from a text that is given.
SearchArgs search(std::optional<QString> text, ResourceType type = ResourceType::MOD)
{
    SearchArgs args;
    args.type = type;
    args.search = std::move(text);
    return args;
}

// The resource type stays at its default, which shows up as classId=6 in the expected addresses.
SearchArgs withLoaders(QSet<ModLoaderType> loaders)
{
    SearchArgs args;
    args.loaders = std::move(loaders);
    return args;
}

// The id is a QVariant so that a row can pass a number such as 238222 or a text such as "../x?y".
// The type is fixed at MOD.
ResourceAPI::VersionSearchArgs versionArgs(const QVariant& id, std::optional<std::vector<Version>> versions, QSet<ModLoaderType> loaders)
{
    auto pack = std::make_shared<IndexedPack>();
    pack->addonId = id;
    pack->name = id.toString();
    return {pack, std::move(versions), std::move(loaders), ResourceType::MOD, false};
}

// Project 238222 and game version 1.20.1 are fixed, so the rows of the dependency table differ in
// their loaders alone.
ResourceAPI::DependencySearchArgs dependencyArgs(QSet<ModLoaderType> loaders)
{
    return {{QVariant(238222), ModPlatform::DependencyType::REQUIRED, {}}, Version("1.20.1"), std::move(loaders), false};
}

// A file of the latest-version table: "name date type loaders", the type R, B or A, the loaders by
// value joined with "," or "-" for none.
IndexedVersion fileFrom(const QString& description)
{
    // The text must have four parts with single spaces between them, because the parts are read by
    // position. For example, "both 2023-01-01T00:00:00Z R 1,2" gives a release named both with the
    // loaders 1 and 2.
    const QStringList parts = description.split(' ');
    IndexedVersion version;
    version.version = parts[0];
    version.date = parts[1];
    // A letter other than R and B ends up as alpha, so a mistyped letter in a table row does not
    // fail by itself.
    version.versionType = parts[2] == "R"   ? IndexedVersionType::Release
                          : parts[2] == "B" ? IndexedVersionType::Beta
                                            : IndexedVersionType::Alpha;
    if (parts[3] != "-") {
        for (const QString& value : parts[3].split(','))
            version.loaders.insert(ModLoaderType(quint8(value.toInt())));
    }
    return version;
}

// The tables hold loaders as plain integers, which become enum values here. An empty list gives an
// empty set, and the order of the list is lost.
QSet<ModLoaderType> loadersFrom(const QList<int>& values)
{
    QSet<ModLoaderType> loaders;
    for (int value : values)
        loaders.insert(ModLoaderType(quint8(value)));
    return loaders;
}

// An environment that counts a key as configured whatever the key holds now, as the program does
// after the key setting was emptied.
class KeyConfiguredEnvironment : public TestNetEnvironment {
public:
    bool hasFlameAPIKey() const override { return true; }
};

}  // namespace

class FlameAPITest : public QObject {
    Q_OBJECT

    TestNetEnvironment m_environment;
    // CurseForge answers on a loopback address of its own, so that hosts tell the two platforms apart.
    TestHttpServer m_server;
    // Also the target of the redirect in keyOnlyToCurseForge(), where the CurseForge key must not
    // arrive.
    TestHttpServer m_modrinth;

    void useProduction() { m_environment.addresses.flameApiBaseUrl = production; }
    // The /v1 and /v2 parts belong to the base addresses, so the paths given to serve() have to
    // include them. A test that sends requests needs this call first, because init() leaves the
    // production address in place.
    void useServer()
    {
        m_environment.addresses.flameApiBaseUrl = m_server.url("/v1").toString();
        m_environment.addresses.modrinthApiUrl = m_modrinth.url("/v2").toString();
    }

    // The one request the job sent, after it ran.
    TestHttpServer::Received sent(const NetJob::Ptr& job) { return TestSupport::firstSent(m_server, *job); }

private Q_SLOTS:
    // The servers start once and stay up for all tests. If one cannot start, QtTest runs none of
    // the test functions.
    void initTestCase()
    {
        QVERIFY(m_server.start("127.0.0.2"));
        QVERIFY(m_modrinth.start());
    }
    // QtTest calls this before each test function and again before each row of a data table. The
    // limits are set here because tests change them: changelogEndsOnTheTimeOut(), for example,
    // lowers the timeout from 15 to 1.
    void init()
    {
        // Makes the shared environment the current one again, so that a test which ends with
        // another one in place does not affect the next.
        Net::Environment::setCurrent(&m_environment);
        useProduction();
        m_environment.flameKey.clear();
        m_environment.timeoutSeconds = 15;
        m_environment.retryLimit = 2;
        m_environment.retryAnswers.clear();
        m_environment.reports.clear();
        // Tests compare exact numbers and orders of received requests, so those of earlier tests
        // must not remain in the servers.
        m_server.clearReceived();
        m_modrinth.clearReceived();
    }

    // Addresses, as exact strings on the production base.

    void searchAddress_data()
    {
        QTest::addColumn<SearchArgs>("args");
        QTest::addColumn<QString>("url");
        // The rows compare whole addresses, so the order of the parameters counts as well as their
        // values.
        const QString start = production + "/mods/search?gameId=432&";
        // Fills the optional parts other than the categories: offset 25 becomes index=25, sorting
        // index 2 becomes sortField=2 and Fabric becomes 4 in modLoaderTypes.
        SearchArgs full = search("map");
        full.offset = 25;
        full.sorting = ResourceAPI::SortingMethod{2, "Popularity", "Sort by Popularity"};
        full.loaders = {ModLoaderType::Fabric};
        full.versions = std::vector{Version("1.20.1")};
        QTest::newRow("text, order, loader, version")
            << full
            << start + "classId=6&index=25&pageSize=25&searchFilter=map&sortField=2&sortOrder=desc&modLoaderTypes=[4]&gameVersion=1.20.1";
        // sortOrder is sent even when no sorting method is given, while sortField is then left
        // out.
        QTest::newRow("nothing") << SearchArgs{} << start + "classId=6&index=0&pageSize=25&sortOrder=desc";
        QTest::newRow("empty text still sent") << search("") << start + "classId=6&index=0&pageSize=25&searchFilter=&sortOrder=desc";
        // The class stays in the address as 0 instead of being dropped.
        QTest::newRow("texture pack has class 0")
            << search(std::nullopt, ResourceType::TEXTURE_PACK) << start + "classId=0&index=0&pageSize=25&sortOrder=desc";
        QTest::newRow("modpack") << search(std::nullopt, ResourceType::MODPACK)
                                 << start + "classId=4471&index=0&pageSize=25&sortOrder=desc";
        QTest::newRow("liteloader has no id") << withLoaders({ModLoaderType::LiteLoader})
                                              << start + "classId=6&index=0&pageSize=25&sortOrder=desc&modLoaderTypes=[]";
        // A data pack alone drops the modLoaderTypes parameter, unlike LiteLoader above, which
        // leaves an empty list in it.
        QTest::newRow("data pack is no loader")
            << withLoaders({ModLoaderType::DataPack}) << start + "classId=6&index=0&pageSize=25&sortOrder=desc";
        SearchArgs versions;
        versions.versions = std::vector{Version("1.20.1"), Version("1.19.4")};
        QTest::newRow("only the first version") << versions << start + "classId=6&index=0&pageSize=25&sortOrder=desc&gameVersion=1.20.1";
        SearchArgs categories;
        categories.categoryIds = QStringList{"423", "424"};
        QTest::newRow("categories") << categories << start + "classId=6&index=0&pageSize=25&sortOrder=desc&categoryIds=[423,424]";
        // An empty list of categories gives the same address as no list, so categoryIds=[] is not
        // sent.
        SearchArgs noCategories;
        noCategories.categoryIds = QStringList{};
        QTest::newRow("empty categories") << noCategories << start + "classId=6&index=0&pageSize=25&sortOrder=desc";
        // A bare ampersand would end the value and a bare hash would start a fragment, which cuts
        // off whatever follows. Encoded as %26 and %23 they remain part of the text.
        QTest::newRow("ampersand and hash stay in the text")
            << search("a&b#c") << start + "classId=6&index=0&pageSize=25&searchFilter=a%26b%23c&sortOrder=desc";
        // A bare plus is commonly read as a space in a query, so the two need different encodings:
        // %2B for the plus and %20 for the space.
        QTest::newRow("space and plus") << search("a b+c") << start + "classId=6&index=0&pageSize=25&searchFilter=a%20b%2Bc&sortOrder=desc";
    }
    void searchAddress()
    {
        QFETCH(SearchArgs, args);
        QFETCH(QString, url);
        const QUrl address = FlameAPI::searchProjectsURL(args);
        QCOMPARE(encoded(address), url);
        // searchProjects() gives a pair, the request first and the reader for its reply second.
        // The request must carry the same address as the static builder.
        QCOMPARE(encoded(api().searchProjects(args).first.url), url);
        // Whatever the text holds, the filters stay in the query and the text stays one value.
        QVERIFY(!address.hasFragment());
        // sortOrder comes after searchFilter in the address, so it would be lost if the text broke
        // out of its value.
        QVERIFY(QUrlQuery(address).hasQueryItem("sortOrder"));
        // Decoding must give back the text unchanged, so a%26b%23c reads as a&b#c. Rows without a
        // text have no such parameter to compare.
        if (args.search)
            QCOMPARE(QUrlQuery(address).queryItemValue("searchFilter", QUrl::FullyDecoded), *args.search);
    }

    // A QSet has no fixed order, so Forge and NeoForge may come out as [1,6] or [6,1]. That is why
    // this case is not a row in the table of exact addresses.
    void searchLoaderIds()
    {
        const QString url = encoded(FlameAPI::searchProjectsURL(withLoaders({ModLoaderType::Forge, ModLoaderType::NeoForge})));
        QVERIFY2(url.endsWith("&modLoaderTypes=[1,6]") || url.endsWith("&modLoaderTypes=[6,1]"), qPrintable(url));
    }

    void versionsAddress_data()
    {
        QTest::addColumn<ResourceAPI::VersionSearchArgs>("args");
        QTest::addColumn<QString>("url");
        const QString files = production + "/mods/238222/files?pageSize=10000";
        const auto v1201 = std::vector{Version("1.20.1")};
        QTest::newRow("forge") << versionArgs(238222, v1201, {ModLoaderType::Forge}) << files + "&gameVersion=1.20.1&modLoaderType=1";
        // The files address has room for one loader only: a single loader gives its id, as Forge
        // gives 1, and two loaders give no modLoaderType at all.
        QTest::newRow("fabric and quilt") << versionArgs(238222, v1201, {ModLoaderType::Fabric, ModLoaderType::Quilt})
                                          << files + "&gameVersion=1.20.1";
        // LiteLoader goes out as 0 here, whereas the search address leaves it as an empty list.
        QTest::newRow("liteloader") << versionArgs(238222, std::nullopt, {ModLoaderType::LiteLoader}) << files + "&modLoaderType=0";
        QTest::newRow("data pack") << versionArgs(238222, std::nullopt, {ModLoaderType::DataPack}) << files;
        QTest::newRow("empty versions") << versionArgs(238222, std::vector<Version>{}, {}) << files;
        // The slash and the question mark are encoded as %2F and %3F, so an id cannot climb to
        // another path or begin the query early.
        QTest::newRow("id stays one segment") << versionArgs("../x?y", std::nullopt, {})
                                              << production + "/mods/..%2Fx%3Fy/files?pageSize=10000";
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
        const QString files = production + "/mods/238222/files?pageSize=10000&gameVersion=1.20.1";
        // A data pack sends modLoaderType=0 here, although the versions address above leaves the
        // parameter out for the same loader.
        QTest::newRow("data pack") << dependencyArgs({ModLoaderType::DataPack}) << files + "&modLoaderType=0";
        QTest::newRow("neoforge") << dependencyArgs({ModLoaderType::NeoForge}) << files + "&modLoaderType=6";
        // As in the versions address, more than one loader means no loader filter, the same result
        // as for an empty set.
        QTest::newRow("two loaders") << dependencyArgs({ModLoaderType::Fabric, ModLoaderType::Quilt}) << files;
        QTest::newRow("none") << dependencyArgs({}) << files;
    }
    void dependencyAddress()
    {
        QFETCH(ResourceAPI::DependencySearchArgs, args);
        QFETCH(QString, url);
        QCOMPARE(api().getDependencyURL(args), url);
    }

    // Ids are joined into the path at its end or before a further part such as /description.
    // Separators inside an id have to be encoded for both, as a/b?c#d becomes a%2Fb%3Fc%23d.
    void pathIdsStayOneSegment()
    {
        QCOMPARE(encoded(api().getProject("238222").first.url), production + "/mods/238222");
        QCOMPARE(encoded(api().getProject("a/b?c#d").first.url), production + "/mods/a%2Fb%3Fc%23d");
        IndexedPack pack;
        pack.addonId = "../../x";
        QCOMPARE(encoded(api().getProjectExtra(pack)->first.url), production + "/mods/..%2F..%2Fx/description");
    }

    void tables()
    {
        const auto methods = api().getSortingMethods();
        QStringList names;
        // Index and name are joined so that one comparison covers both along with the order, for
        // example index 2 and Popularity as 2Popularity.
        for (const auto& method : methods)
            names.append(QString::number(method.index) + method.name);
        QCOMPARE(names, (QStringList{"1Featured", "2Popularity", "3LastUpdated", "4Name", "5Author", "6TotalDownloads", "7Category",
                                     "8GameVersion"}));
        // Positions count from 0 and method indexes from 1, so position 5 is the entry
        // 6TotalDownloads. Its readable name is worded differently from its name.
        QCOMPARE(methods[5].readableName, "Sort by Downloads");
        QCOMPARE(api().debugName(), "External resource API");

        for (auto loader : {ModLoaderType::NeoForge, ModLoaderType::Forge, ModLoaderType::Fabric, ModLoaderType::Quilt})
            QVERIFY(api().supportsModLoader(loader));
        // Being accepted in an address is not the same as being supported: the address tables
        // above pass LiteLoader and DataPack, yet both are refused here.
        for (auto loader : {ModLoaderType::LiteLoader, ModLoaderType::Rift, ModLoaderType::DataPack, ModLoaderType::Babric})
            QVERIFY(!api().supportsModLoader(loader));

        QCOMPARE(FlameAPI::getResourceType(4471), ResourceType::MODPACK);
        QCOMPARE(FlameAPI::getResourceType(6945), ResourceType::DATA_PACK);
        QCOMPARE(FlameAPI::getResourceType(6552), ResourceType::SHADER_PACK);
        QCOMPARE(FlameAPI::getResourceType(17), ResourceType::WORLD);
        QCOMPARE(FlameAPI::getResourceType(12), ResourceType::RESOURCE_PACK);
        QCOMPARE(FlameAPI::getResourceType(5), ResourceType::UNKNOWN);
        // The mapping is not the reverse of the search address: a texture pack search sends class
        // 0, but 0 read back gives UNKNOWN.
        QCOMPARE(FlameAPI::getResourceType(0), ResourceType::UNKNOWN);
    }

    // Readers of the client.

    void searchParser()
    {
        // The reader works on bytes alone, so it can be called without running the request that
        // comes with it.
        const auto parse = api().searchProjects({}).second;
        const auto page = parse(written("search.json"));
        QVERIFY2(page, qPrintable(TestSupport::errorOf(page)));
        QCOMPARE(page->size(), 2);
        QCOMPARE(page->at(0).addonId, QVariant(238222));
        QCOMPARE(page->at(0).logoUrl, "https://media.forgecdn.net/avatars/29/69/635838945588716414.jpeg");
        QCOMPARE(page->at(1).resourceType, ResourceType::MODPACK);
        // Faulty replies come back as an error text inside the result, and the wording is part of
        // what is checked.
        QCOMPARE(TestSupport::errorOf(parse(R"({"pagination":{}})")), "'data' is missing from its parent object");
        QCOMPARE(TestSupport::errorOf(parse(R"([])")), "Document is not an object");
        // One bad entry fails the whole page. The first entry is complete, but the second has no
        // name, so no partial list is returned.
        QCOMPARE(TestSupport::errorOf(parse(R"({"data":[{"id":1,"name":"A","slug":"a"},{"id":2,"slug":"b"}]})")),
                 "'name' is missing from its parent object");
        // Only the start is compared, which leaves the details of the JSON error free to vary.
        QVERIFY(TestSupport::errorOf(parse("<html>")).startsWith("Flame project search: Error parsing JSON at: "));
    }

    void projectParser()
    {
        const auto parse = api().getProject("238222").second;
        const auto pack = parse(written("mod.json"));
        QVERIFY2(pack, qPrintable(TestSupport::errorOf(pack)));
        QCOMPARE(pack->addonId, QVariant(238222));
        QCOMPARE(pack->name, "Just Enough Items (JEI)");
        QCOMPARE(TestSupport::errorOf(parse("[]")), "Document is not an object");
        // A single project is an object under data, while the search reader expects a list there,
        // so even an empty array is refused.
        QCOMPARE(TestSupport::errorOf(parse(R"({"data":[]})")), "'data' is not an object");
    }

    void descriptionParser_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("issues");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QString>("body");
        QTest::newRow("text") << QByteArray(R"({"data":"<p>Hi</p>"})") << "" << true << "<p>Hi</p>";
        QTest::newRow("empty, no links") << QByteArray(R"({"data":""})") << "" << false << "";
        // This row and the one before differ only in the issues link. With a link the extra data
        // counts as loaded despite the empty description, without one it does not.
        QTest::newRow("empty, with issues") << QByteArray(R"({"data":""})") << "https://x.test/i" << true << "";
        // Valid JSON that is not an object is no error for this reader; the pack just stays
        // unloaded.
        QTest::newRow("not an object") << QByteArray("[1]") << "" << false << "";
    }
    void descriptionParser()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, issues);
        QFETCH(bool, loaded);
        QFETCH(QString, body);
        IndexedPack pack;
        pack.addonId = 1;
        pack.issuesUrl = issues;
        pack.extraDataLoaded = false;
        // The reader writes into the pack that was passed to getProjectExtra(), so that pack has
        // to live until the reader has run.
        const auto parsed = api().getProjectExtra(pack)->second(reply);
        // The first condition says that reading gave no error, the second looks at the value it
        // returned. Both hold for each row, including the reply [1].
        QVERIFY(parsed && *parsed);
        QCOMPARE(pack.extraDataLoaded, loaded);
        QCOMPARE(pack.body, body);

        // Text that is not JSON is an error, and the pack must come out unchanged, so a body
        // loaded earlier survives a broken reply.
        pack.body = "kept";
        QVERIFY(
            TestSupport::errorOf(api().getProjectExtra(pack)->second("<html>")).startsWith("Flame::ModDescription: Error parsing JSON"));
        QCOMPARE(pack.body, "kept");
    }

    // Reading stops at the first bad entry and keeps what came before it. The id "425" is text
    // where a number is needed, so 423 and 424 are returned, while 426 is lost although it is well
    // formed.
    void categories()
    {
        const QByteArray reply = R"({"data":[{"id":423,"name":"Map and Information","classId":6},{"id":424,"name":"Cosmetic"},
                                             {"id":"425","name":"Magic"},{"id":426,"name":"Tech"}]})";
        // Has to exist before the call, so that the messages of the call are captured.
        LogCapture log;
        const auto categories = api().loadModCategories(reply);
        QCOMPARE(categories.size(), 2);
        QCOMPARE(categories[0].name, "Map and Information");
        QCOMPARE(categories[0].id, "423");
        QCOMPARE(categories[1].id, "424");
        QCOMPARE(log.count(QtCriticalMsg, "Failed to parse response from categories: 'id' is not a double"), 1);
        QCOMPARE(log.count(QtDebugMsg, "\"Magic\""), 1);
        // The only entry has no id, so nothing was read before the failure and the list is empty.
        QVERIFY(api().loadModCategories(R"({"data":[{"name":"x"}]})").isEmpty());
        QVERIFY(api().loadModCategories("[]").isEmpty());
    }

    void texturePackFiles_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("gameVersions");
        QTest::addColumn<bool>("kept");
        // One old version is enough to keep a texture pack file: 1.5.2 saves it although 1.7.10 is
        // listed too. 1.6 still counts as old, 1.7.10 alone does not, and the resource pack and
        // mod rows accept that same 1.7.10.
        QTest::newRow("old and new") << int(ResourceType::TEXTURE_PACK) << QStringList{"1.5.2", "1.7.10"} << true;
        QTest::newRow("1.6") << int(ResourceType::TEXTURE_PACK) << QStringList{"1.6"} << true;
        QTest::newRow("only new") << int(ResourceType::TEXTURE_PACK) << QStringList{"1.7.10"} << false;
        QTest::newRow("a resource pack for new") << int(ResourceType::RESOURCE_PACK) << QStringList{"1.7.10"} << true;
        QTest::newRow("a mod for new") << int(ResourceType::MOD) << QStringList{"1.7.10"} << true;
    }
    void texturePackFiles()
    {
        QFETCH(int, type);
        QFETCH(QStringList, gameVersions);
        QFETCH(bool, kept);
        const QJsonObject file{{"id", 2},
                               {"modId", 1},
                               {"fileDate", "2013-01-01T00:00:00Z"},
                               {"displayName", "p"},
                               {"fileName", "p.zip"},
                               {"releaseType", 1},
                               {"gameVersions", QJsonArray::fromStringList(gameVersions)},
                               {"downloadUrl", "https://edge.forgecdn.net/p.zip"}};
        const auto version = api().loadIndexedPackVersion(file, ResourceType(type));
        // A file that is filtered out is not an error. The result still holds a version, but one
        // without a valid fileId and without a download address, which is how it can be told from
        // a kept file.
        QVERIFY(version);
        QCOMPARE(version->fileId.isValid(), kept);
        QCOMPARE(version->downloadUrl.isEmpty(), !kept);
        // Missing gameVersions is a real error for each of the types tested, in contrast to a list
        // that merely does not suit.
        QCOMPARE(TestSupport::errorOf(api().loadIndexedPackVersion(QJsonObject{}, ResourceType(type))),
                 "'gameVersions' is missing from its parent object");
    }

    // Requests on the wire.

    void batchRequests()
    {
        useServer();
        m_server.serve("/v1/mods", Reply::ok(R"({"data":[]})"));
        auto [projects, projectsReply] = api().getProjects({"1", "2"});
        QCOMPARE(projects->objectName(), "Flame::GetProjects");
        auto request = sent(projects);
        QCOMPARE(request.method, "POST");
        QCOMPARE(request.url.path(), "/v1/mods");
        QCOMPARE(request.header("Content-Type"), "application/json");
        // The ids go out as JSON strings and not as numbers, under modIds for projects and fileIds
        // for files.
        QCOMPARE(bodyOf(request), (QJsonObject{{"modIds", QJsonArray{"1", "2"}}}));
        // The reply is handed out together with the job but filled while the job runs, so it can
        // be read only after sent().
        QCOMPARE(*projectsReply, R"({"data":[]})");

        m_server.serve("/v1/mods/files", Reply::ok("{}"));
        auto files = FlameAPI::getFiles({"5101366", "4366000"}).first;
        QCOMPARE(files->objectName(), "Flame::GetFiles");
        request = sent(files);
        QCOMPARE(request.method, "POST");
        QCOMPARE(request.url.path(), "/v1/mods/files");
        QCOMPARE(bodyOf(request), (QJsonObject{{"fileIds", QJsonArray{"5101366", "4366000"}}}));
    }

    // Follows one file from its content to the request: the hasher computes the fingerprint, its
    // decimal text becomes an unsigned number, and the same digits must appear in the body.
    void fingerprintsOfTheRealFile()
    {
        useServer();
        auto hasher = Hashing::createHasher(TestSupport::fixturePath("real/api/curseforge/fingerprint-input.test.txt"),
                                            ModPlatform::ResourceProvider::FLAME);
        QVERIFY(runToEnd(*hasher));
        QCOMPARE(hasher->getResult(), "3069266640");

        m_server.serve(
            "/v1/fingerprints",
            Reply::ok(TestSupport::readFile(TestSupport::fixturePath("real/api/curseforge/fingerprint-matches.docs-example.json"))));
        // 3069266640 is above 2147483647, the largest signed 32-bit value, so the conversion has
        // to be the unsigned one. toInt() would fail on it and return 0.
        auto [job, reply] = FlameAPI::matchFingerprints({hasher->getResult().toUInt()});
        QCOMPARE(job->objectName(), "Flame::MatchFingerprints");
        const auto request = sent(job);
        QCOMPARE(request.method, "POST");
        QCOMPARE(request.url.path(), "/v1/fingerprints");
        QCOMPARE(bodyOf(request), (QJsonObject{{"fingerprints", QJsonArray{"3069266640"}}}));
        QVERIFY(job->wasSuccessful());
        // A missing level in this chain would end in false, so the check also shows that the whole
        // served reply reached the buffer.
        QVERIFY(QJsonDocument::fromJson(*reply).object().value("data").toObject().value("isCacheBuilt").toBool());
    }

    void oneFile()
    {
        useServer();
        m_server.serve("/v1/mods/1/files/2", Reply::ok(R"({"data":{}})"));
        auto job = FlameAPI::getFile("1", "2").first;
        QCOMPARE(job->objectName(), "Flame::GetFile");
        const auto request = sent(job);
        QCOMPARE(request.method, "GET");
        QCOMPARE(request.url.path(), "/v1/mods/1/files/2");

        m_server.serve("/v1/mods/3/files/4", Reply::withStatus(404, "gone"));
        LogCapture log;
        // runToEnd() tells that the job ended, not that it succeeded, so it holds for a 404 as
        // well. Tests that need success ask wasSuccessful() in addition.
        QVERIFY(runToEnd(*FlameAPI::getFile("3", "4").first));
        QCOMPARE(log.count(QtDebugMsg, "Flame API file failure 3 4"), 1);
    }

    // getModFileChangelog() returns the text and not a job, so it waits for the reply inside the
    // call. A server error and an unreadable reply both give an empty text, and the unreadable one
    // is also logged with its content.
    void changelog()
    {
        useServer();
        m_server.serve("/v1/mods/1/files/2/changelog", Reply::ok(R"({"data":"<p>Fixed</p>"})"));
        QCOMPARE(FlameAPI::getModFileChangelog(1, 2), "<p>Fixed</p>");
        m_server.serve("/v1/mods/1/files/3/changelog", Reply::withStatus(500, "down"));
        QCOMPARE(FlameAPI::getModFileChangelog(1, 3), "");
        m_server.serve("/v1/mods/1/files/4/changelog", Reply::ok("not json"));
        LogCapture log;
        QCOMPARE(FlameAPI::getModFileChangelog(1, 4), "");
        QCOMPARE(log.count(QtWarningMsg, "Error while parsing JSON response from Flame::FileChangelog:"), 1);
        QCOMPARE(log.count(QtWarningMsg, "not json"), 1);
        // Counts before and after the call, to show that a negative id is not filtered out but
        // written into the path as it is. The returned text does not matter here.
        QCOMPARE(m_server.hits("/v1/mods/-1/files/4/changelog"), 0);
        FlameAPI::getModFileChangelog(-1, 4);
        QCOMPARE(m_server.hits("/v1/mods/-1/files/4/changelog"), 1);
    }

    void changelogEndsOnTheTimeOut()
    {
        // A server that takes the connection and never answers.
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress("127.0.0.2")));
        // listen() was given no port, so the system picks one and it can be read only afterwards.
        m_environment.addresses.flameApiBaseUrl = QStringLiteral("http://127.0.0.2:%1/v1").arg(silent.serverPort());
        // With the 15 seconds from init() a single attempt would already exceed the limit of 5000
        // milliseconds checked below.
        m_environment.timeoutSeconds = 1;
        m_environment.retryLimit = 1;
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(FlameAPI::getModFileChangelog(1, 2), "");
        QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
    }

    void categoriesRequest()
    {
        useServer();
        m_server.serve("/v1/categories", Reply::ok(R"({"data":[{"id":1,"name":"A"}]})"));
        auto [job, reply] = api().getModCategories();
        QCOMPARE(job->objectName(), "Flame::GetCategories");
        auto request = sent(job);
        QCOMPARE(request.url.query(), "gameId=432&classId=6");
        QCOMPARE(api().loadModCategories(*reply).size(), 1);
        // A texture pack asks for class 0, the same value as in its search address.
        request = sent(FlameAPI::getCategories(ResourceType::TEXTURE_PACK).first);
        QCOMPARE(request.url.query(), "gameId=432&classId=0");

        // Serving the same path again replaces the earlier reply, so the next request gets the
        // 404.
        m_server.serve("/v1/categories", Reply::withStatus(404, "gone"));
        LogCapture log;
        QVERIFY(runToEnd(*FlameAPI::getCategories(ResourceType::MODPACK).first));
        QCOMPARE(log.count(QtDebugMsg, "Flame failed to get categories:"), 1);
    }

    void projectWithDescription()
    {
        useServer();
        m_server.serve("/v1/mods/238222", Reply::ok(written("mod.json")));
        m_server.serve("/v1/mods/238222/description", Reply::ok(R"({"data":"<p>JEI</p>"})"));
        // The second argument asks for the description too. With true two requests go out, while
        // keyOnlyToCurseForge() passes false and sees only the one for the project.
        auto [job, pack] = api().getProjectTask("238222", true, false);
        QVERIFY(runToEnd(*job));
        QVERIFY(job->wasSuccessful());
        QStringList paths;
        for (const auto& request : m_server.received())
            paths.append(request.url.path());
        // The order is part of the check: the project is requested first and its description after
        // it.
        QCOMPARE(paths, (QStringList{"/v1/mods/238222", "/v1/mods/238222/description"}));
        // The pack is returned before anything is loaded and filled during the run, so its fields
        // are read only once the job has ended.
        QCOMPARE(pack->name, "Just Enough Items (JEI)");
        QCOMPARE(pack->body, "<p>JEI</p>");
        QVERIFY(pack->extraDataLoaded);
    }

    void versionsThroughTheDriver()
    {
        useServer();
        m_server.serve("/v1/mods/238222/files", Reply::ok(written("files.json")));
        // Stays without a value if the callback is not called, which tells that case from a
        // callback that delivers an empty list.
        std::optional<QList<IndexedVersion>> versions;
        // The first callback copies the list into versions, which it holds by reference, so
        // versions has to outlive the job. The second does nothing, so a failure would show in the
        // check that versions has a value.
        auto job =
            api().getProjectVersions(versionArgs(238222, std::vector{Version("1.20.1")}, {ModLoaderType::Forge}),
                                     {[&versions](QList<IndexedVersion>& list) { versions = list; }, [](const QString&, int) {}, {}});
        QVERIFY(runToEnd(*job));
        QVERIFY(versions);
        // The withheld download is left out of the list.
        QCOMPARE(versions->size(), 2);
        QCOMPARE(versions->at(0).fileId, QVariant(4900000));
        QCOMPARE(versions->at(1).fileId, QVariant(4366000));
        QCOMPARE(m_server.received().first().url.query(), "pageSize=10000&gameVersion=1.20.1&modLoaderType=1");
    }

    // The API key.

    void keyOnlyToCurseForge()
    {
        useServer();
        m_environment.flameKey = key;
        // This reply sends the project request on to another host in the middle of the job. The
        // key belongs on the first request but must be gone from the one that follows the
        // redirect.
        m_server.serve("/v1/mods/1", Reply::redirect(m_modrinth.url("/elsewhere").toEncoded()));
        m_server.serve("/v1/categories", Reply::ok(R"({"data":[]})"));
        m_modrinth.serve("/elsewhere", Reply::ok(R"({"data":{"id":1,"name":"A","slug":"a"}})"));
        m_modrinth.serve("/v2/tag/category", Reply::ok("[]"));

        QVERIFY(runToEnd(*FlameAPI::getCategories(ResourceType::MOD).first));
        QVERIFY(runToEnd(*ModrinthAPI::get().getModCategories().first));
        auto [job, pack] = api().getProjectTask("1", false, false);
        QVERIFY(runToEnd(*job));
        QVERIFY(job->wasSuccessful());
        // This name is served only at the redirect target, so it proves that the redirect was
        // followed.
        QCOMPARE(pack->name, "A");

        const auto toCurseForge = m_server.received();
        // The two requests are the categories and the project. The numbers are checked before the
        // loops, because a loop over an empty list would pass without comparing anything.
        QCOMPARE(toCurseForge.size(), 2);
        for (const auto& request : toCurseForge)
            QCOMPARE(request.header("x-api-key"), key.toUtf8());
        const auto elsewhere = m_modrinth.received();
        // One request is for the Modrinth categories and the other is the redirected project
        // request.
        QCOMPARE(elsewhere.size(), 2);
        for (const auto& request : elsewhere)
            QVERIFY2(!request.hasHeader("x-api-key"), qPrintable(request.url.toString()));
    }

    void noKeyNoHeader()
    {
        useServer();
        m_server.serve("/v1/categories", Reply::ok(R"({"data":[]})"));
        QVERIFY(!sent(FlameAPI::getCategories(ResourceType::MOD).first).hasHeader("x-api-key"));

        // A key set at start and emptied since sends nothing either.
        {
            KeyConfiguredEnvironment emptied;
            // The second environment has addresses of its own, so the ones for the local servers
            // are copied to keep the request off the production address.
            emptied.addresses = m_environment.addresses;
            emptied.flameKey = QStringLiteral("");
            QVERIFY(!sent(FlameAPI::getCategories(ResourceType::MOD).first).hasHeader("x-api-key"));
        }
    }

    void keyNeverLogged()
    {
        useServer();
        m_environment.flameKey = key;
        // Both requests are made to fail, since that is when the client writes the request body to
        // the log.
        m_server.serve("/v1/mods", Reply::withStatus(500, "down"));
        m_server.serve("/v1/mods/files", Reply::withStatus(403, "bad key"));
        LogCapture log;
        QVERIFY(runToEnd(*api().getProjects({"238222"}).first));
        QVERIFY(runToEnd(*FlameAPI::getFiles({"5101366"}).first));
        // At least two and not exactly two, because a failed request may be sent again within the
        // retry limit. Whatever was sent must carry the key, otherwise its absence from the log
        // would prove nothing.
        QVERIFY(m_server.received().size() >= 2);
        for (const auto& request : m_server.received())
            QCOMPARE(request.header("x-api-key"), key.toUtf8());
        // Finding both bodies in the log shows that messages were captured, so the search for the
        // key below does not pass on an empty log.
        QCOMPARE(log.count(QtDebugMsg, "\"modIds\""), 1);
        QCOMPARE(log.count(QtDebugMsg, "\"fileIds\""), 1);
        for (const auto& entry : log.entries()) {
            QVERIFY2(!entry.message.contains(key), qPrintable(entry.message));
            // HTTP header names do not depend on case, so the name is searched for in any
            // spelling.
            QVERIFY2(!entry.message.contains("x-api-key", Qt::CaseInsensitive), qPrintable(entry.message));
        }
    }

    // The newest suitable file.

    void latestVersion_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QList<int>>("preferred");
        QTest::addColumn<QList<int>>("recorded");
        QTest::addColumn<bool>("checkLoaders");
        QTest::addColumn<QList<int>>("allowed");
        QTest::addColumn<QString>("chosen");
        // The numbers are the ones fileFrom() reads from the last part of a file text, so a file
        // ending in "R 2" is a release for forge.
        const int neoForge = 1, forge = 2, fabric = 4, quilt = 5;
        const int release = 1;
        const QStringList dated{"old 2023-05-01T10:00:00Z R 2", "new 2024-01-02T08:00:00Z R 4"};
        // Both files are releases, type 1, while only type 3 is allowed, so there is no result.
        QTest::newRow("nothing passes") << dated << QList<int>{} << QList<int>{} << false << QList<int>{3} << "";
        QTest::newRow("nothing passes, loader check") << dated << QList<int>{forge} << QList<int>{} << true << QList<int>{3} << "";
        // With the check off, the preferred forge does not matter and the date decides: the fabric
        // file of January 2024 beats the forge file of May 2023. An empty list of allowed types
        // does not shut out releases.
        QTest::newRow("newest without the check") << dated << QList<int>{forge} << QList<int>{} << false << QList<int>{} << "new";
        // Only a later date replaces the file found so far, so the order of the list settles a
        // tie.
        QTest::newRow("equal dates keep the first") << QStringList{"first 2024-01-01T00:00:00Z R -", "second 2024-01-01T00:00:00Z R -"}
                                                    << QList<int>{} << QList<int>{} << false << QList<int>{} << "first";
        // The beta and the alpha are newer, but the type is checked ahead of the date, so the
        // release from 2023 remains.
        QTest::newRow("release only") << QStringList{"r 2023-01-01T00:00:00Z R -", "b 2024-01-01T00:00:00Z B -",
                                                     "a 2024-02-01T00:00:00Z A -"}
                                      << QList<int>{} << QList<int>{} << false << QList<int>{release} << "r";
        const QStringList fabricAndQuilt{"fabric 2023-01-01T00:00:00Z R 4", "quilt 2024-01-01T00:00:00Z R 5",
                                         "none 2024-06-01T00:00:00Z R -"};
        // A preferred loader goes before a recorded one, and both go before the date. The fabric
        // file is the oldest of the three and still wins.
        QTest::newRow("fabric over a newer quilt file")
            << fabricAndQuilt << QList<int>{fabric} << QList<int>{quilt} << true << QList<int>{} << "fabric";
        // No file has the preferred fabric, so the recorded quilt is next, and of its two files
        // the one from 2024 is newer.
        QTest::newRow("quilt without fabric files")
            << QStringList{"quilt 2024-01-01T00:00:00Z R 5", "older 2023-01-01T00:00:00Z R 5", "none 2022-06-01T00:00:00Z R -"}
            << QList<int>{fabric} << QList<int>{quilt} << true << QList<int>{} << "quilt";
        // The forge file is the newest but its loader is neither preferred nor recorded, so the
        // file that names no loader is taken.
        QTest::newRow("no loader without either") << QStringList{"forge 2024-07-01T00:00:00Z R 2", "none 2024-06-01T00:00:00Z R -"}
                                                  << QList<int>{fabric} << QList<int>{quilt} << true << QList<int>{} << "none";
        // Both loaders are preferred and a set has no order, so the ranking comes from
        // getLatestVersion() itself: neoforge wins although its file is a year older.
        QTest::newRow("neoforge before forge") << QStringList{"neo 2023-01-01T00:00:00Z R 1", "forge 2024-01-01T00:00:00Z R 2"}
                                               << QList<int>{forge, neoForge} << QList<int>{} << true << QList<int>{} << "neo";
        // A file with several loaders counts for each of them. As a forge file it competes with
        // the one from 2022 and wins by date.
        QTest::newRow("one file for both loaders") << QStringList{"both 2023-01-01T00:00:00Z R 1,2", "forge 2022-01-01T00:00:00Z R 2"}
                                                   << QList<int>{forge} << QList<int>{} << true << QList<int>{} << "both";
        // Only forge files and files without loaders are present here, and the newer file without
        // loaders wins over the preferred loader.
        QTest::newRow("two keys: newer file without loaders")
            << QStringList{"forge 2023-01-01T00:00:00Z R 2", "none 2024-01-01T00:00:00Z R -"} << QList<int>{forge} << QList<int>{} << true
            << QList<int>{} << "none";
        // The same two files as above plus one for fabric: now the forge file is chosen, although
        // the file without loaders is still newer.
        QTest::newRow("three keys: the loader's file")
            << QStringList{"forge 2023-01-01T00:00:00Z R 2", "none 2024-01-01T00:00:00Z R -", "fabric 2022-01-01T00:00:00Z R 4"}
            << QList<int>{forge} << QList<int>{} << true << QList<int>{} << "forge";
        // With the check on and no loaders given, a file that names a loader is passed over, so
        // the older file without loaders wins.
        QTest::newRow("both sets empty") << QStringList{"forge 2024-01-01T00:00:00Z R 2", "none 2023-01-01T00:00:00Z R -"} << QList<int>{}
                                         << QList<int>{} << true << QList<int>{} << "none";
        QTest::newRow("empty list") << QStringList{} << QList<int>{forge} << QList<int>{} << true << QList<int>{} << "";
    }
    void latestVersion()
    {
        QFETCH(QStringList, files);
        QFETCH(QList<int>, preferred);
        QFETCH(QList<int>, recorded);
        QFETCH(bool, checkLoaders);
        QFETCH(QList<int>, allowed);
        QFETCH(QString, chosen);
        QList<IndexedVersion> versions;
        for (const QString& description : files)
            versions.append(fileFrom(description));
        std::vector<IndexedVersionType> types;
        for (int type : allowed)
            types.push_back(IndexedVersionType(type));
        const auto latest = FlameAPI::getLatestVersion(versions, loadersFrom(preferred), loadersFrom(recorded), checkLoaders, types);
        // No result is compared as an empty string, which is how the rows write that nothing was
        // chosen. Files in the table therefore need a name that is not empty.
        QCOMPARE(latest ? latest->version : QString(), chosen);
    }
};

// The jobs and the servers need an event loop but no display, so a core application without a GUI
// is enough.
QTEST_GUILESS_MAIN(FlameAPITest)
#include "FlameAPITest.moc"
