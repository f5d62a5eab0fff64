/*
 * Runs GetModDependenciesTask against a local HTTP server that answers in place of Modrinth, and
 * checks which required projects it adds, which it passes over and what it warns about. A test
 * first serves its projects, then opens an instance, builds the chosen files with chosen() and
 * needs(), runs the task to its end and compares the pending entries, the warnings and the
 * requests that reached the server. The server and the network environment are shared by the whole
 * class and set up once. The data folder is prepared and the received requests are cleared before
 * each test, so request counts belong to the running test.
 */
#include "instances/GetModDependenciesTask.h"

#include "InstanceTestSupport.h"
#include "PlatformAnswers.h"
#include "TestHttpServer.h"
#include "TestNetEnvironment.h"
#include "TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

#include "components/Component.h"
#include "components/PackProfile.h"
#include "platforms/Packwiz.h"
#include "resources/ModFolderModel.h"
#include "versionfiles/VersionFile.h"

using InstanceTests::DataDir;
using ModPlatform::Dependency;
using ModPlatform::DependencyType;
using PackDependency = GetModDependenciesTask::PackDependency;
using PlatformAnswers::ModrinthVersion;
using Reply = TestHttpServer::Reply;
using TestSupport::runToEnd;

namespace {

// The two sides of one pair: on a Quilt instance a dependency on the first is looked up as the
// second, see quiltSideFirst().
const QString FabricApi = QStringLiteral("P7dR8mSH");
const QString QuiltedFabricApi = QStringLiteral("qvIfYCYJ");

// The last member, a version id, stays empty: the dependency names a project and leaves the choice
// of file to the task. versionOnlyDependency() builds the opposite, an empty project with a
// version id.
Dependency needs(const QString& project, DependencyType type = DependencyType::REQUIRED)
{
    return {project, type, {}};
}

// A file the user chose, of a Modrinth project with that id, named after it.
PackDependency::Ptr chosen(const QString& id, const QList<Dependency>& dependencies, const QStringList& gameVersions = {"1.20.1"})
{
    ModPlatform::IndexedVersion file;
    file.addonId = id;
    // The same "-v" ending as in serveProject(), so chosen("a", ...) gives the file id "a-v" that
    // the tests later look for in requiredByVersionIds.
    file.fileId = id + QStringLiteral("-v");
    file.fileName = id + QStringLiteral(".jar");
    file.mcVersion = gameVersions;
    // Fits the Fabric loader that instance() installs by default. The "another loader" row of
    // skipsWithoutLookup() swaps this for Forge to make the file unfit.
    file.loaders = {ModLoaderType::Fabric};
    file.dependencies = dependencies;
    auto project = std::make_shared<ModPlatform::IndexedPack>();
    project->addonId = id;
    // Upper case marks a chosen project: "A" in requiredByNames comes from here, while a fetched
    // project keeps its id as its name, such as "b".
    project->name = id.toUpper();
    project->provider = ModPlatform::ResourceProvider::MODRINTH;
    project->versions = {file};
    return std::make_shared<PackDependency>(project, file);
}

// Keeps the order of the entries, so comparing the result also checks the order in which the task
// lists them.
QStringList projectsOf(const QList<PackDependency::Ptr>& entries)
{
    QStringList ids;
    for (const auto& entry : entries)
        ids.append(entry->pack->addonId.toString());
    return ids;
}

}  // namespace

class GetModDependenciesTaskTest : public QObject {
    Q_OBJECT

    TestNetEnvironment m_environment;
    // Started in initTestCase(), which also points the Modrinth address at it. It notes the
    // requests it gets, and lookups() and the hit counts read them back.
    TestHttpServer m_server;
    DataDir m_data;

