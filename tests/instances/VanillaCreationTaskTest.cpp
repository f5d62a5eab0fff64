/*
 * Creates new game instances through the staging of an InstanceList, with metadata and files
 * coming from a local test server. initTestCase() publishes one game version and one loader
 * version; init() then prepares the data folder, serves the files again and loads a new list for
 * each test. A test wraps a creation task, runs it to its end and inspects the listed instance,
 * its component file on disk, the downloaded files and the warnings. One global setting decides
 * whether the game's files are fetched during creation, and a download that fails or is skipped
 * must not stop the instance from being made.
 */
#include "../components/GameFilesTestSupport.h"
#include "InstanceTestSupport.h"
#include "instances/InstanceList.h"
#include "instances/VanillaCreationTask.h"

#include <QSignalSpy>
#include <QTest>

using ComponentListTests::ServedVersion;
using GameFilesTests::assetObjectPath;
using GameFilesTests::download;
using GameFilesTests::library;
using GameFilesTests::sha1;
using InstanceTests::runToEnd;

namespace {

// These contents are both served and described by hash or size in the metadata, so changing one
// here keeps the two in step.
const QByteArray gameJar = "the game";
const QByteArray libraryJar = "a library";
const QByteArray sound = "a sound";
// The path on the server, not on disk. The tests use it to count requests and to replace the
// reply.
const QString libraryPath = QStringLiteral("/files/lib.jar");

// Called once for the hash, once for the size and again for the served body, so each call has to
// give the same bytes. Fixed contents and compact output see to that.
QByteArray assetIndex()
{
    return QJsonDocument(
               QJsonObject{{"objects", QJsonObject{{"sounds/a.ogg", QJsonObject{{"hash", sha1(sound)}, {"size", sound.size()}}}}}})
        .toJson(QJsonDocument::Compact);
}

}  // namespace

class VanillaCreationTaskTest : public QObject {
    Q_OBJECT

    GameFilesTests::Fixture m_fixture;
    // Becomes the current environment by being constructed. It is declared before m_list, so the
    // list is destroyed while the environment still exists.
    TestInstanceEnvironment m_environment;
    std::unique_ptr<InstanceList> m_list;

    SettingsObject* global() { return m_fixture.list().global(); }
    // The warnings shown, as "title|text", forgotten once read.
    QStringList takeWarnings() { return std::exchange(m_environment.warnings, {}); }

    // Finds only what initTestCase() has served, so the uid and id must match the versions
    // published there.
    BaseVersion::Ptr version(const QString& uid, const QString& id) { return m_fixture.list().index()->get(uid, id); }

    // A new instance "Fresh" of the game, wrapped by the list's staging.
    Task::Ptr wrappedCreation(std::unique_ptr<VanillaCreationTask> task)
    {
        task->setName(QStringLiteral("Fresh"));
        task->setIconKey(QStringLiteral("gear"));
        // The list takes over the creation task and hands back the staging task around it, which
        // is the one the tests run, watch and abort.
        return m_list->wrapInstanceTask(std::move(task));
    }
    std::unique_ptr<VanillaCreationTask> gameOnly()
    {
        return std::make_unique<VanillaCreationTask>(version(QStringLiteral("net.minecraft"), QStringLiteral("1.20.1")));
    }

    // Reads the committed file instead of asking the instance, so the tests see what really
    // reached the disk. Content that does not parse gives an empty array.
    QJsonArray componentsOf(const QString& id)
    {
        const QString file = QDir(m_fixture.data(QStringLiteral("instances/") + id)).filePath(QStringLiteral("tvs-pack.json"));
        return QJsonDocument::fromJson(TestSupport::readFile(file)).object().value("components").toArray();
    }

