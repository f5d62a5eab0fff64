// The FTB pack install against a loopback FTB API and a CurseForge on a host of its own: the manifest
// fetch, the file classes, the resolution, the blocked files and their warnings, the components and the
// managed-pack data, one download at a time checked by SHA-1, and what is refused.

#include "../FlameFixtures.h"
#include "../FtbFixtures.h"
#include "../PackInstallHarness.h"
#include "modpacks/BlockedMod.h"
#include "modpacks/ftb/PackInstallTask.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QSignalSpy>
#include <QTest>

using FlameFixtures::served;
using FlameFixtures::sha1Of;

namespace {

// Installs FTB packs from a manifest served on loopback, with CurseForge played by a second server
// on another address, so the requests each host gets can be checked apart. A test describes its
// files as File values; serveManifest() turns them into manifest entries and sets up their
// downloads, and install() runs the task and starts the clock for the arrival times. Targets,
// published CurseForge files and the dialog's answer are shared fixture state and have to be set
// before the run. init() resets the targets, the answer and the request logs.
struct File {
    QString name;
    QByteArray content;
    QString url;
    QString path = QStringLiteral("mods/");
    bool serveronly = false;
    int project = 0;
    int fileId = 0;
    // The file's own digest unless set.
    QString sha1;
};

// Address and CurseForge ids are written just when set, so a File with neither becomes an entry
// that offers no way to download it, which the "no way to download" row relies on.
QJsonObject fileObject(const File& file, int id)
{
    QJsonObject extra{{"serveronly", file.serveronly}};
    if (!file.url.isEmpty())
        extra.insert("url", file.url);
    if (file.project || file.fileId)
        extra.insert("curseforge", QJsonObject{{"project", file.project}, {"file", file.fileId}});
    // The test is for a null string, not an empty one: a File that leaves sha1 alone gets the
    // digest of its content, while any text put there, such as forty zeros, goes into the manifest
    // as it is.
    return FtbFixtures::file(id, file.path, file.name, file.sha1.isNull() ? sha1Of(file.content) : file.sha1, extra);
}

using FtbFixtures::target;

// The tests ask for the version by its name, "1.0", while the manifest request carries the ids, 42
// for the pack and 100 for the version.
FTB::Modpack pack()
{
    return FtbFixtures::pack(42, QStringLiteral("FTB Pack"), 100, QStringLiteral("1.0"));
}

}  // namespace

class FtbPackInstallTaskTest : public QObject {
    Q_OBJECT

    PackInstallHarness m_harness;
    TestHttpServer m_server;
    // CurseForge and its files, on 127.0.0.2.
    FlameFixtures::Service m_flame;
    // Copied into the manifest when serveManifest() runs, so a test that wants other targets has
    // to assign them before that call.
    QJsonArray m_targets;
    // Taken by the reply handler while it appends to m_fileArrivals. The tests read that list
    // after the run has ended.
    QMutex m_mutex;
    QList<qint64> m_fileArrivals;
    // Started just before the task runs. The arrival times count from there, and only the
    // differences between them matter.
    QElapsedTimer m_clock;

    QString url(const QString& path) const { return m_server.url(path).toString(); }
    // Publishes the manifest and a handler for each file that lives on the FTB server. Ids are
    // positions counted from one, so the first file gets id 1.
    void serveManifest(const QList<File>& files)
    {
        QJsonArray list;
        for (qsizetype i = 0; i < files.size(); ++i) {
            list.append(fileObject(files.at(i), int(i) + 1));
            if (files.at(i).url.startsWith(url("/files/"))) {
                // Copied so that the handler can own it: the handler runs during the install, when
                // the caller's temporary list may be gone.
                const QByteArray content = files.at(i).content;
                m_server.serve(QUrl(files.at(i).url).path(), [this, content](const TestHttpServer::Received&) {
                    QMutexLocker lock(&m_mutex);
                    m_fileArrivals.append(m_clock.elapsed());
                    // The reply is held back for 150 ms. A task that asked for two files at once
                    // would show up as two arrivals close together.
                    return TestHttpServer::Reply::late(content, 150);
                });
            }
        }
        m_server.serve("/v1/modpacks/public/modpack/42/100",
                       TestHttpServer::Reply::ok(FtbFixtures::manifest(100, 42, QStringLiteral("1.0"), m_targets, list)));
    }
    // Gives back the harness's task pointer, which is also set when the install failed, so the
    // outcome has to be read from staging().
    Task* install(const QString& version = QStringLiteral("1.0"))
    {
        m_clock.start();
        return m_harness.run(std::make_unique<FTB::PackInstallTask>(pack(), version, nullptr));
    }
    // Lists paths in order of arrival at the FTB server alone. Requests to CurseForge go to
    // m_flame and do not appear here.
    QStringList ftbRequests() const
    {
        QStringList paths;
        for (const TestHttpServer::Received& request : m_server.received())
            paths.append(request.url.path());
        return paths;
    }
    QString game(const QString& relative) const { return m_harness.instancePath(QStringLiteral(".minecraft/") + relative); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        QVERIFY(m_flame.server().start(QStringLiteral("127.0.0.2")));
        // This assignment replaces the whole set of addresses, so the FTB address has to be set
        // after it or it would be lost.
        m_harness.network.addresses = m_flame.addresses();
        m_harness.network.addresses.ftbApiBaseUrl = url("/v1/modpacks/public");
        m_harness.network.flameKey = QStringLiteral("secret-key");
        // Without retries a failing download ends the run at once, and the exact request lists
        // hold no repeats.
        m_harness.network.retryLimit = 0;
    }
    void init()
    {
        QVERIFY(m_harness.prepare());
        m_harness.global()->registerSetting(QStringLiteral("FallbackMRBlockedMods"), false);
        // An answer from an earlier test may hold a reference to that test's local variables, as
        // in blockedFilesAreFetchedByHand(), so it must not outlive the test.
        m_harness.environment().blockedModsAnswer = {};
        m_harness.environment().asked.clear();
        // Two Minecraft targets are listed. The instance gets 1.20.1, the one that comes first,
        // and not 1.19.
        m_targets = {target("game", "minecraft", "1.20.1"), target("game", "minecraft", "1.19"), target("modloader", "forge", "47.2.0")};
        m_server.clearReceived();
        m_flame.server().clearReceived();
        m_fileArrivals.clear();
    }