    // An instance with a game version and the loader components, its mods folder scanned.
    std::unique_ptr<MinecraftInstance> instance(const QStringList& loaderUids = {"net.fabricmc.fabric-loader"},
                                                const QString& gameVersion = QStringLiteral("1.20.1"),
                                                const QStringList& installed = {})
    {
        auto instance = m_data.open(QStringLiteral("inst"));
        PackProfile* profile = instance->getPackProfile();
        QStringList uids = loaderUids;
        // An empty game version leaves the Minecraft component out altogether instead of adding
        // one with an empty version. instanceWithoutGameVersion() depends on this.
        if (!gameVersion.isEmpty())
            uids.prepend(QStringLiteral("net.minecraft"));
        for (const QString& uid : uids) {
            // Each component gets its version file from memory, so the profile knows its uid and
            // version without any metadata being served.
            auto file = std::make_shared<VersionFile>();
            file->uid = uid;
            file->version = uid == QLatin1String("net.minecraft") ? gameVersion : QStringLiteral("1.0");
            profile->appendComponent(makeShared<Component>(profile, uid, file));
        }
        // Written before the scan below, so that the mod list knows these files when the task asks
        // for them. They get no index record and can be recognised by file name alone.
        for (const QString& name : installed) {
            if (!TestSupport::writeFile(QDir(instance->modsRoot()).filePath(name), "jar"))
                return nullptr;
        }
        // The spy has to be connected before update() starts the scan. If the scan does not end in
        // time the result is null, which the callers check with QVERIFY(inst) before they use the
        // instance.
        QSignalSpy scanned(instance->loaderModList(), &ResourceFolderModel::updateFinished);
        instance->loaderModList()->update();
        if (!scanned.wait())
            return nullptr;
        return instance;
    }

    // The project and its newest file for the game version, which requires the given projects.
    void serveProject(const QString& id, const QList<QString>& requirements = {}, const QString& fileName = {})
    {
        ModrinthVersion version;
        version.projectId = id;
        version.versionId = id + QStringLiteral("-v");
        version.fileName = fileName.isEmpty() ? id + QStringLiteral(".jar") : fileName;
        version.sha512 = QStringLiteral("0");
        // The served file carries its requirements itself, so the task learns of the next
        // generation only once it has this file's answer.
        for (const QString& requirement : requirements)
            version.dependencies.append(PlatformAnswers::modrinthDependency(requirement));
        // Three answers make up a project. For "b" they are /v2/project/b, /v2/project/b/version
        // with a list of one file, and /v2/version/b-v with the same file alone. The last serves
        // dependencies that name just a version.
        m_server.serve(QStringLiteral("/v2/project/") + id, Reply::ok(PlatformAnswers::text(PlatformAnswers::modrinthProject(id, id))));
        m_server.serve(QStringLiteral("/v2/project/%1/version").arg(id), Reply::ok(PlatformAnswers::text(QJsonArray{version.json()})));
        m_server.serve(QStringLiteral("/v2/version/") + version.versionId, Reply::ok(PlatformAnswers::text(version.json())));
    }
    // The project exists but has an empty list of files. That is a proper answer, unlike the
    // status 500 in failedLookups(), and leads to a different warning. Called after serveProject()
    // for the same id, it takes the place of the earlier list.
    void serveNoFile(const QString& id)
    {
        m_server.serve(QStringLiteral("/v2/project/") + id, Reply::ok(PlatformAnswers::text(PlatformAnswers::modrinthProject(id, id))));
        m_server.serve(QStringLiteral("/v2/project/%1/version").arg(id), Reply::ok("[]"));
    }
    // The projects whose files were looked up, in order.
    QStringList lookups() const
    {
        QStringList projects;
        for (const auto& request : m_server.received()) {
            // The path /v2/project/b/version splits into five parts, the first one empty because
            // of the leading slash, and part 3 is "b". Both /v2/project/b and /v2/version/b-v have
            // four parts, so they are not counted as lookups of files.
            const QStringList parts = request.url.path().split('/');
            if (parts.size() == 5 && parts[4] == QLatin1String("version"))
                projects.append(parts[3]);
        }
        return projects;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        m_environment.addresses.modrinthApiUrl = m_server.url("/v2").toString();
        // Without retries a failing answer costs one request, which failedLookups() counts on when
        // it expects a single hit for a path that answers 500.
        m_environment.retryLimit = 0;
    }
    // Runs before each test and before each row of a data-driven one. Requests left from an
    // earlier row would otherwise show up in lookups() and in the checks that nothing was sent.
    void init()
    {
        QVERIFY(m_data.prepare());
        m_server.clearReceived();
    }