    // Follows the Maven layout: org.example:lib:1.0 becomes org/example/lib/1.0/lib-1.0.jar.
    QString libraryFile() { return m_fixture.data(QStringLiteral("libraries/org/example/lib/1.0/lib-1.0.jar")); }

private Q_SLOTS:
    void initTestCase()
    {
        // The server comes first, because the metadata below contains its addresses.
        QVERIFY(m_fixture.start());
        QVERIFY(m_fixture.prepare());
        // The index describes itself by hash and size, while totalSize counts the objects it
        // lists: here the single sound of 7 bytes.
        const QJsonObject index{{"id", "test"},
                                {"sha1", sha1(assetIndex())},
                                {"size", assetIndex().size()},
                                {"totalSize", sound.size()},
                                {"url", m_fixture.url("/indexes/test.json").toString()}};
        const QJsonObject game{
            {"mainJar", library("com.mojang:minecraft:1.20.1:client", download(m_fixture.url("/files/game.jar"), gameJar))},
            {"libraries", QJsonArray{library("org.example:lib:1.0", download(m_fixture.url(libraryPath), libraryJar))}},
            {"assetIndex", index}};
        m_fixture.list().serveComponent(QStringLiteral("net.minecraft"), {ServedVersion{QStringLiteral("1.20.1"), 100, "release", game}},
                                        QStringLiteral("Minecraft"));
        // The loader is served without files of its own; it matters only as a second component.
        m_fixture.list().serveComponent(QStringLiteral("net.fabricmc.fabric-loader"), {ServedVersion{QStringLiteral("0.15.0"), 100}},
                                        QStringLiteral("Fabric Loader"));
    }

    void init()
    {
        // The old list is released before the folder it was loaded from is prepared again.
        m_list.reset();
        QVERIFY(m_fixture.prepare());
        // Registered before the list is built on these settings and before a test sets one of
        // them.
        InstanceTests::registerGlobalSettings(global());
        m_environment.globalSettings = global();
        m_environment.index = m_fixture.list().index();
        // Points asset downloads at the test server, where the sound is served below.
        m_fixture.list().service().setAddressOverride(QStringLiteral("ResourceURLOverride"), m_fixture.url("/objects/").toString());
        m_fixture.serve("/files/game.jar", gameJar);
        // Served afresh for each test, since downloadThatDoesNotSucceedStillCreates() replaces
        // this reply.
        m_fixture.serve(libraryPath, libraryJar);
        m_fixture.serve("/indexes/test.json", assetIndex());
        m_fixture.serve(assetObjectPath(sound), sound);
        m_list = std::make_unique<InstanceList>(global(), QStringList{QStringLiteral("instances")}, nullptr);
        m_list->loadList();
    }

    // The environment lives as long as the test object, so warnings left by a test that failed
    // early would otherwise show up in the next one.
    void cleanup() { takeWarnings(); }

    // The committed instance is listed with its name, icon and components; without the setting nothing
    // is downloaded.
    void createdInstanceIsListed_data()
    {
        QTest::addColumn<bool>("withLoader");
        QTest::newRow("the game alone") << false;
        QTest::newRow("with a mod loader") << true;
    }
    void createdInstanceIsListed()
    {
        QFETCH(bool, withLoader);
        global()->set(QStringLiteral("DownloadGameFilesDuringInstanceCreation"), false);
        const QString loader = QStringLiteral("net.fabricmc.fabric-loader");
        auto task = withLoader ? std::make_unique<VanillaCreationTask>(version(QStringLiteral("net.minecraft"), QStringLiteral("1.20.1")),
                                                                       loader, version(loader, QStringLiteral("0.15.0")))
                               : gameOnly();
        auto staging = wrappedCreation(std::move(task));
        // Connected before the run, because the request to select the new instance is sent during
        // it.
        QSignalSpy selected(m_list.get(), &InstanceList::instanceSelectRequest);
        QVERIFY(runToEnd(*staging));
        QVERIFY2(staging->wasSuccessful(), qPrintable(staging->failReason()));

        // The list was empty, so the instance's id is simply its name.
        BaseInstance* instance = m_list->getInstanceById(QStringLiteral("Fresh"));
        QVERIFY(instance);
        QCOMPARE(instance->name(), QStringLiteral("Fresh"));
        QCOMPARE(instance->iconKey(), QStringLiteral("gear"));
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected.first().first().toString(), QStringLiteral("Fresh"));

