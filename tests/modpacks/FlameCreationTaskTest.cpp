// The CurseForge pack import as the instance list's staging runs it: the instance it makes from the manifest,
// the questions it asks and in which order, the files it downloads, checks, places and describes, what it
// refuses, how it reports files that did not arrive, and the update of an instance an earlier import made.

#include "../instances/InstanceTestSupport.h"
#include "../meta/MetaTestSupport.h"
#include "ArchiveFixtures.h"
#include "FlameFixtures.h"
#include "ScriptedQuestions.h"
#include "WorldFixtures.h"
#include "instances/InstanceList.h"
#include "meta/Index.h"
#include "modpacks/FlameCreationTask.h"
#include "net/HttpMetaCache.h"
#include "platforms/Packwiz.h"
#include "settings/INIFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using FlameFixtures::blocked;
using FlameFixtures::served;
using FlameFixtures::ServedFile;
using InstanceTests::DataDir;
using InstanceTests::runToEnd;

namespace {

// Writes the archive into a temporary folder and hands back its bytes, since the test server and
// the comparisons work on byte arrays. The folder goes away with dir on return, after the file has
// been read.
QByteArray zipOf(const QList<ArchiveFixtures::Entry>& entries)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("made.zip"));
    ArchiveFixtures::write(path, entries);
    return TestSupport::readFile(path);
}

// The id is the only part that varies, so jars with different ids have different bytes and hashes.
// Tests call this again with the same id to get the expected content, so equal ids must give equal
// archives.
QByteArray modJar(const QByteArray& id)
{
    return zipOf({ArchiveFixtures::makeFile("fabric.mod.json", R"({"schemaVersion": 1, "id": ")" + id + R"(", "version": "1.0"})")});
}

// A pack.mcmeta beside an assets tree is the layout of a Minecraft resource pack. The tests
// deliver it under more than one class id to see which folder it ends up in.
QByteArray resourcePack()
{
    return zipOf({ArchiveFixtures::makeFile("pack.mcmeta", R"({"pack": {"pack_format": 15, "description": "Pack"}})"),
                  ArchiveFixtures::makeFile("assets/minecraft/lang/en_us.json", "{}")});
}

// The world lies one folder deep, under Island/, as level.dat and a region file. The one-byte
// region file lets a test see that the world was unpacked with its contents and not merely named.
QByteArray worldArchive()
{
    return zipOf({ArchiveFixtures::makeFile("Island/level.dat", WorldFixtures::levelDatNamed(QStringLiteral("Island"))),
                  ArchiveFixtures::makeFile("Island/region/r.0.0.mca", "R")});
}

// What the archive holds: the manifest and the files beside it.
struct Pack {
    QString name = QStringLiteral("Test Pack");
    QString version = QStringLiteral("1.0");
    QString gameVersion = QStringLiteral("1.20.1");
    // One Forge loader in the form name-version. The part after the name becomes the component's
    // version, so the default pack yields net.minecraftforge 47.2.0.
    QJsonArray loaders{QJsonObject{{"id", "forge-47.2.0"}, {"primary", true}}};
    // In MiB. Zero means that the manifest has no recommendedRam key at all, see manifest().
    int recommendedRam = 0;
    QList<ServedFile> files;
    // Holds file ids, not project ids: served(10, 100, ...) is made optional by adding 100. A file
    // that is not listed here is written as required.
    QList<int> optional;
    // Only the name written into the manifest. import() makes a folder called overrides whatever
    // stands here, so another plain name describes a folder that does not exist.
    QString overrides = QStringLiteral("overrides");
    // Paths below the archive's root.
    QMap<QString, QByteArray> entries;
    // Links below the archive's root, with their text.
    QMap<QString, QString> links;

    // Builds the JSON from the fields at each call. The same fields give the same bytes, which
    // lets a test compare the manifest kept in the instance with a fresh call; changing a field
    // between the import and the comparison would break that.
    QByteArray manifest() const
    {
        QJsonArray list;
        for (const ServedFile& file : files)
            list.append(QJsonObject{{"projectID", file.projectId}, {"fileID", file.fileId}, {"required", !optional.contains(file.fileId)}});
        QJsonObject minecraft{{"version", gameVersion}, {"modLoaders", loaders}};
        // The key is left out rather than written as 0, so a pack without a recommendation looks
        // to the importer like one that says nothing about memory.
        if (recommendedRam > 0)
            minecraft.insert("recommendedRam", recommendedRam);
        return QJsonDocument(QJsonObject{{"manifestType", "minecraftModpack"},
                                         {"manifestVersion", 1},
                                         {"name", name},
                                         {"version", version},
                                         {"author", "Tester"},
                                         {"overrides", overrides},
                                         {"minecraft", minecraft},
                                         {"files", list}})
            .toJson();
    }
};

