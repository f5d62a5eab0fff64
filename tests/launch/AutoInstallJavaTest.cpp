/*
 * Runs the launch step that picks a Java for an instance, against a local server that plays the
 * metadata service and the download host. Each test starts from a fresh instance and index, sets
 * the global switches and the game's Java needs, runs the step and then reads the console, the
 * instance's settings and the server's request count. The tests cover the sources the step can
 * draw on: pinned paths, a runtime already in the runtimes' folder, a download, the machine's
 * installed list and the Java chosen in the settings. Others check what a failed or aborted launch
 * leaves behind.
 */
#include "java/JavaInstallList.h"
#include "launch/AutoInstallJava.h"
#include "meta/Index.h"
#include "settings/SettingsObject.h"
#include "utils/SysInfo.h"

#include "../java/JavaTestSupport.h"
#include "../meta/MetaTestSupport.h"
#include "ArchiveFixtures.h"
#include "LaunchTestSupport.h"

using LaunchTests::consoleLines;
using Format = ArchiveFixtures::Format;

namespace {

// Both the package's uid in the index and the folder its documents are served from, as in
// net.minecraft.java/java17.json.
const QString runtimesUid = QStringLiteral("net.minecraft.java");
const QString javaName = QStringLiteral("java-runtime-gamma");

// The Java environment of the test, with the machine's installed list when the test gives one.
class JavaEnvironmentWithList : public JavaTests::TestJavaEnvironment {
public:
    JavaInstallList* javalist() override { return list; }
    // Not owned. Null stands for no installed list, which is how init() leaves it.
    JavaInstallList* list = nullptr;
};

}  // namespace

class AutoInstallJavaTest : public QObject {
    Q_OBJECT

    MetaTests::MetaService m_service;
    LaunchTests::InstanceFixture m_fixture;
    JavaEnvironmentWithList m_java;
    // The environment holds a bare pointer to this index, so it has to outlive the launches of a
    // test; init() replaces it.
    std::unique_ptr<Meta::Index> m_index;
    ArchiveFixtures::ArchiveFolder m_archives;
    // Written into the served metadata as the runtime's system, so the entry fits the machine the
    // test runs on.
    const QString m_platform = SysInfo::getSupportedJavaArchitecture();

    SettingsObject* global() const { return m_fixture.data.global(); }
    // Where the step is expected to keep a runtime: its name below javaDir, which init() points
    // into the fixture's data folder.
    QString runtimeFolder(const QString& name = javaName) const { return QDir(m_java.javaDir).filePath(name); }
    QString runtimeJava() const { return runtimeFolder() + QStringLiteral("/bin/java"); }

    // A runtime archive, served; its entry in the runtimes' metadata.
    QJsonObject serveRuntime(const QString& name, const QString& downloadType = QStringLiteral("archive"))
    {
        // The archive keeps its files below jdk/, yet the tests expect bin/java directly in the
        // runtime's folder, so unpacking has to drop that top folder. The mode 0755 is what lets
        // downloadsTheRuntime() find the unpacked file executable.
        auto java = ArchiveFixtures::makeFile("jdk/bin/java", "#!/bin/sh\n");
        java.permissions = 0755;
        const QByteArray archive = TestSupport::readFile(
            m_archives.archive({ArchiveFixtures::makeFolder("jdk/"), ArchiveFixtures::makeFolder("jdk/bin/"), java}, Format::Zip));
        m_service.server().serve(QStringLiteral("/runtime.zip"), TestHttpServer::Reply::ok(archive));
        // The checksum is taken from the very bytes served above, so an undisturbed download
        // passes its check. A test that needs another reply replaces /runtime.zip after this call
        // and leaves the entry as it is.
        return QJsonObject{{"name", name},
                           {"vendor", "mojang"},
                           {"url", m_service.server().url(QStringLiteral("/runtime.zip")).toString()},
                           {"releaseTime", "2024-01-01T00:00:00Z"},
                           {"downloadType", downloadType},
                           {"packageType", "jre"},
                           {"runtimeOS", m_platform},
                           {"checksum", QJsonObject{{"type", "sha256"}, {"hash", MetaTests::sha256(archive)}}},
                           {"version", QJsonObject{{"major", 17}, {"minor", 0}, {"security", 9}}}};
    }