    void packBecomesAnInstance()
    {
        const QByteArray resolvedContent = "resolved";
        m_flame.publish({served(10, 100, "c.jar", resolvedContent)});
        // Has neither an address nor CurseForge ids, which would fail the install for an ordinary
        // file. Being server-only, it is left out without a complaint.
        File serverOnly{"server.jar", "S", QString(), "mods/", true};
        File direct{"a.jar", "A", url("/files/a.jar"), "mods/"};
        File config{"b.cfg", "B", url("/files/b.cfg"), "config/"};
        // Carries ids instead of an address, so the task has to ask CurseForge about project 10,
        // file 100, to get the content.
        File curseforge{"c.jar", resolvedContent, QString(), "mods/", false, 10, 100};
        serveManifest({serverOnly, direct, config, curseforge});
        QVERIFY(install());
        QVERIFY2(m_harness.staging().wasSuccessful(), qPrintable(m_harness.staging().failReason()));
        // The manifest comes first, then the files in manifest order. c.jar is missing from this
        // list because it came from the other host.
        QCOMPARE(ftbRequests(), (QStringList{"/v1/modpacks/public/modpack/42/100", "/files/a.jar", "/files/b.cfg"}));
        QCOMPARE(TestSupport::readFile(game("mods/a.jar")), QByteArray("A"));
        QCOMPARE(TestSupport::readFile(game("config/b.cfg")), QByteArray("B"));
        QCOMPARE(TestSupport::readFile(game("mods/c.jar")), resolvedContent);
        QVERIFY(!QFileInfo::exists(game("mods/server.jar")));
        QCOMPARE(m_harness.components(), (QStringList{"net.minecraft 1.20.1", "net.minecraftforge 47.2.0"}));
        QCOMPARE(m_harness.setting("ManagedPack").toBool(), true);
        QCOMPARE(m_harness.setting("ManagedPackType").toString(), QStringLiteral("ftb"));
        QCOMPARE(m_harness.setting("ManagedPackID").toString(), QStringLiteral("42"));
        QCOMPARE(m_harness.setting("ManagedPackName").toString(), QStringLiteral("FTB Pack"));
        QCOMPARE(m_harness.setting("ManagedPackVersionID").toString(), QStringLiteral("100"));
        QCOMPARE(m_harness.setting("ManagedPackVersionName").toString(), QStringLiteral("1.0"));
        // One download at a time: each file is asked for only after the one before has come.
        QCOMPARE(m_fileArrivals.size(), 2);
        // The second request can arrive only after the first reply, which takes 150 ms. The limit
        // of 140 leaves 10 ms for timer inaccuracy.
        QVERIFY2(m_fileArrivals.at(1) - m_fileArrivals.at(0) >= 140,
                 qPrintable(QString::number(m_fileArrivals.at(1) - m_fileArrivals.at(0))));
        // The CurseForge key stays with CurseForge.
        for (const TestHttpServer::Received& request : m_server.received())
            QVERIFY(!request.hasHeader("x-api-key"));
        // Shows that a key was really in use during this run. Without this check the loop above
        // would also pass if no key were sent at all.
        QVERIFY(m_flame.server().received("/v1/mods/files").first().hasHeader("x-api-key"));
        QCOMPARE(m_harness.staging().warnings(), QStringList());
    }