    // The chosen file requires b and b requires c, so c can be found only through b's answer. The
    // optional, incompatible and embedded projects d, e and f are not served here: the exact list
    // of lookups and the lack of warnings show that they are ignored.
    void followsTheChain()
    {
        serveProject("b", {"c"});
        serveProject("c");
        auto inst = instance();
        QVERIFY(inst);
        const auto selected = chosen("a", {needs("b"), needs("d", DependencyType::OPTIONAL), needs("e", DependencyType::INCOMPATIBLE),
                                           needs("f", DependencyType::EMBEDDED)});
        GetModDependenciesTask task(inst.get(), inst->loaderModList(), {selected});
        QVERIFY(runToEnd(task));
        QVERIFY(task.wasSuccessful());
        QVERIFY2(task.warnings().isEmpty(), qPrintable(task.warnings().join('\n')));

        const auto pending = task.pendingDependencies();
        // Entries come in the order they are found, a requirer before what it requires.
        QCOMPARE(projectsOf(pending), (QStringList{"b", "c"}));
        QCOMPARE(pending[0]->pack->name, QStringLiteral("b"));
        QCOMPARE(pending[0]->version.fileName, QStringLiteral("b.jar"));
        QCOMPARE(pending[0]->dependency.addonId, QVariant("b"));
        QCOMPARE(lookups(), (QStringList{"b", "c"}));
        // Each lookup asks for the instance's game version and loaders.
        const auto sent = m_server.received("/v2/project/b/version");
        QCOMPARE(sent.size(), 1);
        // The values are JSON lists, percent-encoded in the address, so they are compared after
        // full decoding.
        const QUrlQuery query(sent.first().url);
        QCOMPARE(query.queryItemValue("game_versions", QUrl::FullyDecoded), QStringLiteral("[\"1.20.1\"]"));
        QCOMPARE(query.queryItemValue("loaders", QUrl::FullyDecoded), QStringLiteral("[\"fabric\"]"));

        const auto info = task.getExtraInfo();
        // The information is keyed by project id. For c the requirer is the fetched project, so
        // its name is "b" as served and its file id is "b-v".
        QCOMPARE(info.value("c").requiredByNames, QStringList{"b"});
        QCOMPARE(info.value("c").requiredByVersionIds, QStringList{"b-v"});
        // The mods folder is empty here, so no installed file resembles b.jar.
        // looseInstalledNames() covers the case where one does.
        QVERIFY(!info.value("b").possiblyInstalled);
    }

    // A CurseForge file's dependency is not looked up without a key: it is named in a warning with what it
    // would need, and nothing is sent.
    void curseForgeDependencyWithoutAKey()
    {
        // The environment belongs to the whole class and init() does not reset it, so these values
        // stay for the tests that follow. Those choose Modrinth files and do not depend on them.
        m_environment.flameKey.clear();
        m_environment.addresses.flameApiBaseUrl = m_server.url("/v1").toString();
        auto inst = instance();
        QVERIFY(inst);
        const auto selected = chosen("100", {{200, DependencyType::REQUIRED, {}}});
        // chosen() builds a Modrinth project. The platform of a dependency follows that of the
        // file requiring it, so changing the provider here is enough to turn 200 into a CurseForge
        // project.
        selected->pack->provider = ModPlatform::ResourceProvider::FLAME;
        GetModDependenciesTask task(inst.get(), inst->loaderModList(), {selected});
        QVERIFY(runToEnd(task));
        // A platform that cannot be asked is no failure of the task: it ends well with nothing
        // pending, and the warning carries the message.
        QVERIFY(task.wasSuccessful());
        QCOMPARE(task.warnings(), QStringList{"Dependency 200 is on CurseForge and will not be installed. CurseForge needs an API key: "
                                              "enter one in Settings, Services, under API Keys."});
        QVERIFY(task.pendingDependencies().isEmpty());
        QVERIFY(m_server.received().isEmpty());
    }

