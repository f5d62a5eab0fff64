/*
 * Checks how a mod list turns a filter and an instance into search requests, and how it sifts the
 * answers, by reading back what a test HTTP server received. Before each test init() resets the
 * services, serves empty search answers and builds a new model on the "fabric" instance. A test
 * then edits the filter, searches and compares. The test and the model share one filter object, so
 * edits made after makeModel() take effect without another call. The instances are made once and
 * serve the whole run, so files written into a mods folder stay there.
 */
#include "ui/download/ModModel.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "DownloadServices.h"
#include "SearchAnswers.h"
#include "TestResourcePage.h"
#include "platforms/Packwiz.h"

using ResourceDownload::ModModel;
using Filter = ModFilterWidget::Filter;
using Type = ModPlatform::IndexedVersionType;
using Side = ModPlatform::Side;
using Reply = TestHttpServer::Reply;
namespace D = DownloadDialogs;
namespace A = SearchAnswers;

// Edit values travel through QTest data columns, which need a type known to Qt's meta-type system.
// The macro specializes a Qt template and has to stand outside the anonymous namespace, so it
// spells the type out before the alias exists.
Q_DECLARE_METATYPE(std::function<void(Filter&)>)

namespace {

using Edit = std::function<void(Filter&)>;

// The defaults describe a 1.20.1 release for both sides, so a test row names only what it changes.
// An empty loader set stands for a version that lists no loaders.
ModPlatform::IndexedVersion modVersion(QSet<ModLoaderType> loaders,
                                       QStringList games = {QStringLiteral("1.20.1")},
                                       Type type = Type::Release,
                                       Side side = Side::BOTH)
{
    ModPlatform::IndexedVersion version = D::version(QStringLiteral("m-1"), QStringLiteral("1.0"), type);
    version.loaders = std::move(loaders);
    version.mcVersion = std::move(games);
    version.side = side;
    return version;
}

}  // namespace

// Field order matters: members are destroyed in reverse, so the model goes before the filter, the
// instances and the services it was built on.
class ModModelTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_data;
    // Tests compare absolute hit counts, so they rely on the reset in init() to start each of them
    // from zero.
    DownloadServices m_services;
    D::Instances m_instances;
    std::shared_ptr<Filter> m_filter;
    std::unique_ptr<ModModel> m_model;

    TestHttpServer& server() { return m_services.server(); }
    // The pointer is borrowed from m_instances. Only the names listed in initTestCase() can be
    // asked for.
    MinecraftInstance* instance(const QString& name) { return m_instances.at(name).get(); }
    // Replaces the model and the filter together. A test that calls this again has to edit
    // m_filter afterwards, because earlier edits stay behind in the old filter object.
    void makeModel(const QString& instanceName, const ResourceAPI& api, const QString& debugName = QStringLiteral("Modrinth"))
    {
        MinecraftInstance* target = instance(instanceName);
        m_model = std::make_unique<ModModel>(*target, target->loaderModList(), &api, debugName, QStringLiteral("ModrinthPacks"));
        m_filter = std::make_shared<Filter>();
        m_model->setFilter(m_filter);
    }
    // Starts a search and waits for its end.
    void search(const QString& term, unsigned sort = 0, bool changed = false)
    {
        // A failed QTRY_VERIFY returns only from this helper. The test is marked as failed, but
        // its caller runs on to the next line.
        m_model->searchWithTerm(term, sort, changed);
        if (m_model->isSearching())
            QTRY_VERIFY(!m_model->isSearching());
    }