        QJsonArray expected{QJsonObject{{"uid", "net.minecraft"}, {"version", "1.20.1"}, {"important", true}}};
        if (withLoader)
            expected.append(QJsonObject{{"uid", loader}, {"version", "0.15.0"}});
        const QJsonArray components = componentsOf(QStringLiteral("Fresh"));
        QCOMPARE(components.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            const QJsonObject component = components.at(i).toObject();
            // Only these keys are compared, so other stored fields do no harm. The expected loader
            // has no "important" key, and a missing value equals only another missing one, so the
            // stored loader must lack it too.
            for (const QString& key : {QStringLiteral("uid"), QStringLiteral("version"), QStringLiteral("important")})
                QCOMPARE(component.value(key), expected.at(i).toObject().value(key));
        }
        // Both sides are checked: the server was not asked for the library, and no file appeared.
        QCOMPARE(m_fixture.server().hits(libraryPath), 0);
        QVERIFY(!QFileInfo::exists(libraryFile()));
        QCOMPARE(takeWarnings(), QStringList());
    }

    // Asked to, the creation loads its components online and downloads the game's files; a "Skip" is
    // offered meanwhile.
    void gameFilesAreDownloadedWhenAsked()
    {
        global()->set(QStringLiteral("DownloadGameFilesDuringInstanceCreation"), true);
        auto staging = wrappedCreation(gameOnly());
        // Watches from before the start, as the text changes while the task runs. Only the first
        // change is compared.
        QSignalSpy abortText(staging.get(), &Task::abortButtonTextChanged);
        QVERIFY(runToEnd(*staging));
        QVERIFY2(staging->wasSuccessful(), qPrintable(staging->failReason()));
        QVERIFY(m_list->getInstanceById(QStringLiteral("Fresh")));
        QVERIFY(!abortText.isEmpty());
        QCOMPARE(abortText.first().first().toString(), QStringLiteral("Skip"));
        QCOMPARE(TestSupport::readFile(libraryFile()), libraryJar);
        // What the online resolution learnt is committed with the instance.
        QCOMPARE(componentsOf(QStringLiteral("Fresh")).first().toObject().value("cachedName").toString(), QStringLiteral("Minecraft"));
        QCOMPARE(TestSupport::readFile(m_fixture.data(QStringLiteral("assets") + assetObjectPath(sound))), sound);
        QCOMPARE(TestSupport::readFile(m_fixture.data(QStringLiteral("assets/indexes/test.json"))), assetIndex());
        QCOMPARE(takeWarnings(), QStringList());
    }

    // A failed or skipped download is shown, and the instance is created all the same.
    void downloadThatDoesNotSucceedStillCreates_data()
    {
        QTest::addColumn<bool>("skip");
        QTest::newRow("failed") << false;
        QTest::newRow("skipped") << true;
    }
    void downloadThatDoesNotSucceedStillCreates()
    {
        QFETCH(bool, skip);
        global()->set(QStringLiteral("DownloadGameFilesDuringInstanceCreation"), true);
        auto staging = wrappedCreation(gameOnly());
        if (skip) {
            // "Skip" while the library is on its way.
            Task* task = staging.get();
            m_fixture.server().serve(libraryPath, [task](const TestHttpServer::Received&) {
                // The abort is queued, so it runs from the event loop after this handler has
                // returned its reply.
                QMetaObject::invokeMethod(
                    task, [task] { task->abort(); }, Qt::QueuedConnection);
                // A slow reply keeps the library unfinished when the queued abort arrives.
                return TestHttpServer::Reply::slow(libraryJar, 1, 500);
            });
        } else {
            m_fixture.server().serve(libraryPath, TestHttpServer::Reply::withStatus(404));
        }
        QVERIFY(runToEnd(*staging));
        QVERIFY2(staging->wasSuccessful(), qPrintable(staging->failReason()));
        QVERIFY(m_list->getInstanceById(QStringLiteral("Fresh")));
        // Neither a refused nor an interrupted download may leave a library file behind.
        QVERIFY(!QFileInfo::exists(libraryFile()));
        const QStringList warnings = takeWarnings();
        // Both rows expect exactly one warning with the same beginning; "Error" before the bar is
        // its title.
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings.first().startsWith(QStringLiteral("Error|Could not download game files: ")), qPrintable(warnings.first()));
    }
};

QTEST_MAIN(VanillaCreationTaskTest)
#include "VanillaCreationTaskTest.moc"