    // What is chosen, installed or not for this instance is never looked up.
    void skipsWithoutLookup_data()
    {
        QTest::addColumn<QString>("reason");
        QTest::newRow("already chosen") << "chosen";
        QTest::newRow("installed with metadata of the platform") << "installed";
        QTest::newRow("chosen file for another game version") << "game";
        QTest::newRow("chosen file for another loader") << "loader";
    }
    void skipsWithoutLookup()
    {
        QFETCH(QString, reason);
        // Served although no request is expected: if the task did look b up, it would get a usable
        // answer, and the test would fail at the request count rather than on a network error.
        serveProject("b");
        auto inst = instance();
        QVERIFY(inst);
        // In the "game" row the chosen file is for 1.19 while the instance has 1.20.1. Such a file
        // does not fit the instance, and its dependencies are not followed.
        QList<PackDependency::Ptr> selected{chosen("a", {needs("b")}, reason == "game" ? QStringList{"1.19"} : QStringList{"1.20.1"})};
        if (reason == "chosen")
            selected.append(chosen("b", {}));
        if (reason == "loader")
            selected.first()->version.loaders = {ModLoaderType::Forge};
        if (reason == "installed") {
            // The record ties b.jar to the project id "b", so the requirement can be met by id
            // without asking the server. An installed file without a record has to be compared by
            // name, after a lookup.
            Packwiz::V1::Mod record;
            record.slug = record.name = QStringLiteral("b");
            record.fileName = QStringLiteral("b.jar");
            record.projectId = QStringLiteral("b");
            record.fileId = QStringLiteral("b-v");
            Packwiz::V1::updateModIndex(inst->loaderModList()->indexDir(), record);
            QVERIFY(TestSupport::writeFile(QDir(inst->modsRoot()).filePath("b.jar"), "jar"));
            // instance() has already scanned the folder while it was empty, so the list must be
            // read again after the record and the jar are in place.
            QSignalSpy scanned(inst->loaderModList(), &ResourceFolderModel::updateFinished);
            inst->loaderModList()->update();
            QVERIFY(scanned.wait());
        }
        GetModDependenciesTask task(inst.get(), inst->loaderModList(), selected);
        QVERIFY(task.pendingDependencies().isEmpty());
        QVERIFY(runToEnd(task));
        QVERIFY(task.wasSuccessful());
        QVERIFY(m_server.received().isEmpty());
    }