    // The requests column tells how far the task got before it gave up: nothing, the manifest
    // alone, or the manifest and a file.
    void failures_data()
    {
        QTest::addColumn<QList<File>>("files");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QStringList>("requests");
        const QString manifest = QStringLiteral("/v1/modpacks/public/modpack/42/100");
        // The version name is looked up in the pack record, so a wrong one fails before a single
        // request is sent.
        QTest::newRow("unknown version") << QList<File>() << "9.9"
                                         << "Failed to find pack version 9.9" << QStringList();
        QTest::newRow("no way to download") << QList<File>{File{"x.jar", "X"}} << "1.0"
                                            << "Invalid manifest: There's no information available to download the file 'x.jar'!"
                                            << QStringList{manifest};
        // The digest is set to forty zeros, which "A" does not have. The file is fetched first,
        // since the mismatch can only be seen in the content.
        QTest::newRow("wrong sha1") << QList<File>{File{"a.jar", "A", url("/files/a.jar"), "mods/", false, 0, 0, QString(40, '0')}} << "1.0"
                                    << "Checksum mismatch" << QStringList{manifest, "/files/a.jar"};
        // a.jar comes first and is fine, yet it is not requested: the bad address of the second
        // file stops the install before any download begins.
        QTest::newRow("not a web address") << QList<File>{File{"a.jar", "A", url("/files/a.jar")}, File{"x.jar", "X", "ftp://h/x.jar"}}
                                           << "1.0"
                                           << "Invalid URL: ftp://h/x.jar" << QStringList{manifest};
        // Folder and name are judged together, so the reason shows the joined path ../../a.jar,
        // and the file itself is never asked for.
        QTest::newRow("climbing path") << QList<File>{File{"a.jar", "A", url("/files/a.jar"), "../../"}} << "1.0"
                                       << "Blocked path traversal in ../../a.jar" << QStringList{manifest};
    }
    void failures()
    {
        QFETCH(QList<File>, files);
        QFETCH(QString, version);
        QFETCH(QString, reason);
        QFETCH(QStringList, requests);
        serveManifest(files);
        QVERIFY(install(version));
        // Only the beginning is compared, so a reason may carry further detail after the expected
        // text.
        QVERIFY2(m_harness.staging().failReason().startsWith(reason), qPrintable(m_harness.staging().failReason()));
        QCOMPARE(ftbRequests(), requests);
        QCOMPARE(m_harness.instanceIds(), QStringList());
    }

    void unreadableManifestFails()
    {
        // The reply is valid JSON but an array, so it gets past the parser and fails on the shape
        // of the manifest.
        m_server.serve("/v1/modpacks/public/modpack/42/100", TestHttpServer::Reply::ok("[]"));
        QVERIFY(install());
        QCOMPARE(m_harness.staging().failReason(),
                 QStringLiteral("Could not understand pack manifest:\nFTB pack manifest is not an object"));
    }