// Empty parts are skipped, so the newline that ends a list file does not add an empty last entry:
// "config/a.cfg\n" gives one line.
QStringList linesOf(const QByteArray& text)
{
    return QString::fromUtf8(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

}  // namespace

// Each test describes a Pack, sets the answers to the questions in the environment, and lets
// import() serve the files, fill the staging folder and run the task. The outcome is then read
// from the instance folder on disk, from the staging task's fail reason and warnings, and from the
// requests the local server received. The server lives through all tests, while data folder,
// settings, cache, index and instance list are set up afresh by init().
class FlameCreationTaskTest : public QObject {
    Q_OBJECT

    DataDir m_data;
    // Carries the addresses, the retry limit and the cache pointer the downloads use. The
    // addresses are set once in initTestCase(), the cache pointer anew for each test.
    TestNetEnvironment m_network;
    FlameFixtures::Service m_service;
    // Cache, index and list are declared in the order they are built. Members are destroyed in
    // reverse, so the list goes before the index and the index before the cache, the same order
    // init() uses when it resets them.
    std::unique_ptr<HttpMetaCache> m_cache;
    std::unique_ptr<Meta::Index> m_index;
    std::unique_ptr<InstanceList> m_list;
    // The task of the last run, owned by its staging.
    FlameCreationTask* m_task = nullptr;
    // Kept after the run, because the tests read success, fail reason and warnings from it. It
    // also keeps m_task alive, so m_task must not be used once this is reset.
    Task::Ptr m_staging;
    // Off for a test that publishes itself and then changes some answers.
    bool m_publish = true;

    TestInstanceEnvironment& environment() { return m_data.environment(); }
    // A new instance gets the pack's name as its folder name, hence the default id; tests of an
    // update pass "Old". Both values are filled in by one arg() call, so a percent sign in the id
    // is not taken for a placeholder.
    QString instancePath(const QString& relative = QString(), const QString& id = QStringLiteral("Test Pack")) const
    {
        return m_data.path(QStringLiteral("instances/%1/%2").arg(id, relative));
    }
    // The committed instances, without the staging folders' parent.
    QStringList instanceIds() const
    {
        // The filter has no QDir::Hidden, so .tmp is passed over where a leading dot hides a
        // folder. Sorting by name gives lists that can be compared directly.
        return QDir(m_data.path(QStringLiteral("instances"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }
    // Returns the names below /files/ that were requested, with the seven characters of that
    // prefix cut off. API calls and the /cdn/ copies are left out. A file requested several times
    // appears as often, so retries show up here too.
    QStringList fileRequests() const
    {
        QStringList paths;
        for (const TestHttpServer::Received& request : m_service.server().received()) {
            if (request.url.path().startsWith(QLatin1String("/files/")))
                paths.append(request.url.path().mid(7));
        }
        // Downloads can run side by side and reach the server in any order; sorting makes the
        // result comparable.
        paths.sort();
        return paths;
    }
    QStringList warnings() const { return m_staging->warnings(); }

    // Publishes the pack's files, writes the pack into the staging folder of a new import and runs it to its end.
    bool import(const Pack& pack, bool trusted = true, const QString& packId = QString(), const QString& originalId = QString())
    {
        // Must come before the run, as the task asks the server for these files. A test that has
        // replaced some answers switches this off, or its replies would be published over.
        if (m_publish)
            m_service.publish(pack.files);
        // The version id is always 9000, which a later test finds again as ManagedPackVersionID.
        // packId and originalId are empty for a pack that names no platform project and no
        // instance to update.
        auto task = std::make_unique<FlameCreationTask>(QString(), m_data.global(), nullptr, packId, QStringLiteral("9000"), originalId);
        task->setName(pack.name);
        task->setOriginalName(pack.name, pack.version);
        task->setIconKey(QStringLiteral("default"));
        task->setTrustedSource(trusted);
        // The raw pointer is taken before the task is moved into its wrapper; afterwards task is
        // empty.
        m_task = task.get();
        m_staging = m_list->wrapInstanceTask(std::move(task));
        // The staging path is read only after wrapInstanceTask(), and the pack is written there
        // before the run starts. That stands in for unpacking a downloaded archive.
        const QDir staging(m_task->stagingPath());
        // The overrides folder is made even if the pack has no entries, so a pack without
        // overrides does not bring up the warning about a missing folder.
        if (!TestSupport::writeFile(staging.filePath(QStringLiteral("manifest.json")), pack.manifest()) ||
            !staging.mkpath(QStringLiteral("overrides")))
            return false;
        for (auto it = pack.entries.cbegin(); it != pack.entries.cend(); ++it) {
            if (!TestSupport::writeFile(staging.filePath(it.key()), it.value()))
                return false;
        }
        // The links come after the entries. The link text is stored as given, so a relative one
        // counts from the folder the link lies in: overrides/mods with the text config leads to
        // overrides/config.
        for (auto it = pack.links.cbegin(); it != pack.links.cend(); ++it) {
            if (!staging.mkpath(QFileInfo(it.key()).path()) || !QFile::link(it.value(), staging.filePath(it.key())))
                return false;
        }
        // True means that the pack could be written and the task came to its end, not that the
        // import succeeded. A refused or cancelled import returns true as well, so callers check
        // wasSuccessful() or failReason() besides.
        return runToEnd(*m_staging);
    }

    // An instance "Old" an earlier import of the pack made, holding its manifest of these files and its
    // overrides list.
    void writeEarlierImport(const QList<ServedFile>& files,
                            const QString& overrideList,
                            const QString& managedName = QStringLiteral("Test Pack"),
                            const QString& gameFolder = QStringLiteral("minecraft"))
    {
        // The old manifest differs from that of a default Pack only in its files. What the update
        // may remove is worked out from this list and the overrides list, so both describe the
        // earlier state.
        Pack old;
        old.files = files;
        // totalTimePlayed and notes stand for what belongs to the user and has to survive an
        // update. Version 0.9 is the one the update question shows.
        QVERIFY(TestSupport::writeFile(instancePath("instance.cfg", "Old"),
                                       "InstanceType=OneSix\nname=Old\nManagedPack=true\nManagedPackType=flame\nManagedPackName=" +
                                           managedName.toUtf8() + "\nManagedPackVersionName=0.9\ntotalTimePlayed=500\nnotes=keep me\n"));
        // The two files lie under flame/, where a finished import leaves them, not in the root of
        // the instance.
        QVERIFY(TestSupport::writeFile(instancePath("flame/manifest.json", "Old"), old.manifest()));
        QVERIFY(TestSupport::writeFile(instancePath("flame/overrides.txt", "Old"), overrideList.toUtf8()));
        QVERIFY(QDir().mkpath(instancePath(gameFolder, "Old")));
        // init() has already loaded the list, before this folder existed. Loading again makes Old
        // known, without which the import would find nothing to update.
        m_list->loadList();
        QVERIFY(m_list->getInstanceById(QStringLiteral("Old")));
    }

    // Lists in which neither the newest nor the first recommended version is the right answer for
    // Minecraft 1.20.1. 47.3.0 is the newest and fits the game but is not recommended, 45.1.0 is
    // recommended but needs 1.19.4, and 47.2.0 meets both conditions. A lookup that skips either
    // condition therefore gives a wrong version.
    void serveForge()
    {
        const QString uid = QStringLiteral("net.minecraftforge");
        const QJsonArray versions{
            MetaTests::versionEntry("47.3.0", 300, "release",
                                    {{"requires", QJsonArray{MetaTests::requirement("net.minecraft", "1.20.1")}}}),
            MetaTests::versionEntry("45.1.0", 200, "release",
                                    {{"recommended", true}, {"requires", QJsonArray{MetaTests::requirement("net.minecraft", "1.19.4")}}}),
            MetaTests::versionEntry("47.2.0", 100, "release",
                                    {{"recommended", true}, {"requires", QJsonArray{MetaTests::requirement("net.minecraft", "1.20.1")}}})};
        const QByteArray list = MetaTests::bytes(MetaTests::listDocument(uid, versions, "Forge"));
        // These versions require no game version, so the recommended flag alone decides: 0.15.0 is
        // chosen although 0.15.1 is newer.
        const QJsonArray fabricVersions{MetaTests::versionEntry("0.15.1", 300, "release"),
                                        MetaTests::versionEntry("0.15.0", 200, "release", {{"recommended", true}})};
        const QByteArray fabric = MetaTests::bytes(MetaTests::listDocument("net.fabricmc.fabric-loader", fabricVersions, "Fabric Loader"));
        m_service.server().serve("/meta/net.minecraftforge/index.json", TestHttpServer::Reply::ok(list));
        m_service.server().serve("/meta/net.fabricmc.fabric-loader/index.json", TestHttpServer::Reply::ok(fabric));
        // The index carries the SHA-256 of each list, so the lists are turned into bytes first and
        // those same bytes are hashed and served. The /meta/ paths match the MetaURLOverride set
        // in initTestCase().
        m_service.server().serve("/meta/index.json",
                                 TestHttpServer::Reply::ok(MetaTests::bytes(MetaTests::indexDocument(
                                     {MetaTests::package(uid, "Forge", MetaTests::sha256(list)),
                                      MetaTests::package("net.fabricmc.fabric-loader", "Fabric Loader", MetaTests::sha256(fabric))}))));
    }

    // Reads the component's version from tvs-pack.json of the instance "Test Pack", so it works
    // only for packs of the default name. "(none)" means that the component is absent; an entry
    // without a version would give an empty string, which keeps the two cases apart.
    QString component(const QString& uid) const
    {
        const QJsonArray components =
            QJsonDocument::fromJson(TestSupport::readFile(instancePath("tvs-pack.json"))).object().value("components").toArray();
        for (const QJsonValue& entry : components) {
            if (entry.toObject().value("uid").toString() == uid)
                return entry.toObject().value("version").toString();
        }
        return QStringLiteral("(none)");
    }
    // Reads instance.cfg from disk at each call, so it sees what was really saved. A key that is
    // not there gives an invalid QVariant, which a test uses to show that a setting was never
    // written.
    QVariant setting(const QString& key, const QString& id = QStringLiteral("Test Pack")) const
    {
        INIFile ini;
        ini.loadFile(instancePath("instance.cfg", id));
        return ini.value(key);
    }

private Q_SLOTS:
    // The server has to be running before its addresses can be asked for. It is started once, and
    // its addresses hold for all tests.
    void initTestCase()
    {
        QVERIFY(m_service.start());
        m_network.addresses = m_service.addresses();
        m_network.addressOverrides.insert(QStringLiteral("MetaURLOverride"), m_service.server().url("/meta/").toString());
    }

    void init()
    {
        // Takes the last test's objects down from the outside in: the staging task first, then the
        // list, the index and at last the cache. The network environment holds a plain pointer to
        // the cache, so it is cleared before the cache goes.
        m_staging.reset();
        m_publish = true;
        m_list.reset();
        m_index.reset();
        m_network.cache = nullptr;
        m_cache.reset();
        QVERIFY(m_data.prepare());
        SettingsObject* global = m_data.global();
        // Two settings the import consults. With FallbackMRBlockedMods on, a blocked file may be
        // taken from Modrinth without a question; tests that want the question despite a Modrinth
        // copy switch it off.
        global->registerSetting(QStringLiteral("FallbackMRBlockedMods"), true);
        global->registerSetting(QStringLiteral("NumberOfConcurrentTasks"), 10);
        // Keeps the import from fetching the game's own files, which the test server does not
        // offer and which would mix with the requests the tests count.
        global->set(QStringLiteral("DownloadGameFilesDuringInstanceCreation"), false);
        m_cache = std::make_unique<HttpMetaCache>();
        m_cache->addBase(QStringLiteral("meta"), m_data.path(QStringLiteral("meta")));
        m_network.cache = m_cache.get();
        // Made once the cache is in place, and handed to the environment as a plain pointer. A
        // test's index thus starts without the lists an earlier one loaded.
        m_index = std::make_unique<Meta::Index>();
        environment().index = m_index.get();
        // Resets the answers to refusal or nothing: untrusted files are declined, and an unset
        // optionalChoice counts as cancelling the question. A test that expects a question to be
        // passed has to set its answer.
        environment().acceptUntrusted = false;
        environment().optionalChoice.reset();
        environment().blockedModsAnswer = {};
        environment().asked.clear();
        m_list = std::make_unique<InstanceList>(m_data.global(), QStringList{QStringLiteral("instances")}, nullptr);
        m_list->loadList();
        // Comes last, so that the request checks of a test count from zero.
        m_service.server().clearReceived();
    }

    // Walks through a complete import and checks each thing it leaves behind. The task is set up
    // by hand and not through import(), because the progress and details signals have to be
    // connected before the run begins. No pack id or version id is given either.
    void aTrustedPackBecomesAnInstance()
    {
        Pack pack;
        pack.recommendedRam = 4096;
        pack.files = {served(10, 100, "a.jar", modJar("amod")), served(20, 200, "b.zip", resourcePack(), 12)};
        m_service.publish(pack.files);
        QList<std::pair<qint64, qint64>> progress;
        QStringList details;
        auto task = std::make_unique<FlameCreationTask>(QString(), m_data.global(), nullptr, QString(), QString());
        task->setName(pack.name);
        task->setOriginalName(pack.name, pack.version);
        task->setIconKey(QStringLiteral("default"));
        task->setTrustedSource(true);
        // Connected to the task itself while it is still owned here; the wrapper takes it over a
        // few lines below.
        connect(task.get(), &Task::progress, this, [&progress](qint64 current, qint64 total) { progress.append({current, total}); });
        connect(task.get(), &Task::details, this, [&details](const QString& text) { details.append(text); });
        m_task = task.get();
        m_staging = m_list->wrapInstanceTask(std::move(task));
        QVERIFY(TestSupport::writeFile(QDir(m_task->stagingPath()).filePath("manifest.json"), pack.manifest()));
        QVERIFY(TestSupport::writeFile(QDir(m_task->stagingPath()).filePath("overrides/config/a.cfg"), "setting=1"));
        QVERIFY(runToEnd(*m_staging));
        QVERIFY2(m_staging->wasSuccessful(), qPrintable(m_staging->failReason()));

        // File ids are looked up in one request, then their projects in another. Only the first
        // two requests are compared, as the downloads follow them.
        QCOMPARE(m_service.requests().mid(0, 2),
                 (QStringList{R"(POST /v1/mods/files {"fileIds":["100","200"]})", R"(POST /v1/mods {"modIds":["10","20"]})"}));
        QCOMPARE(fileRequests(), (QStringList{"a.jar", "b.zip"}));
        QCOMPARE(TestSupport::readFile(instancePath("minecraft/mods/a.jar")), modJar("amod"));
        // Class id 12 sends b.zip to resourcepacks, while a.jar, served without a class id, goes
        // to mods.
        QCOMPARE(TestSupport::readFile(instancePath("minecraft/resourcepacks/b.zip")), resourcePack());
        QCOMPARE(TestSupport::readFile(instancePath("minecraft/config/a.cfg")), QByteArray("setting=1"));
        // The manifest is moved under flame/ byte for byte, and the list of overrides beside it
        // names paths relative to the game folder. A later update reads both to learn what this
        // import placed.
        QCOMPARE(TestSupport::readFile(instancePath("flame/manifest.json")), pack.manifest());
        QCOMPARE(linesOf(TestSupport::readFile(instancePath("flame/overrides.txt"))), QStringList{"config/a.cfg"});
        QVERIFY(!QFileInfo::exists(instancePath("manifest.json")));
        QCOMPARE(component("net.minecraft"), QStringLiteral("1.20.1"));
        QCOMPARE(component("net.minecraftforge"), QStringLiteral("47.2.0"));
        QCOMPARE(setting("ManagedPack").toString(), QStringLiteral("true"));
        QCOMPARE(setting("ManagedPackType").toString(), QStringLiteral("flame"));
        QCOMPARE(setting("ManagedPackName").toString(), QStringLiteral("Test Pack"));
        QCOMPARE(setting("OverrideMemory").toString(), QStringLiteral("true"));
        QCOMPARE(setting("MaxMemAlloc").toInt(), 4096);
        // The default icon key is replaced by the platform's own, unless the pack's name calls for
        // another, see iconByPackName.
        QCOMPARE(setting("iconKey").toString(), QStringLiteral("flame"));

        // The metadata is filed under the project's slug, project-10, and is locked against
        // updates, since the pack decides the version of its files.
        const Packwiz::V1::Mod metadata = Packwiz::V1::getIndexForMod(QDir(instancePath("minecraft/mods/.index")), "project-10");
        QVERIFY(metadata.isValid());
        QCOMPARE(metadata.fileName, QStringLiteral("a.jar"));
        QCOMPARE(metadata.downloadMode, QStringLiteral("metadata:curseforge"));
        QVERIFY(metadata.updateLocked);
        // b.zip adds nothing to this index, as it is not among the mods.
        QCOMPARE(QDir(instancePath("minecraft/mods/.index")).entryList(QDir::Files), QStringList{"project-10.pw.toml"});

        // Only the start of the sequence is fixed: the total is 3 from the first report on, and
        // the current value rises by one. Later values are left open.
        QCOMPARE(progress.mid(0, 3), (QList<std::pair<qint64, qint64>>{{0, 3}, {1, 3}, {2, 3}}));
        QVERIFY2(details.contains(QStringLiteral("2 out of 2 complete")), qPrintable(details.join(" | ")));
        QCOMPARE(warnings(), QStringList());
        QCOMPARE(environment().asked, QStringList());
    }

    // Each row gives the manifest's loader ids, a component to look at and the version expected
    // for it. "(none)" stands for a component that must not be there, an empty warning for an
    // import without any.
    void loaders_data()
    {
        QTest::addColumn<QJsonArray>("loaders");
        QTest::addColumn<QString>("gameVersion");
        QTest::addColumn<QString>("uid");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("warning");
        const auto ids = [](const QStringList& list) {
            QJsonArray array;
            for (const QString& id : list)
                array.append(QJsonObject{{"id", id}});
            return array;
        };
        // For NeoForge the game version in front is cut off, 1.20.1-47.1.3 becoming 47.1.3. The
        // next row has the same form for Forge, where the whole text is kept.
        QTest::newRow("NeoForge of 1.20.1") << ids({"neoforge-1.20.1-47.1.3"}) << "1.20.1"
                                            << "net.neoforged"
                                            << "47.1.3"
                                            << "";
        QTest::newRow("Forge keeps the game version") << ids({"forge-1.20.1-47.1.3"}) << "1.20.1"
                                                      << "net.minecraftforge"
                                                      << "1.20.1-47.1.3"
                                                      << "";
        // A loader id that cannot be read costs only the loader: the instance is still made, and
        // the warning quotes the id as written.
        QTest::newRow("names are case-sensitive") << ids({"Fabric-0.15.0"}) << "1.20.1"
                                                  << "net.fabricmc.fabric-loader"
                                                  << "(none)"
                                                  << "Unknown mod loader in manifest: Fabric-0.15.0";
        QTest::newRow("no version") << ids({"fabric"}) << "1.20.1"
                                    << "net.fabricmc.fabric-loader"
                                    << "(none)"
                                    << "Unknown mod loader in manifest: fabric";
        // The row looks at Fabric, listed second, and expects it with no warning about the Forge
        // entry before it.
        QTest::newRow("the last one wins") << ids({"forge-47.2.0", "fabric-0.15.0"}) << "1.20.1"
                                           << "net.fabricmc.fabric-loader"
                                           << "0.15.0"
                                           << "";
        // Rift is recognised by name, hence a different warning from that for an unknown id. The
        // row checks the Minecraft component, which has to be there regardless.
        QTest::newRow("a loader without component") << ids({"rift-1.0"}) << "1.20.1"
                                                    << "net.minecraft"
                                                    << "1.20.1"
                                                    << "Cannot install unsupported loader: Rift";
        // Both dots are removed, 1.20.1.. becoming 1.20.1. With them the version would match no
        // release of the game.
        QTest::newRow("trailing dots") << ids({"forge-47.2.0"}) << "1.20.1.."
                                       << "net.minecraft"
                                       << "1.20.1"
                                       << "Mysterious trailing dots removed from Minecraft version while importing pack.";
        // Here the version comes from the lists of serveForge(): of the two recommended Forge
        // versions only 47.2.0 requires 1.20.1.
        QTest::newRow("recommended Forge") << ids({"forge-recommended"}) << "1.20.1"
                                           << "net.minecraftforge"
                                           << "47.2.0"
                                           << "";
        QTest::newRow("recommended Fabric") << ids({"fabric-recommended"}) << "1.20.1"
                                            << "net.fabricmc.fabric-loader"
                                            << "0.15.0"
                                            << "";
    }
    // The metadata is served for all rows, so those with a fixed version run under the same
    // conditions as the recommended ones. Each row has to succeed, those with a warning included.
    void loaders()
    {
        QFETCH(QJsonArray, loaders);
        QFETCH(QString, gameVersion);
        QFETCH(QString, uid);
        QFETCH(QString, version);
        QFETCH(QString, warning);
        serveForge();
        Pack pack;
        pack.loaders = loaders;
        pack.gameVersion = gameVersion;
        QVERIFY(import(pack));
        QVERIFY2(m_staging->wasSuccessful(), qPrintable(m_staging->failReason()));
        QCOMPARE(component(uid), version);
        QCOMPARE(warnings().join(" | "), warning);
    }

    // For 1.18.2 none of the Forge versions fits: they require 1.20.1 or 1.19.4. Unlike an unknown
    // loader this ends the import, and no instance is left.
    void noRecommendedVersionFits()
    {
        serveForge();
        Pack pack;
        pack.gameVersion = QStringLiteral("1.18.2");
        pack.loaders = {QJsonObject{{"id", "forge-recommended"}}};
        QVERIFY(import(pack));
        QCOMPARE(m_staging->failReason(), QStringLiteral("Failed to find version for Forge loader: No matching version was found."));
        QCOMPARE(instanceIds(), QStringList());
    }

    // The limit is nine tenths of the machine's memory: 16000 gives 14400. Exactly 14400 passes
    // unchanged and without a warning, so the bound itself is allowed; 64000 is cut to 14400 and
    // reported.
    void memoryIsCappedAtNinetyPercent_data()
    {
        QTest::addColumn<int>("recommended");
        QTest::addColumn<qulonglong>("machine");
        QTest::addColumn<int>("memory");
        QTest::addColumn<QString>("warning");
        QTest::newRow("fits") << 4096 << qulonglong(16000) << 4096 << "";
        QTest::newRow("just fits") << 14400 << qulonglong(16000) << 14400 << "";
        QTest::newRow("too much")
            << 64000 << qulonglong(16000) << 14400
            << "The recommended memory of the modpack exceeds 90% of your system RAM—reducing it from 64000 MiB to 14400 MiB!";
    }
    void memoryIsCappedAtNinetyPercent()
    {
        QFETCH(int, recommended);
        QFETCH(qulonglong, machine);
        QFETCH(int, memory);
        QFETCH(QString, warning);
        // The machine's memory is passed in, so the result does not depend on the computer the
        // test runs on. The call returns the memory to set and the warning, which is empty if
        // nothing was cut.
        const auto [given, said] = FlameCreationTask::recommendedMemory(recommended, machine);
        QCOMPARE(given, memory);
        QCOMPARE(said, warning);
    }

    // The icon depends on text found anywhere in the pack's name, and capitals count: "my ftb
    // pack" holds ftb only in lower case and falls back to the flame icon.
    void iconByPackName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("icon");
        QTest::newRow("Kelvrast20") << "The Kelvrast20 Pack"
                                    << "steve";
        QTest::newRow("FTB") << "FTB Revelation"
                             << "ftb_logo";
        QTest::newRow("Feed The Beast") << "Feed The Beast Beyond"
                                        << "ftb_logo";
        QTest::newRow("ftb in lower case") << "my ftb pack"
                                           << "flame";
    }
    void iconByPackName()
    {
        QFETCH(QString, name);
        QFETCH(QString, icon);
        Pack pack;
        pack.name = name;
        QVERIFY(import(pack));
        QVERIFY(m_staging->wasSuccessful());
        // The instance folder is named after the pack, so the name serves as the id here.
        QCOMPARE(setting("iconKey", name).toString(), icon);
    }

    // The manifest's overrides name must lead to a folder below the staging folder. Besides
    // climbing and absolute paths, the folder itself is refused, and the drive and backslash forms
    // are refused on whatever platform the test runs.
    void overridesThatLeaveTheStagingFolderAreRefused_data()
    {
        QTest::addColumn<QString>("overrides");
        QTest::newRow("parent") << "..";
        QTest::newRow("itself") << ".";
        QTest::newRow("absolute") << "/etc";
        QTest::newRow("drive form") << "C:x";
        QTest::newRow("climbing with backslashes") << "..\\..\\x";
    }
    void overridesThatLeaveTheStagingFolderAreRefused()
    {
        QFETCH(QString, overrides);
        Pack pack;
        pack.overrides = overrides;
        pack.files = {served(10, 100, "a.jar", modJar("amod"))};
        QVERIFY(import(pack));
        QCOMPARE(
            m_staging->failReason(),
            QStringLiteral("The overrides has a path that leads to an arbitrary location (%1). This is a security risk and isn't allowed.")
                .arg(overrides));
        // The pack does list a file, so zero requests shows that the name is checked before the
        // first lookup.
        QCOMPARE(m_service.server().received().size(), 0);
        QCOMPARE(instanceIds(), QStringList());
    }

    // import() creates a folder named overrides, so "gone" does not exist. That alone does not
    // stop the import, which goes on without overrides.
    void missingOverridesAreAWarning()
    {
        Pack pack;
        pack.overrides = QStringLiteral("gone");
        QVERIFY(import(pack));
        QVERIFY(m_staging->wasSuccessful());
        QCOMPARE(warnings(), QStringList{"The specified overrides folder (gone) is missing. Maybe the modpack was already used before?"});
    }

    // A name from the API that is no plain file name fails before anything is fetched, blocked files too.
    void fileNamesThatAreNoPlainNamesFail_data()
    {
        QTest::addColumn<bool>("isBlocked");
        QTest::newRow("to download") << false;
        QTest::newRow("blocked") << true;
    }
    // The empty name stands first in a pack whose second file is in order. One bad name has to
    // stop the whole pack: b.jar is not requested either.
    void fileNamesThatAreNoPlainNamesFail()
    {
        QFETCH(bool, isBlocked);
        Pack pack;
        const ServedFile nameless = served(10, 100, QString(), "x");
        pack.files = {isBlocked ? blocked(nameless) : nameless, served(20, 200, "b.jar", modJar("bmod"))};
        // This answer would let the import go on, so a failure cannot come from a declined
        // question. The empty list of questions below shows that the names are checked earlier.
        environment().blockedModsAnswer = [](QList<BlockedMod>&) { return true; };
        QVERIFY(import(pack));
        QCOMPARE(m_staging->failReason(),
                 QStringLiteral("The modpack is trying to download a file outside of the instance folder (minecraft/mods). This is a "
                                "security risk and isn't allowed."));
        QCOMPARE(fileRequests(), QStringList());
        QCOMPARE(environment().asked, QStringList());
        QCOMPARE(instanceIds(), QStringList());
    }

    // Nothing the pack places is made through a link, not even one that stays inside the game folder: a
    // download fails the import before anything is fetched, a resource that belongs elsewhere stays.
    void noFileIsPlacedThroughALink_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<int>("classId");
        QTest::addColumn<QString>("refused");
        // Class 6 belongs in mods, which the overrides deliver as a link to config. The refusal
        // names the file's path in the game folder, not the link.
        QTest::newRow("a download into a linked folder") << "overrides/mods" << 6 << "mods/a.jar";
        QTest::newRow("a download onto a link") << "overrides/mods/a.jar" << 6 << "mods/a.jar";
        // Class 12 first puts the mod into resourcepacks, a real folder. Its content belongs in
        // mods, but that is a link, so the move is left out; the empty refused column marks a row
        // in which the import succeeds.
        QTest::newRow("a mod among the resource packs, the mods a link") << "overrides/mods" << 12 << "";
    }
    void noFileIsPlacedThroughALink()
    {
        QFETCH(QString, link);
        QFETCH(int, classId);
        QFETCH(QString, refused);
        Pack pack;
        pack.files = {served(10, 100, "a.jar", modJar("amod"), classId)};
        pack.entries = {{"overrides/config/keep.cfg", "keep"}};
        // The link text has to fit the depth at which the link lies. overrides/mods has one slash
        // and points to its neighbour config; overrides/mods/a.jar lies one level deeper and needs
        // ../config/keep.cfg.
        pack.links = {{link, link.count('/') == 1 ? "config" : "../config/keep.cfg"}};
        QVERIFY(import(pack));
        if (!refused.isEmpty()) {
            QCOMPARE(m_staging->failReason(),
                     QStringLiteral("The modpack is trying to place a file through a link (%1). This is a security risk and isn't allowed.")
                         .arg(refused));
            QCOMPARE(fileRequests(), QStringList());
            QCOMPARE(instanceIds(), QStringList());
            return;
        }
        QVERIFY2(m_staging->wasSuccessful(), qPrintable(m_staging->failReason()));
        QCOMPARE(TestSupport::readFile(instancePath("minecraft/resourcepacks/a.jar")), modJar("amod"));
        // A file placed through the link would turn up here, so config must hold nothing but its
        // own file with its old content.
        QCOMPARE(QDir(instancePath("minecraft/config")).entryList(QDir::Files), QStringList{"keep.cfg"});
        QCOMPARE(TestSupport::readFile(instancePath("minecraft/config/keep.cfg")), QByteArray("keep"));
    }

    void downloadsAreChecked()
    {
        Pack pack;
        ServedFile wrong = served(10, 100, "a.jar", modJar("amod"));
        // The server delivers the right bytes, but the API announces the hash of others. The
        // download itself works, and only the comparison of the hash can fail it.
        wrong.hash = FlameFixtures::sha1Of("other bytes");
        pack.files = {wrong};
        QVERIFY(import(pack));
        QVERIFY(!m_staging->wasSuccessful());
        QVERIFY2(m_staging->failReason().startsWith(QStringLiteral("1 of 1 pack files could not be downloaded: a.jar (")),
                 qPrintable(m_staging->failReason()));
        QCOMPARE(instanceIds(), QStringList());
    }

    void onlyWebAddressesAreDownloaded()
    {
        QVERIFY(TestSupport::writeFile(m_data.path("secret.txt"), "secret"));
        Pack pack;
        ServedFile local = served(10, 100, "a.jar", "secret");
        // The API names a file: address that really exists and whose content is the one announced,
        // so neither a missing file nor a wrong hash could be what keeps it out.
        local.downloadUrl = QUrl::fromLocalFile(m_data.path("secret.txt")).toString();
        pack.files = {local};
        QList<BlockedMod> shown;
        // The file is offered to the user like a blocked one. Returning true without matching it
        // means going on without the file, so the import succeeds and a.jar is absent.
        environment().blockedModsAnswer = [&shown](QList<BlockedMod>& mods) {
            shown = mods;
            return true;
        };
        QVERIFY(import(pack));
        QVERIFY2(m_staging->wasSuccessful(), qPrintable(m_staging->failReason()));
        QCOMPARE(shown.size(), 1);
        QVERIFY(!QFileInfo::exists(instancePath("minecraft/mods/a.jar")));
    }

    // Five files, two of which the server refuses. The message counts the failures against all
    // files and names them in the pack's order.
    void aFailedDownloadNamesTheFilesAndCommitsNothing()
    {
        Pack pack;
        for (int i = 1; i <= 5; ++i)
            pack.files.append(served(i, 100 + i, QStringLiteral("m%1.jar").arg(i), modJar(QByteArray("m") + QByteArray::number(i))));
        // Published here and not by import(), as the two failing replies must replace the good
        // ones afterwards; with m_publish still on, import() would publish the good ones again.
        m_service.publish(pack.files);
        m_service.server().serve("/files/m2.jar", TestHttpServer::Reply::withStatus(500));
        m_service.server().serve("/files/m4.jar", TestHttpServer::Reply::withStatus(500));
        m_publish = false;
        QVERIFY(import(pack));
        QVERIFY2(m_staging->failReason().startsWith(QStringLiteral("2 of 5 pack files could not be downloaded: m2.jar, m4.jar (")),
                 qPrintable(m_staging->failReason()));
        // The first attempt plus each allowed retry. Taking the limit from the environment keeps
        // the test right if it changes.
        QCOMPARE(m_service.server().hits("/files/m2.jar"), m_network.retryLimit + 1);
        QCOMPARE(instanceIds(), QStringList());
        // The staging folder itself is gone too; only its empty parent remains.
        QCOMPARE(TestSupport::entriesBelow(m_data.path("instances")), QStringList{".tmp"});
    }

    // FallbackMRBlockedMods is on from init(), and the file is known to Modrinth by the address
    // given here. It is fetched from there and placed as usual, and no question about blocked
    // files is asked.
    void blockedFilesComeFromModrinthWhenAllowed()
    {
        Pack pack;
        ServedFile file = blocked(served(10, 100, "a.jar", modJar("amod")));
        file.modrinthUrl = m_service.server().url("/cdn/a.jar").toString();
        m_service.server().serve("/cdn/a.jar", TestHttpServer::Reply::ok(file.content));
        pack.files = {file};
        QVERIFY(import(pack));
        QVERIFY2(m_staging->wasSuccessful(), qPrintable(m_staging->failReason()));
        QCOMPARE(m_service.server().hits("/cdn/a.jar"), 1);
        QCOMPARE(TestSupport::readFile(instancePath("minecraft/mods/a.jar")), file.content);
        QCOMPARE(environment().asked, QStringList());
    }

    void blockedFilesAreSuppliedByTheUser_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("copied") << "copy";
        QTest::newRow("moved") << "move";
        QTest::newRow("skipped") << "skip";
        QTest::newRow("cancelled") << "cancel";
    }
    void blockedFilesAreSuppliedByTheUser()
    {
        QFETCH(QString, answer);
        // Switched off so that the user is asked even though the file has a Modrinth address.
        m_data.global()->set(QStringLiteral("FallbackMRBlockedMods"), false);
        const QString supplied = m_data.path("Downloads/a.jar");
        QVERIFY(TestSupport::writeFile(supplied, modJar("amod")));
        Pack pack;
        ServedFile file = blocked(served(10, 100, "a.jar", modJar("amod")));
        file.modrinthUrl = m_service.server().url("/cdn/a.jar").toString();
        // b.jar can be downloaded normally. It shows whether the answer about a.jar comes before
        // the downloads, and whether the rest of the pack still arrives.
        pack.files = {file, served(20, 200, "b.jar", modJar("bmod"))};
        QList<BlockedMod> shown;
        environment().blockedModsAnswer = [&](QList<BlockedMod>& mods) {
            // Copied before the answer changes the records, so the checks below see what the
            // import offered, not what the user filled in.
            shown = mods;
            if (answer == QLatin1String("cancel"))
                return false;
            if (answer != QLatin1String("skip")) {
                // What the user's dialog would enter on finding the file. move decides whether the
                // file is taken out of its folder or copied from it.
                mods[0].matched = true;
                mods[0].localPath = supplied;
                mods[0].move = answer == QLatin1String("move");
            }
            return true;
        };
        QVERIFY(import(pack));

        // The Modrinth copy is asked for all the same, and not taken.
        QCOMPARE(m_service.server().hits("/v2/version_files"), 1);
        QCOMPARE(m_service.server().hits("/cdn/a.jar"), 0);
        QCOMPARE(environment().asked, QStringList{"blocked|Blocked mods found|sha1"});
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().name, QStringLiteral("a.jar"));
        QCOMPARE(shown.first().websiteUrl, QStringLiteral("https://www.curseforge.com/minecraft/project-10/download/100"));
        QCOMPARE(shown.first().hash, FlameFixtures::sha1Of(file.content));
        QCOMPARE(shown.first().targetFolder, QStringLiteral("mods"));
        // Cancelling ends the task without success, and b.jar has not been requested: the question
        // comes before any pack file is downloaded.
        if (answer == QLatin1String("cancel")) {
            QVERIFY(!m_staging->wasSuccessful() && !m_staging->isRunning());
            QCOMPARE(instanceIds(), QStringList());
            QCOMPARE(fileRequests(), QStringList());
            return;
        }
        QVERIFY2(m_staging->wasSuccessful(), qPrintable(m_staging->failReason()));
        QCOMPARE(fileRequests(), QStringList{"b.jar"});
        // Going on without the file counts as success. The first warning gives the page and the
        // target folder, the second sums up how many files are missing.
        if (answer == QLatin1String("skip")) {
            QVERIFY(!QFileInfo::exists(instancePath("minecraft/mods/a.jar")));
            QCOMPARE(warnings(),
                     (QStringList{"Missing file a.jar: download it from https://www.curseforge.com/minecraft/project-10/download/100 "
                                  "and put it into minecraft/mods",
                                  "1 of 2 pack files are missing from the instance."}));
            return;
        }
        QCOMPARE(TestSupport::readFile(instancePath("minecraft/mods/a.jar")), modJar("amod"));
        // Copying leaves the user's file where it was, moving takes it away; the instance gets the
        // same bytes either way.
        QCOMPARE(QFileInfo::exists(supplied), answer == QLatin1String("copy"));
        QCOMPARE(warnings(), QStringList());
        // A supplied file gets its metadata like a downloaded one.
        QVERIFY(Packwiz::V1::getIndexForMod(QDir(instancePath("minecraft/mods/.index")), "project-10").isValid());
    }

    // The lookup's answer leaves out file 100, so its name is unknown and the warning can give
    // only the ids. There is no page to send the user to either, so nothing is asked, and the
    // import succeeds without the file.
    void aFileTheLookupDidNotReturnIsReported()
    {
        Pack pack;
        ServedFile gone = served(10, 100, "gone.jar", "x");
        gone.missing = true;
        pack.files = {gone, served(20, 200, "b.jar", modJar("bmod"))};
        QVERIFY(import(pack));
        QVERIFY2(m_staging->wasSuccessful(), qPrintable(m_staging->failReason()));
        QCOMPARE(environment().asked, QStringList());
        QCOMPARE(warnings(), (QStringList{"File 100 of project 10 is not available from CurseForge",
                                          "1 of 2 pack files are missing from the instance."}));
    }

    // The answer lists the files to keep by their path in the game folder. A file left out is
    // still downloaded, but stored with .disabled added, so the user can enable it later.
    void optionalFilesTheUserLeavesAreDisabled_data()
    {
        QTest::addColumn<QStringList>("kept");
        QTest::addColumn<QString>("stored");
        QTest::newRow("kept") << QStringList{"mods/x.jar"} << "minecraft/mods/x.jar";
        QTest::newRow("left unticked") << QStringList() << "minecraft/mods/x.jar.disabled";
    }
    void optionalFilesTheUserLeavesAreDisabled()
    {
        QFETCH(QStringList, kept);
        QFETCH(QString, stored);
        Pack pack;
        pack.files = {served(10, 100, "x.jar", modJar("xmod")), served(20, 200, "y.jar", modJar("ymod"))};
        pack.optional = {100};
        environment().optionalChoice = kept;
        QVERIFY(import(pack));
        QVERIFY2(m_staging->wasSuccessful(), qPrintable(m_staging->failReason()));
        // Only x.jar is offered, as y.jar is required and is stored whatever the answer says.
        QCOMPARE(environment().asked, QStringList{"optional|mods/x.jar"});
        QCOMPARE(TestSupport::readFile(instancePath(stored)), modJar("xmod"));
        QVERIFY(QFileInfo::exists(instancePath("minecraft/mods/y.jar")));
    }

    // optionalChoice is left unset, which is the cancelled question; an empty list would mean
    // going on with nothing ticked. No file is requested after it.
    void cancellingTheOptionalFilesAborts()
    {
        Pack pack;
        pack.files = {served(10, 100, "x.jar", modJar("xmod"))};
        pack.optional = {100};
        QVERIFY(import(pack));
        QVERIFY(!m_staging->wasSuccessful());
        QCOMPARE(fileRequests(), QStringList());
        QCOMPARE(instanceIds(), QStringList());
    }

    // The pack brings one reason for each question: files in its overrides, an optional file and a
    // blocked one. All answers let the import go on, so that it reaches the last question.
    void theQuestionsComeInTheirOrder()
    {
        Pack pack;
        pack.files = {served(10, 100, "x.jar", modJar("xmod")), blocked(served(20, 200, "b.jar", modJar("bmod")))};
        pack.optional = {100};
        // inner.jar is not an archive at all and lies in a subfolder, yet it has to be listed: the
        // question covers it without a look at its content.
        pack.entries = {{"overrides/mods/extra.jar", modJar("extra")}, {"overrides/mods/sub/inner.jar", "x"}};
        environment().acceptUntrusted = true;
        environment().optionalChoice = QStringList{"mods/x.jar"};
        environment().blockedModsAnswer = [](QList<BlockedMod>&) { return true; };
        QVERIFY(import(pack, false));
        QVERIFY2(m_staging->wasSuccessful(), qPrintable(m_staging->failReason()));
        QCOMPARE(environment().asked,
                 (QStringList{"untrusted|mods/extra.jar\nmods/sub/inner.jar", "optional|mods/x.jar", "blocked|Blocked mods found|sha1"}));
    }

    // The first column is the source, the second the answer. A trusted pack succeeds although the
    // answer would be no, which shows that it is not asked about.
    void untrustedFilesAreAskedAboutForAPackFromAFile_data()
    {
        QTest::addColumn<bool>("trusted");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("refused") << false << false << false;
        QTest::newRow("accepted") << false << true << true;
        QTest::newRow("from a platform page") << true << false << true;
    }
    void untrustedFilesAreAskedAboutForAPackFromAFile()
    {
        QFETCH(bool, trusted);
        QFETCH(bool, accepted);
        QFETCH(bool, succeeds);
        Pack pack;
        pack.files = {served(10, 100, "a.jar", modJar("amod"))};
        pack.entries = {{"overrides/mods/extra.jar", modJar("extra")}};
        environment().acceptUntrusted = accepted;
        QVERIFY(import(pack, trusted));
        QCOMPARE(m_staging->wasSuccessful(), succeeds);
        // Only the file delivered inside the pack is listed. a.jar, which CurseForge serves, is
        // not part of the question.
        QCOMPARE(environment().asked, trusted ? QStringList() : QStringList{"untrusted|mods/extra.jar"});
        // A refusal ends the import before the first request to the server.
        if (!succeeds)
            QCOMPARE(m_service.server().received().size(), 0);
    }

    // Four files whose class id names one folder and whose content may call for another. amod.jar
    // is filed under resourcepacks (12) but is a mod and moves; packs.zip (6945) stays among the
    // data packs, and the setting for global data packs is switched on; Island.zip (17) stays in
    // saves and is unpacked beside itself.
    void resourcesMoveToTheFolderTheirContentBelongsIn()
    {
        Pack pack;
        pack.files = {served(10, 100, "amod.jar", modJar("amod"), 12), served(20, 200, "packs.zip", resourcePack(), 6945),
                      served(30, 300, "Island.zip", worldArchive(), 17), served(40, 400, "c.jar", modJar("cmod"))};
        QVERIFY(import(pack));
        QVERIFY2(m_staging->wasSuccessful(), qPrintable(m_staging->failReason()));
        QVERIFY(QFileInfo::exists(instancePath("minecraft/mods/amod.jar")));
        QVERIFY(!QFileInfo::exists(instancePath("minecraft/resourcepacks/amod.jar")));
        QVERIFY(QFileInfo::exists(instancePath("minecraft/datapacks/packs.zip")));
        QCOMPARE(setting("GlobalDataPacksEnabled").toString(), QStringLiteral("true"));
        QVERIFY(QFileInfo::exists(instancePath("minecraft/saves/Island.zip")));
        QCOMPARE(TestSupport::readFile(instancePath("minecraft/saves/Island/region/r.0.0.mca")), QByteArray("R"));
        // Only the files the pack filed under "mods" get metadata.
        QCOMPARE(QDir(instancePath("minecraft/mods/.index")).entryList(QDir::Files), QStringList{"project-40.pw.toml"});
    }

    // ---- Updates of an earlier import ----

    void anUpdateReplacesWhatTheNewVersionDrops()
    {
        // a.jar is in both versions, old.jar only in the earlier one, and b.jar is added below as
        // new.
        const ServedFile kept = served(10, 100, "a.jar", modJar("amod"));
        const ServedFile dropped = served(30, 300, "old.jar", modJar("old"));
        writeEarlierImport({kept, dropped}, QStringLiteral("config/a.cfg\n"));
        // These bytes differ on purpose from what the server offers for a.jar: if the update
        // fetched the file again, they would be gone. old.jar is stored twice, as the update has
        // to remove a disabled copy as well.
        QVERIFY(TestSupport::writeFile(instancePath("minecraft/mods/a.jar", "Old"), "kept bytes"));
        QVERIFY(TestSupport::writeFile(instancePath("minecraft/mods/old.jar", "Old"), "old"));
        QVERIFY(TestSupport::writeFile(instancePath("minecraft/mods/old.jar.disabled", "Old"), "old"));
        QVERIFY(TestSupport::writeFile(instancePath("minecraft/config/a.cfg", "Old"), "old setting"));
        QVERIFY(TestSupport::writeFile(instancePath("minecraft/options.txt", "Old"), "the user's"));
        environment().updateAnswer = UpdateAnswer::Update;

        Pack pack;
        pack.version = QStringLiteral("2.0");
        // Recommended by the new version so that the last check has a meaning: the update must not
        // write MaxMemAlloc.
        pack.recommendedRam = 8192;
        pack.files = {kept, served(20, 200, "b.jar", modJar("bmod"))};
        pack.entries = {{"overrides/config/a.cfg", "new setting"}};
        // The dropped file is published too. The old manifest holds only ids, so the update has to
        // ask the API for the name of file 300 before it can remove it.
        m_service.publish({kept, dropped, pack.files.last()});
        m_publish = false;
        QVERIFY(import(pack));
        QVERIFY2(m_staging->wasSuccessful(), qPrintable(m_staging->failReason()));

        QCOMPARE(environment().asked, QStringList{" (version 0.9)"});
        // Dropped and new files are looked up separately, and neither request holds id 100: a file
        // both versions share is left alone.
        QVERIFY(m_service.requests().contains(R"(POST /v1/mods/files {"fileIds":["300"]})"));
        QVERIFY(m_service.requests().contains(R"(POST /v1/mods/files {"fileIds":["200"]})"));
        QCOMPARE(fileRequests(), QStringList{"b.jar"});
        // The update lands in the existing folder; no second instance named after the pack
        // appears.
        QCOMPARE(instanceIds(), QStringList{"Old"});
        QVERIFY(!QFileInfo::exists(instancePath("minecraft/mods/old.jar", "Old")));
        QVERIFY(!QFileInfo::exists(instancePath("minecraft/mods/old.jar.disabled", "Old")));
        QCOMPARE(TestSupport::readFile(instancePath("minecraft/mods/a.jar", "Old")), QByteArray("kept bytes"));
        QCOMPARE(TestSupport::readFile(instancePath("minecraft/mods/b.jar", "Old")), modJar("bmod"));
        QCOMPARE(TestSupport::readFile(instancePath("minecraft/config/a.cfg", "Old")), QByteArray("new setting"));
        QCOMPARE(TestSupport::readFile(instancePath("minecraft/options.txt", "Old")), QByteArray("the user's"));
        QCOMPARE(setting("ManagedPackName", "Old").toString(), QStringLiteral("Test Pack"));
        // What the user set stays; an update never touches the memory.
        QCOMPARE(setting("totalTimePlayed", "Old").toInt(), 500);
        QCOMPARE(setting("notes", "Old").toString(), QStringLiteral("keep me"));
        QVERIFY(!setting("MaxMemAlloc", "Old").isValid());
    }

    // The API may answer a request for one file with a plain object under data in place of an
    // array. That is accepted for a single id, but for two ids it is an error, as one of them
    // would be lost unnoticed.
    void oldFilesAnswers_data()
    {
        QTest::addColumn<QList<int>>("oldIds");
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("one id, data an object") << QList<int>{300} << true;
        QTest::newRow("two ids, data an object") << QList<int>{300, 400} << false;
    }
    void oldFilesAnswers()
    {
        QFETCH(QList<int>, oldIds);
        QFETCH(bool, succeeds);
        QList<ServedFile> old;
        // The project id is derived from the file id, 300 giving 30 and 400 giving 40. Only
        // old300.jar is put on disk.
        for (int id : oldIds)
            old.append(served(id / 10, id, QStringLiteral("old%1.jar").arg(id), "old"));
        writeEarlierImport(old, QString());
        QVERIFY(TestSupport::writeFile(instancePath("minecraft/mods/old300.jar", "Old"), "old"));
        environment().updateAnswer = UpdateAnswer::Update;
        Pack pack;
        pack.files = {served(20, 200, "b.jar", modJar("bmod"))};
        m_service.publish(pack.files);
        // data is the bare object of file 300 in both rows, so the number of ids requested is what
        // makes the difference.
        const QByteArray oldAnswer = FlameFixtures::json({{"data", m_service.fileObject(old.first())}});
        const QByteArray newAnswer = FlameFixtures::json({{"data", QJsonArray{m_service.fileObject(pack.files.first())}}});
        // Old and new files are asked for at the same path, so the reply is chosen by the ids in
        // the body: 300 occurs only in the request for the old files. Registered after publish(),
        // which sets up the usual answer.
        m_service.server().serve("/v1/mods/files", [oldAnswer, newAnswer](const TestHttpServer::Received& request) {
            return TestHttpServer::Reply::ok(FlameFixtures::idsIn(request.body, "fileIds").contains(300) ? oldAnswer : newAnswer);
        });
        m_publish = false;
        QVERIFY(import(pack));
        QCOMPARE(m_staging->wasSuccessful(), succeeds);
        if (succeeds) {
            QVERIFY(!QFileInfo::exists(instancePath("minecraft/mods/old300.jar", "Old")));
            return;
        }
        QCOMPARE(m_staging->failReason(), QStringLiteral("Failed to parse fetched old files: 'data' is not an array"));
        // The update fails before it removes anything, so the old instance keeps its file.
        QVERIFY(QFileInfo::exists(instancePath("minecraft/mods/old300.jar", "Old")));
    }

    // Names from the earlier import and from the API cannot make the update remove the game folder.
    void removalsStayInsideTheGameFolder()
    {
        // Each of these names leads to a folder: .. below mods and config/.. both come out at the
        // game folder, as does the single dot, and config is a folder with a file in it. The new
        // version has no files, so all of them count as dropped, yet the removal must pass over
        // them and still succeed.
        const ServedFile dropped = served(30, 300, "..", "old");
        writeEarlierImport({dropped}, QStringLiteral("config/..\n.\nconfig\n"));
        QVERIFY(TestSupport::writeFile(instancePath("minecraft/config/keep.cfg", "Old"), "keep"));
        QVERIFY(TestSupport::writeFile(instancePath("minecraft/options.txt", "Old"), "keep"));
        environment().updateAnswer = UpdateAnswer::Update;
        Pack pack;
        m_service.publish({dropped});
        m_publish = false;
        QVERIFY(import(pack));
        QVERIFY2(m_staging->wasSuccessful(), qPrintable(m_staging->failReason()));
        QCOMPARE(TestSupport::readFile(instancePath("minecraft/config/keep.cfg", "Old")), QByteArray("keep"));
        QCOMPARE(TestSupport::readFile(instancePath("minecraft/options.txt", "Old")), QByteArray("keep"));
    }

    void anOldFileThatCannotGoFailsTheUpdate()
    {
        writeEarlierImport({}, QStringLiteral("config/a.cfg\n"));
        QVERIFY(TestSupport::writeFile(instancePath("minecraft/config/a.cfg", "Old"), "held"));
        // The file has to exist before the attribute can be set, and held has to stay in scope
        // until the import is over. Without the attribute the removal would simply work, so the
        // test is skipped then.
        InstanceTests::Immutable held(instancePath("minecraft/config/a.cfg", "Old"));
        if (!held.isSet())
            QSKIP("The immutable attribute cannot be set here (it needs root and a file system that has it).");
        environment().updateAnswer = UpdateAnswer::Update;
        // The new version has no overrides, so config/a.cfg counts as dropped and must be removed.
        // That this fails ends the update with an error and is not passed over.
        QVERIFY(import(Pack()));
        QCOMPARE(m_staging->failReason(), QStringLiteral("Failed to remove old conflicting files."));
    }

    // Two ways in which the old files cannot be determined, each with both answers. Cancelling
    // ends the import, going on updates without removing old files. The button is stored as an int
    // and turned back into its enum in the test.
    void updateQuestions_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("updated");
        QTest::newRow("no index file, cancel") << "no index" << int(UserQuestions::Cancel) << "No index file." << false;
        QTest::newRow("no index file, go on") << "no index" << int(UserQuestions::Ok) << "No index file." << true;
        QTest::newRow("old files not fetched, cancel")
            << "no old files" << int(UserQuestions::Cancel) << "Failed to fetch the old files." << false;
        QTest::newRow("old files not fetched, go on")
            << "no old files" << int(UserQuestions::Ok) << "Failed to fetch the old files." << true;
    }
    void updateQuestions()
    {
        QFETCH(QString, situation);
        QFETCH(int, button);
        QFETCH(QString, title);
        QFETCH(bool, updated);
        writeEarlierImport({served(30, 300, "old.jar", "old")}, QString());
        // Removed after writeEarlierImport() has loaded the instance, so Old is still found as the
        // one to update and only its list of files is missing.
        if (situation == QLatin1String("no index"))
            QVERIFY(QFile::remove(instancePath("flame/manifest.json", "Old")));
        QVERIFY(TestSupport::writeFile(instancePath("minecraft/options.txt", "Old"), "keep"));
        environment().updateAnswer = UpdateAnswer::Update;
        // Holds one answer for the message box. The question whether to update at all is answered
        // separately, through the environment.
        ScriptedQuestions questions({ScriptedQuestions::button(UserQuestions::Button(button))});
        Pack pack;
        pack.files = {served(20, 200, "b.jar", modJar("bmod"))};
        m_service.publish(pack.files);
        const QByteArray newAnswer = FlameFixtures::json({{"data", QJsonArray{m_service.fileObject(pack.files.first())}}});
        if (situation == QLatin1String("no old files"))
            m_service.server().serve("/v1/mods/files", [newAnswer](const TestHttpServer::Received& request) {
                // Only the lookup of the old files fails; the new ones are still delivered, so
                // going on can end in a complete update. The reply carries markup, and the
                // question has to be shown as plain text.
                if (FlameFixtures::idsIn(request.body, "fileIds").contains(300))
                    return TestHttpServer::Reply::withStatus(404, "<b>gone</b>");
                return TestHttpServer::Reply::ok(newAnswer);
            });
        m_publish = false;
        QVERIFY(import(pack));

        QCOMPARE(questions.asked().size(), 1);
        QCOMPARE(questions.asked().first().title, title);
        QVERIFY(questions.asked().first().plainText);
        QCOMPARE(m_staging->wasSuccessful(), updated);
        // b.jar is there only after going on. The user's options.txt stays in both cases, and so
        // does the single instance.
        QCOMPARE(QFileInfo::exists(instancePath("minecraft/mods/b.jar", "Old")), updated);
        QCOMPARE(TestSupport::readFile(instancePath("minecraft/options.txt", "Old")), QByteArray("keep"));
        QCOMPARE(instanceIds(), QStringList{"Old"});
    }

    void aSeparateInstanceKeepsTheOldGameFolderName()
    {
        writeEarlierImport({}, QString(), QStringLiteral("Test Pack"), QStringLiteral(".minecraft"));
        // With the prompt skipped, the import makes a separate instance beside Old without asking.
        // It still takes over the name of Old's game folder, here .minecraft, for downloads and
        // overrides alike.
        m_data.global()->set(QStringLiteral("SkipModpackUpdatePrompt"), true);
        Pack pack;
        pack.files = {served(20, 200, "b.jar", modJar("bmod"))};
        pack.entries = {{"overrides/config/a.cfg", "x"}};
        QVERIFY(import(pack));
        QVERIFY2(m_staging->wasSuccessful(), qPrintable(m_staging->failReason()));
        QCOMPARE(environment().asked, QStringList());
        QCOMPARE(instanceIds(), (QStringList{"Old", "Test Pack"}));
        QVERIFY(QFileInfo::exists(instancePath(".minecraft/mods/b.jar")));
        QVERIFY(QFileInfo::exists(instancePath(".minecraft/config/a.cfg")));
    }

    void anInstanceNamedByIdThatIsGoneGivesANewOne()
    {
        Pack pack;
        pack.files = {served(20, 200, "b.jar", modJar("bmod"))};
        // The pack names an instance "Gone" that is not in the list. The import falls back to
        // making a new one and still records the pack id and version id, so a later update can
        // find it.
        QVERIFY(import(pack, true, QStringLiteral("123"), QStringLiteral("Gone")));
        QVERIFY2(m_staging->wasSuccessful(), qPrintable(m_staging->failReason()));
        QCOMPARE(instanceIds(), QStringList{"Test Pack"});
        QCOMPARE(setting("ManagedPackID").toString(), QStringLiteral("123"));
        QCOMPARE(setting("ManagedPackVersionID").toString(), QStringLiteral("9000"));
    }
};

// Creates the application object before the test object, which the timers and network requests of
// the import need.
QTEST_MAIN(FlameCreationTaskTest)
#include "FlameCreationTaskTest.moc"