    // The metadata of the runtimes for major 17.
    void serveMetadata(const QJsonArray& runtimes)
    {
        using namespace MetaTests;
        // The documents form a chain: index.json names the package with the hash of its list, the
        // list names the version java17, and java17.json carries the runtimes. The list is turned
        // into bytes once, so that the hash in the index and the served document agree.
        const QByteArray list = bytes(listDocument(runtimesUid, {versionEntry("java17", 100)}));
        m_service.serve(QStringLiteral("index.json"), indexDocument({package(runtimesUid, "Java", sha256(list))}));
        m_service.serve(runtimesUid + "/index.json", list);
        QJsonObject version = versionDocument(runtimesUid, "java17", 100, "Java 17");
        version.insert("runtimes", runtimes);
        m_service.serve(runtimesUid + "/java17.json", version);
    }

    // Also the game's Java needs: majors 17 and 21, runtime javaName, unless a test says otherwise.
    void setAutomatic(bool download, bool update, const QList<int>& majors = {17, 21}, const QString& name = javaName)
    {
        // With the default majors 17 comes first, and serveMetadata() offers a runtime for 17
        // alone; 21 matters to the pinned paths.
        m_fixture.setJavaRequirements(majors, name);
        global()->set(QStringLiteral("AutomaticJavaSwitch"), true);
        global()->set(QStringLiteral("AutomaticJavaDownload"), download);
        global()->set(QStringLiteral("AutomaticJavaUpdate"), update);
    }

    // Only the index fails, but it is the start of the chain, so none of the documents behind it
    // can be found through it.
    void takeMetadataDown() { m_service.server().serve(QStringLiteral("/index.json"), TestHttpServer::Reply::withStatus(500)); }

    // Puts a script exactly where a download would have put the runtime's Java.
    void installRuntime() { QVERIFY(!JavaTests::writeScript(runtimeJava(), "exit 0\n").isEmpty()); }

    // Counts requests for any path, metadata included, so 0 proves that the step kept off the
    // network. Preparing the service has to bring this back to 0, as the last test expects it
    // after others have downloaded.
    int requests() { return int(m_service.server().received().size()); }

    // The console line and the instance's settings have to name the same path. The override has to
    // be on for the instance to use its own path, and AutomaticJava records that the choice was
    // not made by hand.
    void verifyChosen(LaunchTask& launch, const QString& path)
    {
        QVERIFY2(launch.wasSuccessful(), qPrintable(launch.failReason()));
        QVERIFY2(consoleLines(launch).contains(QStringLiteral("Compatible Java found at: %1.").arg(path)),
                 qPrintable(consoleLines(launch).join(u'\n')));
        QCOMPARE(m_fixture.settings()->get(QStringLiteral("OverrideJavaLocation")).toBool(), true);
        QCOMPARE(m_fixture.settings()->get(QStringLiteral("JavaPath")).toString(), path);
        QCOMPARE(m_fixture.settings()->get(QStringLiteral("AutomaticJava")).toBool(), true);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Without a name for this platform no served runtime could match, and the download tests
        // would fail for the wrong reason.
        QVERIFY(!m_platform.isEmpty());
        QVERIFY(m_service.start());
    }
    void init()
    {
        // The last test's index goes before the service behind it is prepared anew. The new one is
        // made further down, once the fixture is ready to take its pointer.
        m_index.reset();
        QVERIFY(m_service.prepare());
        m_service.cache()->addBase(QStringLiteral("java"), QDir(m_service.dataPath()).filePath(QStringLiteral("cache/java")));
        QVERIFY(m_fixture.prepare());
        // This runs before each test while the fixture object stays the same, so a setting that is
        // already registered is left alone.
        for (const char* key : {"AutomaticJavaDownload", "AutomaticJavaUpdate"}) {
            if (!global()->getSetting(QString::fromLatin1(key)))
                global()->registerSetting(QString::fromLatin1(key), false);
        }
        // These two hold a JSON object as text, so their default is an empty object, not an empty
        // string. Pinned paths are keyed by major version, hashes by runtime name.
        for (const char* key : {"PinnedJavaPaths", "AutomaticJavaHashes"}) {
            if (!global()->getSetting(QString::fromLatin1(key)))
                global()->registerSetting(QString::fromLatin1(key), QStringLiteral("{}"));
        }
        m_index = std::make_unique<Meta::Index>();
        m_fixture.data.environment().index = m_index.get();
        m_java.javaDir = m_fixture.data.path(QStringLiteral("java"));
        m_java.list = nullptr;
    }