private Q_SLOTS:
    // When a check fails here, QTest runs none of the test functions, so they can use the
    // instances without checking them again.
    void initTestCase()
    {
        QVERIFY(D::startApplication(m_data.path()));
        m_instances = D::namedInstances(m_data.filePath(QStringLiteral("instances")), {"fabric", "quilt"});
        QVERIFY(!m_instances.empty());
    }
    // QTest calls this before each data row as well, so no row sees the filter edits of the row
    // before it.
    void init()
    {
        QVERIFY(m_services.reset());
        A::serveEmpty(server());
        makeModel(QStringLiteral("fabric"), ModrinthAPI::get());
    }
    // The model goes at the end of each test, before the next init() resets the services that its
    // requests use.
    void cleanup() { m_model.reset(); }

    void names()
    {
        // The model appends " (Model)" to the name it was given, while the meta entry base comes
        // back unchanged.
        QCOMPARE(m_model->debugName(), "Modrinth (Model)");
        QCOMPARE(m_model->metaEntryBase(), "ModrinthPacks");
    }

    // Every facet in the platform's order, each from its own part of the filter.
    void modrinthFacets()
    {
        m_filter->loaders = {ModLoaderType::Fabric};
        m_filter->versions = {Version(QStringLiteral("1.20.1"))};
        m_filter->side = quint8(Side::SERVER);
        m_filter->categoryIds = {QStringLiteral("adventure")};
        m_filter->disclosures = {ResourceAPI::Disclosure::Advertisements};
        m_filter->openSource = true;
        search(QStringLiteral("map"));
        // Modrinth joins the entries of an inner list with "or" and the inner lists with "and".
        // Side::SERVER therefore becomes one group of five environments, while each other
        // condition gets its own group. The project type comes from the model, not from the
        // filter. The expected list has one string, so exactly one search may have been sent.
        QCOMPARE(
            A::modrinthFacets(server()),
            QStringList{
                "[[\"categories:fabric\"],[\"versions:1.20.1\"],[\"environment:server_only\",\"environment:server_only_client_optional\","
                "\"environment:dedicated_server_only\",\"environment:client_or_server\",\"environment:client_or_server_prefers_both\"],"
                "[\"categories:adventure\"],[\"disclosure_types!=advertisements\"],[\"open_source:true\"],[\"project_type:mod\"]]"});
    }

    void flameQuery()
    {
        makeModel(QStringLiteral("fabric"), FlameAPI::get(), QStringLiteral("Flame"));
        m_filter->loaders = {ModLoaderType::Fabric};
        m_filter->versions = {Version(QStringLiteral("1.20.1"))};
        // Sort value 2 has to come out as sortField=2, and the Fabric loader as 4 in
        // modLoaderTypes. The first page starts at index 0.
        search(QStringLiteral("map"), 2);
        const auto sent = server().received(QStringLiteral("/v1/mods/search"));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(
            sent.first().url.query(QUrl::FullyDecoded),
            "gameId=432&classId=6&index=0&pageSize=25&searchFilter=map&sortField=2&sortOrder=desc&modLoaderTypes=[4]&gameVersion=1.20.1");
    }

    // A null term differs from an empty one; nothing changed sends nothing; a changed filter restarts.
    void searchWithTerm()
    {
        // QString("") is empty but not null. A new model has no term yet, so this first search
        // counts as a change and sends a request.
        search(QString(""));
        QCOMPARE(server().hits("/v2/search"), 1);
        search(QString(""));
        search(QString(""), 0, false);
        QCOMPARE(server().hits("/v2/search"), 1);
        // The changed flag forces a request although term and sort are the same, and the offset
        // goes back to 0.
        search(QString(""), 0, true);
        QCOMPARE(server().hits("/v2/search"), 2);
        QCOMPARE(A::query(server().received("/v2/search").last().url, "offset"), "0");
        // A new term sends the third request and a new sort with the same term the fourth. Sort
        // value 3 is "follows" on Modrinth.
        search(QStringLiteral("a"));
        search(QStringLiteral("a"), 3);
        QCOMPARE(server().hits("/v2/search"), 4);
        QCOMPARE(A::query(server().received("/v2/search").last().url, "index"), "follows");
    }

    void requestArguments_data()
    {
        QTest::addColumn<QString>("instance");
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QSet<ModLoaderType>>("loaders");
        QTest::addColumn<QStringList>("versions");
        QTest::addColumn<bool>("hasVersions");
        // With no loader ticked, the instance's own loader is used. The versions column is ignored
        // in rows where hasVersions is false.
        QTest::newRow("no filter versions") << "fabric" << Edit([](Filter&) {}) << QSet<ModLoaderType>{ModLoaderType::Fabric}
                                            << QStringList{} << false;
        QTest::newRow("game versions in the filter's order") << "fabric" << Edit([](Filter& f) {
            f.versions = {Version(QStringLiteral("1.20.1")), Version(QStringLiteral("1.19.4"))};
        }) << QSet<ModLoaderType>{ModLoaderType::Fabric} << QStringList{"1.20.1", "1.19.4"}
                                                             << true;
        // A ticked loader replaces the instance's set: only Fabric is asked for, although a Quilt
        // instance would otherwise ask for both, as the next row shows.
        QTest::newRow("Fabric ticked on Quilt") << "quilt" << Edit([](Filter& f) { f.loaders = {ModLoaderType::Fabric}; })
                                                << QSet<ModLoaderType>{ModLoaderType::Fabric} << QStringList{} << false;
        QTest::newRow("nothing ticked on Quilt")
            << "quilt" << Edit([](Filter&) {}) << QSet<ModLoaderType>{ModLoaderType::Quilt, ModLoaderType::Fabric} << QStringList{}
            << false;
    }
    void requestArguments()
    {
        QFETCH(QString, instance);
        QFETCH(Edit, edit);
        QFETCH(QSet<ModLoaderType>, loaders);
        QFETCH(QStringList, versions);
        QFETCH(bool, hasVersions);
        makeModel(instance, ModrinthAPI::get());
        // The edit has to follow makeModel(), which has just put a new filter in place.
        edit(*m_filter);
        const auto names = [](const std::vector<Version>& list) {
            QStringList texts;
            for (const Version& version : list)
                texts.append(version.toString());
            return texts;
        };

        // The arguments are built without a search having run, so the term is still empty.
        const ResourceAPI::SearchArgs search = m_model->createSearchArguments();
        QCOMPARE(search.type, ModPlatform::ResourceType::MOD);
        QCOMPARE(search.search, QString());
        QCOMPARE(search.loaders, loaders);
        QCOMPARE(search.versions.has_value(), hasVersions);
        // The comparison above returns on a mismatch, so the optional is known to hold a value
        // when it is read here.
        if (hasVersions)
            QCOMPARE(names(*search.versions), versions);
        // A filter without categories leaves the argument unset instead of passing an empty list.
        QVERIFY(!search.categoryIds);
        QCOMPARE(search.side, Side::NONE);

        A::serveEmpty(server());
        // The request for a project's files has to carry the same loaders and game versions as the
        // search. Nothing waits for this search, so the arguments are built while it may still be
        // running.
        m_model->searchWithTerm(QString(), 0, true);
        const ResourceAPI::VersionSearchArgs files = m_model->createVersionsArguments({});
        QCOMPARE(files.resourceType, ModPlatform::ResourceType::MOD);
        QVERIFY(!files.includeChangelog);
        QCOMPARE(files.loaders, loaders);
        QCOMPARE(files.mcVersions.has_value(), hasVersions);
        if (hasVersions)
            QCOMPARE(names(*files.mcVersions), versions);
    }

    void versionFilters_data()
    {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<ModPlatform::IndexedVersion>("version");
        QTest::addColumn<bool>("offered");
        const QSet<ModLoaderType> fabric{ModLoaderType::Fabric};
        // Game versions match exactly, not by prefix: a filter on 1.20 refuses a file that lists
        // only 1.20.1 and accepts one that lists 1.20.1 and 1.20.
        const Edit game120 = [](Filter& f) { f.versions = {Version(QStringLiteral("1.20"))}; };
        QTest::newRow("a fitting version") << Edit([](Filter&) {}) << modVersion(fabric) << true;
        // The filter is empty here, so the version is measured against the instance's Fabric
        // loader and refused.
        QTest::newRow("another loader's") << Edit([](Filter&) {}) << modVersion({ModLoaderType::Forge}) << false;
        QTest::newRow("ticked loader wins over the instance's")
            << Edit([](Filter& f) { f.loaders = {ModLoaderType::Forge}; }) << modVersion({ModLoaderType::Forge}) << true;
        // A version that names no loader passes even when a loader is ticked.
        QTest::newRow("no loaders listed") << Edit([](Filter& f) { f.loaders = {ModLoaderType::Forge}; }) << modVersion({}) << true;
        QTest::newRow("1.20 is not 1.20.1") << game120 << modVersion(fabric) << false;
        QTest::newRow("1.20 listed") << game120 << modVersion(fabric, {"1.20.1", "1.20"}) << true;
        QTest::newRow("client filter, server-only version") << Edit([](Filter& f) { f.side = quint8(Side::CLIENT); })
                                                            << modVersion(fabric, {"1.20.1"}, Type::Release, Side::SERVER) << false;
        // A version for both sides passes a one-sided filter; only one made for the opposite side
        // is refused.
        QTest::newRow("client filter, version for both")
            << Edit([](Filter& f) { f.side = quint8(Side::CLIENT); }) << modVersion(fabric) << true;
        QTest::newRow("server filter, client-only version") << Edit([](Filter& f) { f.side = quint8(Side::SERVER); })
                                                            << modVersion(fabric, {"1.20.1"}, Type::Release, Side::CLIENT) << false;
        QTest::newRow("releases only, a beta") << Edit([](Filter& f) { f.releases = {Type::Release}; })
                                               << modVersion(fabric, {"1.20.1"}, Type::Beta) << false;
        // An empty set of release types lets every type through, while a set with only Release
        // refuses the beta above.
        QTest::newRow("any type, an alpha") << Edit([](Filter&) {}) << modVersion(fabric, {"1.20.1"}, Type::Alpha) << true;
    }
    void versionFilters()
    {
        QFETCH(Edit, edit);
        QFETCH(ModPlatform::IndexedVersion, version);
        QFETCH(bool, offered);
        edit(*m_filter);
        QCOMPARE(m_model->checkVersionFilters(version), offered);
    }

    // Side and installed projects leave the list; the page they came on still counts in full.
    void resultFilters()
    {
        MinecraftInstance* target = instance(QStringLiteral("fabric"));
        auto installed = D::project(QStringLiteral("p3"), QStringLiteral("p3"), {modVersion({ModLoaderType::Fabric})});
        // The metadata ties the file to project p3. Together with the file itself, it lets the
        // folder scan report that project as installed.
        Packwiz::V1::updateModIndex(
            target->loaderModList()->indexDir(),
            Packwiz::V1::createModFormat(target->loaderModList()->indexDir(), installed, installed.versions.first()));
        QVERIFY(TestSupport::writeFile(target->loaderModList()->dir().filePath(installed.versions.first().fileName)));
        // The spy has to be connected before update() starts the scan, or the signal could be
        // missed.
        QSignalSpy scanned(target->loaderModList(), &ResourceFolderModel::updateFinished);
        target->loaderModList()->update();
        QVERIFY(scanned.wait());

        QJsonArray hits;
        // 25 hits fill one page. Only p5 and p6 name a side; the others leave it empty and stay in
        // the list.
        for (int i = 0; i < 25; ++i)
            hits.append(A::modrinthHit(QStringLiteral("p%1").arg(i), QStringLiteral("P%1").arg(i),
                                       i == 5   ? "server"
                                       : i == 6 ? "client"
                                                : ""));
        server().serve("/v2/search", Reply::ok(A::modrinthPage(hits)));
        m_filter->hideInstalled = true;
        m_filter->side = quint8(Side::CLIENT);
        search(QString(""));
        QStringList titles;
        for (int row = 0; row < m_model->rowCount(); ++row)
            titles.append(m_model->index(row).data(ResourceDownload::ResourceModel::TitleRole).toString());
        // 25 hits less the installed P3 and the server-only P5 leave 23 rows.
        QCOMPARE(titles.size(), 23);
        QVERIFY(!titles.contains("P3"));
        QVERIFY(!titles.contains("P5"));
        QVERIFY(titles.contains("P6"));
        QCOMPARE(m_model->searchState(), ResourceDownload::ResourceModel::SearchState::MorePages);
        // The offset counts hits received, not rows shown. Going on from 23 would ask for the last
        // two hits again.
        QCOMPARE(m_model->nextSearchOffset(), 25);
    }
};

// The Application is built before the test object and destroyed after it, so the fields of the
// test never outlive it.
int main(int argc, char** argv)
{
    Application app(argc, argv);
    ModModelTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "ModModelTest.moc"