    // Names are joined to the folder "mods/" before they are judged, and the reason shows the
    // joined path. With ".." the two cancel out to ".", and "../x.jar" becomes x.jar, which is
    // refused even though it would still lie inside the game folder, because it has left "mods/".
    void fileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        QTest::newRow("empty") << ""
                               << "Blocked path traversal in mods/";
        QTest::newRow("dot") << "."
                             << "Blocked path traversal in mods";
        QTest::newRow("dot dot") << ".."
                                 << "Blocked path traversal in .";
        QTest::newRow("climbing") << "../x.jar"
                                  << "Blocked path traversal in x.jar";
        QTest::newRow("normal") << "a.jar"
                                << "";
    }
    void fileNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        // The address stays the same in all rows, so the name is the one thing that can change the
        // outcome.
        serveManifest({File{name, "A", url("/files/a.jar"), "mods/"}});
        QVERIFY(install());
        // The "normal" row expects an empty reason, so this one comparison covers success as well.
        QCOMPARE(m_harness.staging().failReason(), reason);
        if (reason.isEmpty())
            QCOMPARE(TestSupport::readFile(game("mods/a.jar")), QByteArray("A"));
    }

    // Loader names are matched with their case: "forge" gives a component in
    // packBecomesAnInstance(), "Forge" does not. The install still succeeds, with a warning and
    // Minecraft as the one component.
    void capitalisedLoaderIsUnknown()
    {
        m_targets = {target("game", "minecraft", "1.20.1"), target("modloader", "Forge", "47.2.0")};
        serveManifest({});
        QVERIFY(install());
        QVERIFY(m_harness.staging().wasSuccessful());
        QCOMPARE(m_harness.staging().warnings(), QStringList{"Unknown loader: Forge"});
        QCOMPARE(m_harness.components(), QStringList{"net.minecraft 1.20.1"});
    }

    void blockedFilesAreFetchedByHand()
    {
        // Both files are wrapped as blocked, so they cannot be downloaded by the task and end up
        // in the dialog for the user.
        m_flame.publish(
            {FlameFixtures::blocked(served(10, 100, "found.jar", "F")), FlameFixtures::blocked(served(20, 200, "lost.jar", "L"))});
        serveManifest(
            {File{"found.jar", "F", QString(), "mods/", false, 10, 100}, File{"lost.jar", "L", QString(), "mods/", false, 20, 200}});
        QTemporaryDir downloads;
        const QString supplied = QDir(downloads.path()).filePath("found.jar");
        QVERIFY(TestSupport::writeFile(supplied, "F"));
        QList<BlockedMod> seen;
        // Plays the user in the dialog: the first file is matched to the supplied copy, the second
        // is left unmatched, and true lets the install go on. The list is kept in "seen" for the
        // checks below.
        m_harness.environment().blockedModsAnswer = [&seen, supplied](QList<BlockedMod>& mods) {
            seen = mods;
            mods[0].matched = true;
            mods[0].localPath = supplied;
            return true;
        };
        QStringList statuses;
        // Put together by hand instead of through install(), because the status signal has to be
        // connected before the task runs.
        auto task = std::make_unique<FTB::PackInstallTask>(pack(), QStringLiteral("1.0"), nullptr);
        connect(task.get(), &Task::status, this, [&statuses](const QString& status) { statuses.append(status); });
        m_clock.start();
        QVERIFY(m_harness.run(std::move(task)));
        QVERIFY2(m_harness.staging().wasSuccessful(), qPrintable(m_harness.staging().failReason()));
        // A single entry means that both files were shown in one dialog, not one each.
        QCOMPARE(m_harness.environment().asked, QStringList{"blocked|Blocked files found|sha1"});
        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen.at(0).websiteUrl, QStringLiteral("https://www.curseforge.com/minecraft/project-10/download/100"));
        QCOMPARE(seen.at(0).hash, sha1Of("F"));
        QCOMPARE(TestSupport::readFile(game("mods/found.jar")), QByteArray("F"));
        // The user's download is copied, not moved, so it must still be there afterwards.
        QVERIFY(QFileInfo::exists(supplied));
        // The total of 2 counts both blocked files, though just one of them was matched.
        QVERIFY(statuses.contains(QStringLiteral("Copying Blocked Mods (0 out of 2 are done)")));
        // A file left unmatched does not fail the install. It gets a warning with its download
        // page and target folder, and a last line gives the tally, here 1 of 2.
        QCOMPARE(
            m_harness.staging().warnings(),
            (QStringList{"Missing file lost.jar: download it from https://www.curseforge.com/minecraft/project-20/download/200 and put "
                         "it into .minecraft/mods",
                         "1 of 2 pack files are missing from the instance."}));
    }

    // The user matched the file, but the path leads nowhere. The install still succeeds, and the
    // file is counted as missing next to the copy warning, giving 1 of 1.
    void failedCopyIsReported()
    {
        m_flame.publish({FlameFixtures::blocked(served(10, 100, "found.jar", "F"))});
        serveManifest({File{"found.jar", "F", QString(), "mods/", false, 10, 100}});
        m_harness.environment().blockedModsAnswer = [](QList<BlockedMod>& mods) {
            mods[0].matched = true;
            mods[0].localPath = QStringLiteral("/nonexistent/found.jar");
            return true;
        };
        QVERIFY(install());
        QVERIFY(m_harness.staging().wasSuccessful());
        QCOMPARE(m_harness.staging().warnings(), (QStringList{"Could not copy /nonexistent/found.jar to .minecraft/mods/found.jar",
                                                              "1 of 1 pack files are missing from the instance."}));
    }

    // init() cleared the answer, so nobody confirms the dialog, and the task has to end as aborted
    // without leaving an instance.
    void cancelledDialogAborts()
    {
        m_flame.publish({FlameFixtures::blocked(served(10, 100, "found.jar", "F"))});
        serveManifest({File{"found.jar", "F", QString(), "mods/", false, 10, 100}});
        // wrap() hands out the task before it runs, so the spy is in place in time. install()
        // would return only after the signal had passed.
        QSignalSpy aborted(m_harness.wrap(std::make_unique<FTB::PackInstallTask>(pack(), QStringLiteral("1.0"), nullptr)), &Task::aborted);
        QVERIFY(TestSupport::runToEnd(m_harness.staging()));
        QCOMPARE(aborted.size(), 1);
        QCOMPARE(m_harness.instanceIds(), QStringList());
    }
};

QTEST_MAIN(FtbPackInstallTaskTest)
#include "FtbPackInstallTaskTest.moc"