    void switchedOffDoesNothing()
    {
        setAutomatic(true, true);
        // Has to follow setAutomatic(), which turns the switch on. Downloads and updates stay
        // allowed, so the switch alone is what stops the step.
        global()->set(QStringLiteral("AutomaticJavaSwitch"), false);
        auto launch = m_fixture.runStep<AutoInstallJava>();
        QVERIFY(launch->wasSuccessful());
        QVERIFY(consoleLines(*launch).isEmpty());
        QCOMPARE(requests(), 0);
        QVERIFY(!m_fixture.settings()->get(QStringLiteral("AutomaticJava")).toBool());
    }

    void pinnedJavaIsChosen()
    {
        setAutomatic(true, true);
        const QString pinned = JavaTests::writeScript(m_fixture.data.path(QStringLiteral("pinned/java")), "exit 0\n");
        // Major 17 points to a file that does not exist and 21 to the script. The step reports the
        // first, moves on to the second and takes it, and although downloads are on it asks the
        // server for nothing.
        global()->set(QStringLiteral("PinnedJavaPaths"),
                      QStringLiteral(R"({"17": "%1", "21": "%2"})").arg(m_fixture.data.path(QStringLiteral("gone/java")), pinned));
        auto launch = m_fixture.runStep<AutoInstallJava>();
        verifyChosen(*launch, pinned);
        QVERIFY(consoleLines(*launch).first().startsWith(QStringLiteral("The Java 17 path pinned in the settings does not exist: ")));
        QCOMPARE(requests(), 0);
    }

    void existingRuntimeWithoutUpdates()
    {
        // No metadata is served here: with updates off, a runtime that is already there is used
        // without asking for any.
        setAutomatic(true, false);
        installRuntime();
        auto launch = m_fixture.runStep<AutoInstallJava>();
        verifyChosen(*launch, runtimeJava());
        QCOMPARE(requests(), 0);
    }

    void downloadsTheRuntime()
    {
        setAutomatic(true, true);
        const QJsonObject runtime = serveRuntime(javaName);
        serveMetadata({runtime});
        auto launch = m_fixture.runStep<AutoInstallJava>();
        verifyChosen(*launch, runtimeJava());
        QVERIFY(QFileInfo(runtimeJava()).isExecutable());
        const QString hash = runtime.value("checksum").toObject().value("hash").toString();
        // The checksum from the metadata is remembered under the runtime's name. It is what a
        // later launch can compare with the metadata to tell whether the build has changed.
        QCOMPARE(QJsonDocument::fromJson(global()->get(QStringLiteral("AutomaticJavaHashes")).toString().toUtf8()).object(),
                 (QJsonObject{{javaName, hash}}));

        // The next launch finds the same build and downloads nothing.
        const int downloads = m_service.server().hits(QStringLiteral("/runtime.zip"));
        auto again = m_fixture.runStep<AutoInstallJava>();
        verifyChosen(*again, runtimeJava());
        QCOMPARE(m_service.server().hits(QStringLiteral("/runtime.zip")), downloads);
    }