    // Each row breaks one step for b: the request for its files, the request for the project, or
    // the choice from a list without files. The wording of the warning tells them apart.
    void failedLookups_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("warning");
        QTest::newRow("file request")
            << "file"
            << "Failed to resolve dependency b, it will not be installed. The mod may not work correctly without it.";
        QTest::newRow("project request") << "project"
                                         << "Failed to fetch information for dependency b, it will not be installed.";
        QTest::newRow("no fitting file") << "none"
                                         << "Dependency b could not be resolved to a valid project, it will not be installed.";
    }
    void failedLookups()
    {
        QFETCH(QString, fault);
        QFETCH(QString, warning);
        // b would bring c along if it could be resolved. As z is the only entry expected later,
        // this also shows that nothing is followed below a project that failed.
        serveProject("b", {"c"});
        serveProject("z");
        // Replaces the good answer that serveProject("b") has just set, so these overrides must
        // come after it.
        if (fault == "file")
            m_server.serve("/v2/project/b/version", Reply::withStatus(500, "down"));
        if (fault == "project")
            m_server.serve("/v2/project/b", Reply::withStatus(500, "down"));
        if (fault == "none")
            serveNoFile("b");
        auto inst = instance();
        QVERIFY(inst);
        GetModDependenciesTask task(inst.get(), inst->loaderModList(), {chosen("a", {needs("b"), needs("z")})});
        QVERIFY(runToEnd(task));
        // One lookup failing stops neither the others nor the task.
        QVERIFY(task.wasSuccessful());
        QCOMPARE(task.warnings(), QStringList{warning});
        QCOMPARE(projectsOf(task.pendingDependencies()), QStringList{"z"});
        // The project is asked for before its files: when that first request fails, the list of
        // files is not requested at all, hence 0 hits instead of 1.
        QCOMPARE(m_server.hits("/v2/project/b/version"), fault == "project" ? 0 : 1);
    }

    // 21 generations below the chosen file: the last is dropped.
    void chainTooDeep()
    {
        QStringList expected;
        // d1 is required by the chosen file, and each one requires the next, up to d20 requiring
        // d21, which requires nothing. All 21 are served, so d21 is absent because of the depth
        // limit and not for lack of an answer.
        for (int generation = 1; generation <= 21; ++generation) {
            const QString id = QStringLiteral("d%1").arg(generation);
            serveProject(id, generation < 21 ? QStringList{QStringLiteral("d%1").arg(generation + 1)} : QStringList{});
            if (generation <= 20)
                expected.append(id);
        }
        auto inst = instance();
        QVERIFY(inst);
        GetModDependenciesTask task(inst.get(), inst->loaderModList(), {chosen("a", {needs("d1")})});
        // The generations can be fetched only one after another, since each answer names the next
        // project, so this run gets more time.
        QVERIFY(runToEnd(task, 60000));
        QVERIFY(task.wasSuccessful());
        QCOMPARE(projectsOf(task.pendingDependencies()), expected);
        QCOMPARE(task.warnings(), QStringList{"Dependency d21 was skipped because the dependency chain is too deep."});
    }

    // Two chosen files need the same project. It is looked up once and listed once, but both
    // requirers are recorded, in the order in which they were chosen.
    void sharedDependencyOnce()
    {
        serveProject("c");
        auto inst = instance();
        QVERIFY(inst);
        GetModDependenciesTask task(inst.get(), inst->loaderModList(), {chosen("a", {needs("c")}), chosen("b", {needs("c")})});
        QVERIFY(runToEnd(task));
        QCOMPARE(projectsOf(task.pendingDependencies()), QStringList{"c"});
        QCOMPARE(lookups(), QStringList{"c"});
        const auto info = task.getExtraInfo().value("c");
        QCOMPARE(info.requiredByNames, (QStringList{"A", "B"}));
        QCOMPARE(info.requiredByVersionIds, (QStringList{"a-v", "b-v"}));
    }

    // On Quilt the Fabric API row means the Quilt-side project, and the Fabric one when that has no file.
    void quiltSideFirst_data()
    {
        QTest::addColumn<bool>("quiltSideHasFile");
        QTest::addColumn<QStringList>("looked");
        QTest::addColumn<QStringList>("pending");
        QTest::newRow("Quilt-side file") << true << QStringList{QuiltedFabricApi} << QStringList{QuiltedFabricApi};
        QTest::newRow("falls back to the Fabric side") << false << QStringList{QuiltedFabricApi, FabricApi} << QStringList{FabricApi};
    }
    void quiltSideFirst()
    {
        QFETCH(bool, quiltSideHasFile);
        QFETCH(QStringList, looked);
        QFETCH(QStringList, pending);
        // The Fabric side has a file in both rows. What varies is the Quilt side, so the first row
        // shows that Quilt is preferred even though Fabric could be used.
        serveProject(FabricApi);
        if (quiltSideHasFile)
            serveProject(QuiltedFabricApi);
        else
            serveNoFile(QuiltedFabricApi);
        auto inst = instance({"org.quiltmc.quilt-loader"});
        QVERIFY(inst);
        GetModDependenciesTask task(inst.get(), inst->loaderModList(), {chosen("a", {needs(FabricApi)})});
        QVERIFY(runToEnd(task));
        QVERIFY(task.wasSuccessful());
        // With a file on the Quilt side the lookups end there. Without one the list holds both
        // ids, Quilt first.
        QCOMPARE(lookups(), looked);
        QCOMPARE(projectsOf(task.pendingDependencies()), pending);
        // An empty Quilt side is no problem to report as long as the Fabric side has a file,
        // unlike the "no fitting file" row of failedLookups().
        QVERIFY(task.warnings().isEmpty());
    }

    void looseInstalledNames_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("pending");
        // The installed file is fabric-api-0.90.jar. The served name differs from it in the
        // underscore and the capitals of the ending, so it counts as the same file and is dropped.
        QTest::newRow("same name up to case and separators") << "fabric_api-0.90.JAR" << false;
        // 0.91 against 0.90 is a real difference: the file stays pending, but is flagged as
        // possibly installed because the rest of the name agrees.
        QTest::newRow("other version digits") << "fabric-api-0.91.jar" << true;
    }
    void looseInstalledNames()
    {
        QFETCH(QString, fileName);
        QFETCH(bool, pending);
        // The file name is known only from the answer, so unlike the cases in skipsWithoutLookup()
        // this comparison cannot happen before the lookup.
        serveProject("api", {}, fileName);
        auto inst = instance({"net.fabricmc.fabric-loader"}, "1.20.1", {"fabric-api-0.90.jar"});
        QVERIFY(inst);
        GetModDependenciesTask task(inst.get(), inst->loaderModList(), {chosen("a", {needs("api")})});
        QVERIFY(runToEnd(task));
        QCOMPARE(task.pendingDependencies().size(), pending ? 1 : 0);
        if (pending)
            QVERIFY(task.getExtraInfo().value("api").possiblyInstalled);
    }

    // Without a game version there is nothing to ask for. The task still succeeds, with one
    // warning for all dependencies together, and sends nothing even though b could be served.
    void instanceWithoutGameVersion()
    {
        serveProject("b");
        auto inst = instance({"net.fabricmc.fabric-loader"}, QString());
        QVERIFY(inst);
        GetModDependenciesTask task(inst.get(), inst->loaderModList(), {chosen("a", {needs("b")})});
        QVERIFY(runToEnd(task));
        QVERIFY(task.wasSuccessful());
        QVERIFY(task.pendingDependencies().isEmpty());
        QCOMPARE(task.warnings(),
                 QStringList{"The instance has no Minecraft version, so the dependencies of the chosen files cannot be looked up."});
        QVERIFY(m_server.received().isEmpty());
    }

    // A dependency on one version of a project, by its id only.
    void versionOnlyDependency()
    {
        serveProject("v", {"w"});
        serveProject("w");
        auto inst = instance();
        QVERIFY(inst);
        // The project id is empty, so the task first has to fetch the version "v-v" to learn that
        // it belongs to "v". After that v is treated like any other project, and its own
        // requirement w is followed.
        GetModDependenciesTask task(inst.get(), inst->loaderModList(),
                                    {chosen("a", {Dependency{QString(), DependencyType::REQUIRED, "v-v"}})});
        QVERIFY(runToEnd(task));
        QVERIFY(task.wasSuccessful());
        QCOMPARE(projectsOf(task.pendingDependencies()), (QStringList{"v", "w"}));
        // The version answer gives the project's id. The name comes from the separate project
        // request counted below.
        QCOMPARE(task.pendingDependencies().first()->pack->name, QStringLiteral("v"));
        // The version, then its project.
        QCOMPARE(m_server.hits("/v2/version/v-v"), 1);
        QCOMPARE(m_server.hits("/v2/project/v"), 1);
        // Matched to what requires it by its file id.
        QCOMPARE(task.getExtraInfo().value("v").requiredByNames, QStringList{"A"});
    }

    // A version-only dependency that turns out to be the other side's project of the override table is
    // replaced, and the replaced file's own dependencies are not followed.
    void versionOnlyReplacedByOverride()
    {
        serveProject(FabricApi, {"x"});
        serveProject(QuiltedFabricApi);
        serveProject("x");
        auto inst = instance({"org.quiltmc.quilt-loader"});
        QVERIFY(inst);
        // On Quilt the task cannot tell from this id alone that the override table applies. It
        // finds out when the version's answer names the Fabric API project, by which time it also
        // has that file's requirement on x.
        const QString fabricApiVersion = FabricApi + QStringLiteral("-v");
        GetModDependenciesTask task(inst.get(), inst->loaderModList(),
                                    {chosen("a", {Dependency{QString(), DependencyType::REQUIRED, fabricApiVersion}})});
        QVERIFY(runToEnd(task));
        QVERIFY(task.wasSuccessful());
        QCOMPARE(projectsOf(task.pendingDependencies()), QStringList{QuiltedFabricApi});
        // x is served, so a lookup would succeed and be counted. Zero hits show that the
        // requirements of the replaced file were discarded with it.
        QCOMPARE(m_server.hits("/v2/project/x/version"), 0);
    }

    // The versions of Sodium as Modrinth lists them: the newest one's primary file, not its sources.
    void realSodiumVersions()
    {
        // One recorded answer holds a list of projects and a list of versions. The first project
        // and the whole version list are served separately, as the two requests expect them.
        const QJsonObject answer =
            QJsonDocument::fromJson(TestSupport::readFile(TestSupport::fixturePath("real/api/modrinth/get-project-dependencies.json")))
                .object();
        m_server.serve("/v2/project/AANobbMI", Reply::ok(PlatformAnswers::text(answer.value("projects").toArray().first())));
        m_server.serve("/v2/project/AANobbMI/version", Reply::ok(PlatformAnswers::text(answer.value("versions").toArray())));
        auto inst = instance();
        QVERIFY(inst);
        GetModDependenciesTask task(inst.get(), inst->loaderModList(), {chosen("a", {needs("AANobbMI")})});
        QVERIFY(runToEnd(task));
        QVERIFY(task.wasSuccessful());
        const auto pending = task.pendingDependencies();
        QCOMPARE(pending.size(), 1);
        QCOMPARE(pending.first()->pack->name, QStringLiteral("Sodium"));
        // These values belong to the recorded answer and must change together with it.
        QCOMPARE(pending.first()->version.fileId, QVariant("vgceLbdH"));
        QCOMPARE(pending.first()->version.fileName, QStringLiteral("sodium-fabric-mc1.20-0.4.10+build.27.jar"));
    }
};

// The tests need an event loop for the requests and scans but no windows, so a core application is
// enough.
QTEST_GUILESS_MAIN(GetModDependenciesTaskTest)
#include "GetModDependenciesTaskTest.moc"