    void abortedDownloadLeavesNoRuntime()
    {
        setAutomatic(true, true);
        const QJsonObject runtime = serveRuntime(javaName);
        serveMetadata({runtime});
        // The archive comes slowly, so that the launch is stopped while it downloads.
        m_service.server().serve(QStringLiteral("/runtime.zip"), TestHttpServer::Reply::slow(QByteArray(200000, 'x'), 1000, 50));
        // The launch is built by hand because it has to be stopped midway, while runStep() hands
        // back one that has ended.
        auto launch = LaunchTask::create(m_fixture.instance.get());
        launch->appendStep(makeShared<AutoInstallJava>(launch.get()));
        launch->start();
        // A hit on the archive shows that the download has begun; stopping earlier would test the
        // metadata stage instead. The abort is then sent once the launch says that it can take
        // one.
        QTRY_VERIFY_WITH_TIMEOUT(m_service.server().hits(QStringLiteral("/runtime.zip")) > 0, 10000);
        QTRY_VERIFY(launch->canAbort());
        QVERIFY(launch->abort());
        QTRY_VERIFY_WITH_TIMEOUT(launch->isFinished(), 10000);
        QVERIFY(!launch->wasSuccessful());
        // Polled, since the folder may be removed a little after the launch counts as finished.
        QTRY_VERIFY(!QFileInfo::exists(runtimeFolder()));
        QVERIFY(m_fixture.settings()->get(QStringLiteral("JavaPath")).toString().isEmpty());
    }

    void metadataDownKeepsTheRuntime()
    {
        setAutomatic(true, true);
        // The state an earlier automatic choice leaves behind, as verifyChosen() checks it.
        m_fixture.settings()->set(QStringLiteral("AutomaticJava"), true);
        takeMetadataDown();
        installRuntime();
        auto launch = m_fixture.runStep<AutoInstallJava>();
        verifyChosen(*launch, runtimeJava());
        const QStringList lines = consoleLines(*launch);
        QVERIFY(lines.contains(QStringLiteral("Automatic Java updates are enabled")));
        // The rest of the line is the reason for the failure, which can vary, so only its start is
        // compared.
        QVERIFY2(std::any_of(lines.cbegin(), lines.cend(),
                             [](const QString& line) { return line.startsWith(QStringLiteral("Unable to check for Java updates: ")); }),
                 qPrintable(lines.join(u'\n')));
    }

    void metadataDownWithoutRuntimeFails()
    {
        // Unlike the test above there is no runtime to fall back on, and unlike the test below no
        // Java chosen in the settings, so the launch has to fail with some reason.
        setAutomatic(true, true);
        takeMetadataDown();
        auto launch = m_fixture.runStep<AutoInstallJava>();
        QVERIFY(launch->isFinished());
        QVERIFY(!launch->wasSuccessful());
        QVERIFY(!launch->failReason().isEmpty());
    }

    // A Java the player chose in the global settings is never passed over in silence: the launch says which
    // Java it uses instead, and falls back on the chosen one when the automatic way fails.
    void javaChosenInTheSettings_data()
    {
        QTest::addColumn<bool>("metadataUp");
        QTest::newRow("runtime downloaded") << true;
        QTest::newRow("metadata down") << false;
    }
    void javaChosenInTheSettings()
    {
        QFETCH(bool, metadataUp);
        setAutomatic(true, true);
        const QString chosen = JavaTests::writeScript(m_fixture.data.path(QStringLiteral("chosen/java")), "exit 0\n");
        // Set globally and not on the instance, whose override stays off until the step chooses a
        // Java.
        global()->set(QStringLiteral("JavaPath"), chosen);
        if (metadataUp)
            serveMetadata({serveRuntime(javaName)});
        else
            takeMetadataDown();
        auto launch = m_fixture.runStep<AutoInstallJava>();
        QVERIFY2(launch->wasSuccessful(), qPrintable(launch->failReason()));
        const QStringList lines = consoleLines(*launch);
        if (metadataUp) {
            verifyChosen(*launch, runtimeJava());
            const QString note =
                QStringLiteral("This launch uses the Java at %1, not the one chosen in the settings (%2)").arg(runtimeJava(), chosen);
            // The note is the last line here, after those of the download, but the first line of
            // the second launch, which has nothing to download or check. Only its start is
            // compared, as the line goes on.
            QVERIFY2(lines.last().startsWith(note), qPrintable(lines.join(u'\n')));
            // The next launch keeps that choice, and says so again.
            global()->set(QStringLiteral("AutomaticJavaUpdate"), false);
            auto again = m_fixture.runStep<AutoInstallJava>();
            QVERIFY(again->wasSuccessful());
            QVERIFY2(consoleLines(*again).value(0).startsWith(note), qPrintable(consoleLines(*again).join(u'\n')));
        } else {
            QCOMPARE(lines.last(), QStringLiteral("Using the Java chosen in the settings: %1").arg(chosen));
            QVERIFY(lines.at(lines.size() - 2).startsWith(QStringLiteral("No Java could be set up automatically: ")));
            // The fallback does not write to the instance: its override stays off, and its
            // JavaPath reads through to the global value.
            QVERIFY(!m_fixture.settings()->get(QStringLiteral("OverrideJavaLocation")).toBool());
            QCOMPARE(m_fixture.settings()->get(QStringLiteral("JavaPath")).toString(), chosen);
        }
    }

    void unknownDownloadTypeFails()
    {
        setAutomatic(true, true);
        serveMetadata({serveRuntime(javaName, QStringLiteral("torrent"))});
        // The folder exists but holds no bin/java, so it does not count as a runtime and the step
        // goes on to the metadata. The failure then has to clear the folder away.
        QVERIFY(QDir().mkpath(runtimeFolder()));
        auto launch = m_fixture.runStep<AutoInstallJava>();
        QVERIFY(!launch->wasSuccessful());
        QCOMPARE(launch->failReason(), QStringLiteral("Could not determine Java download type!"));
        QVERIFY(!QFileInfo::exists(runtimeFolder()));
    }

    // A runtime name from the metadata never makes the step delete anything outside the runtimes' folder.
    void runtimeNamesStayInTheirFolder()
    {
        // A neighbour of the runtimes' folder: with that folder at java, the name ../precious
        // gives java/../precious, which is this one.
        const QString outside = m_fixture.data.path(QStringLiteral("precious"));
        QVERIFY(TestSupport::writeFile(outside + QStringLiteral("/keep")));
        const QString name = QStringLiteral("../precious");
        setAutomatic(true, true, {17}, name);
        // The unknown download type takes the step down the path on which the test above sees the
        // runtime's folder deleted, so a name that was simply joined on would cost the file here.
        serveMetadata({serveRuntime(name, QStringLiteral("torrent"))});
        auto launch = m_fixture.runStep<AutoInstallJava>();
        // How the launch ends is left open; what counts is that the file survives and no Java is
        // set.
        QVERIFY(launch->isFinished());
        QVERIFY(QFileInfo::exists(outside + QStringLiteral("/keep")));
        QVERIFY(m_fixture.settings()->get(QStringLiteral("JavaPath")).toString().isEmpty());
    }

    void installedListPicksTheMachinesJava()
    {
        const QStringList javas = JavaTests::realJavas();
        // Compares the part before the first dot: 17.0.8 gives 17, while a Java 8 that reports
        // 1.8.0 gives 1.
        const auto java17 = std::find_if(javas.cbegin(), javas.cend(), [](const QString& java) {
            return JavaTests::selfReport(java).value(QStringLiteral("java.version")).section(QLatin1Char('.'), 0, 0) == QLatin1String("17");
        });
        if (java17 == javas.cend())
            QSKIP("no Java 17 on this machine");
        // With downloads and updates off, the installed list is the source left to the step. Major
        // 17 alone is asked for, so that no other Java on the machine can be picked.
        setAutomatic(false, false, {17});
        JavaInstallList list(nullptr, false);
        m_java.list = &list;
        auto launch = m_fixture.runStep<AutoInstallJava>();
        // The list is a local variable, so the pointer is cleared before it goes. This comes ahead
        // of the checks because a failed QVERIFY returns at once.
        m_java.list = nullptr;
        QVERIFY2(launch->wasSuccessful(), qPrintable(launch->failReason()));
        const QString chosen = m_fixture.settings()->get(QStringLiteral("JavaPath")).toString();
        // The list may name the same Java through a link, so the resolved path is compared.
        QCOMPARE(QFileInfo(chosen).canonicalFilePath(), *java17);
        QCOMPARE(requests(), 0);
    }
};

QTEST_GUILESS_MAIN(AutoInstallJavaTest)
#include "AutoInstallJavaTest.moc"
