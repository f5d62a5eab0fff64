// The Technic installs as the instance list's staging runs them against a loopback server: the single
// archive through the download cache, and a Solder build's file list and mod archives; what the committed
// instance holds, the failures, the addresses refused, the aborts refused and the permission fix.

#include "../PackInstallHarness.h"
#include "TestHttpServer.h"
#include "modpacks/ExtractedPack.h"
#include "modpacks/technic/SingleZipPackInstallTask.h"
#include "modpacks/technic/SolderPackInstallTask.h"
#include "utils/Hashing.h"

#include <QCryptographicHash>
#include <QSignalSpy>
#include <QTest>

#include <sys/stat.h>

using ArchiveFixtures::makeFile;

namespace {

// Gives the checksum as 32 lower-case hex digits, the text form a build's file list carries.
QByteArray md5Of(const QByteArray& data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex();
}

// Makes one entry of a build's "mods" list. The url is always written, so a test for a missing one
// has to build its object by hand.
QJsonObject mod(const QString& name, const QString& url, const QString& md5)
{
    return QJsonObject{{"name", name}, {"version", "1.0"}, {"md5", md5}, {"url", url}};
}

}  // namespace

// Each install goes through the harness, which wraps the task in the staging step and runs it to
// its end; the tests then read the staging task's outcome, the committed instance's files and the
// requests the servers logged. The servers start once, in initTestCase, and so are already up when
// the data functions build addresses from them. The harness is prepared and the request log
// cleared before every test and data row, so counts refer to the current one.
class TechnicInstallTest : public QObject {
    Q_OBJECT

    PackInstallHarness m_harness;
    TestHttpServer m_server;
    // CurseForge, on a host of its own: its key must not reach the other hosts.
    TestHttpServer m_flame;

    QString url(const QString& path) const { return m_server.url(path).toString(); }
    // Makes a task for build 1.0.5 of mypack. The version passed here is the one recorded for the
    // pack; a build's answer may name another, and the tests use different numbers to tell which
    // one was used.
    std::unique_ptr<Technic::SolderPackInstallTask> solderTask(const QString& base = QStringLiteral("/api"),
                                                               const QString& minecraft = QStringLiteral("1.6.4"))
    {
        return std::make_unique<Technic::SolderPackInstallTask>(m_harness.network.network(), QUrl(url(base)), QStringLiteral("mypack"),
                                                                QStringLiteral("1.0.5"), minecraft);
    }
    // The path has to be what the task asks for: its base address, then /modpack/, the pack's name
    // and the build.
    void serveBuild(const QString& minecraft, const QJsonArray& mods, const QString& path = QStringLiteral("/api/modpack/mypack/1.0.5"))
    {
        m_server.serve(path, TestHttpServer::Reply::ok(QJsonDocument(QJsonObject{{"minecraft", minecraft}, {"mods", mods}}).toJson()));
    }
    // Lists the paths on the pack server whose requests carried the CurseForge key header. A
    // correct install gives an empty list.
    QStringList keyCarriers() const
    {
        QStringList carriers;
        for (const TestHttpServer::Received& request : m_server.received()) {
            if (request.hasHeader("x-api-key"))
                carriers.append(request.url.path());
        }
        return carriers;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        QVERIFY(m_flame.start(QStringLiteral("127.0.0.2")));
        // A key has to be set for keyCarriers to prove anything: without one there would be
        // nothing to leak.
        m_harness.network.flameKey = QStringLiteral("secret-key");
        m_harness.network.addresses.flameApiBaseUrl = m_flame.url(QStringLiteral("/v1")).toString();
        m_harness.network.retryLimit = 0;
    }
    void init()
    {
        QVERIFY(m_harness.prepare());
        // received().first() and the hit counts would otherwise include requests from earlier
        // tests.
        m_server.clearReceived();
    }

    void singleArchiveBecomesAnInstance()
    {
        // The jar is a zip inside the pack's zip. Its version.json names 1.12.2 while the task is
        // given 1.6.4, so the components show that the file wins.
        const QByteArray jar = zipOf({makeFile(
            "version.json", R"({"inheritsFrom": "1.12.2", "libraries": [{"name": "net.minecraftforge:forge:1.12.2-14.23.5.2860"}]})")});
        ArchiveFixtures::Entry locked = ArchiveFixtures::makeFolder("locked/");
        // Without the execute bit the owner could not enter this folder, and without the write bit
        // the file below could not be changed. The install has to add both.
        locked.permissions = 0600;
        ArchiveFixtures::Entry readOnly = makeFile("config/ro.cfg", "x");
        readOnly.permissions = 0444;
        m_server.serve("/files/pack.zip", TestHttpServer::Reply::ok(zipOf({makeFile("bin/modpack.jar", jar), locked, readOnly})));
        auto task = std::make_unique<Technic::SingleZipPackInstallTask>(QUrl(url("/files/pack.zip")), QStringLiteral("1.6.4"));
        // The spy has to exist before the task is handed over, or the first status would be
        // missed. It stays connected to the task object after the move, when the local pointer is
        // empty.
        QSignalSpy statuses(task.get(), &Task::status);
        auto* done = m_harness.run(std::move(task));
        // A result from run means the task finished, not that it succeeded; the failure tests get
        // one too. Success is checked separately.
        QVERIFY(done);
        QVERIFY2(m_harness.staging().wasSuccessful(), qPrintable(m_harness.staging().failReason()));
        QCOMPARE(statuses.first().first().toString(), QStringLiteral("Downloading modpack:\n") + url("/files/pack.zip"));
        QCOMPARE(m_harness.components(), (QStringList{"net.minecraft 1.12.2", "net.minecraftforge 14.23.5.2860"}));
        QVERIFY(QFileInfo::exists(m_harness.instancePath("minecraft/bin/modpack.jar")));
        QVERIFY(QFileInfo(m_harness.instancePath("minecraft/locked")).permissions().testFlag(QFile::ExeOwner));
        QVERIFY(QFileInfo(m_harness.instancePath("minecraft/config/ro.cfg")).permissions().testFlag(QFile::WriteOwner));
        // The cache entry is the host and the path, which cleans to the file below the base.
        QVERIFY(QFileInfo::exists(m_harness.data().path("cache/127.0.0.1/files/pack.zip")));
        QCOMPARE(m_server.hits("/files/pack.zip"), 1);
        QCOMPARE(keyCarriers(), QStringList());
    }

    void archiveWithoutFilesGivesAPlainInstance()
    {
        // The archive holds just a folder, so nothing in it names a game version and the task's
        // own 1.6.4 is used.
        m_server.serve("/files/empty.zip", TestHttpServer::Reply::ok(zipOf({ArchiveFixtures::makeFolder("docs/")})));
        QVERIFY(m_harness.run(std::make_unique<Technic::SingleZipPackInstallTask>(QUrl(url("/files/empty.zip")), QStringLiteral("1.6.4"))));
        QVERIFY2(m_harness.staging().wasSuccessful(), qPrintable(m_harness.staging().failReason()));
        QCOMPARE(m_harness.components(), QStringList{"net.minecraft 1.6.4"});
    }

    // The reason column is the start of the expected message, since the text after it can depend
    // on the archive code.
    void singleArchiveFailures_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("reason");
        QTest::newRow("local file") << "file:///etc/hostname"
                                    << "Invalid URL: file:///etc/hostname";
        QTest::newRow("corrupt archive") << url("/files/corrupt.zip") << "Failed to extract modpack: ";
        QTest::newRow("missing") << url("/files/missing.zip") << "";
    }
    void singleArchiveFailures()
    {
        QFETCH(QString, address);
        QFETCH(QString, reason);
        // The data starts with a zip signature but has no entries behind it, so the download
        // succeeds and the extraction is what fails.
        m_server.serve("/files/corrupt.zip", TestHttpServer::Reply::ok("PK\x03\x04 broken"));
        QVERIFY(m_harness.run(std::make_unique<Technic::SingleZipPackInstallTask>(QUrl(address), QStringLiteral("1.6.4"))));
        QVERIFY(!m_harness.staging().wasSuccessful());
        QVERIFY2(m_harness.staging().failReason().startsWith(reason), qPrintable(m_harness.staging().failReason()));
        // A failed install must not leave a half-made instance in the list.
        QCOMPARE(m_harness.instanceIds(), QStringList());
    }

    // The current value is halved and the total kept, which leaves the second half of the bar for
    // the work after the download.
    void downloadFillsHalfTheBar()
    {
        Technic::SingleZipPackInstallTask single(QUrl(url("/files/pack.zip")), QString());
        // The task is never started, so it can do without a network.
        Technic::SolderPackInstallTask solder(nullptr, QUrl(url("/api")), "p", "1", QString());
        for (Task* task : QList<Task*>{&single, &solder}) {
            QSignalSpy progress(task, &Task::progress);
            // The slot is called by name, so a renamed slot or changed argument types show up as a
            // failed call here and not as a compile error.
            QVERIFY(QMetaObject::invokeMethod(task, "downloadProgressChanged", Q_ARG(qint64, 700), Q_ARG(qint64, 1000)));
            QVERIFY(QMetaObject::invokeMethod(task, "downloadProgressChanged", Q_ARG(qint64, 1), Q_ARG(qint64, 3)));
            QCOMPARE(progress.at(0), (QList<QVariant>{qint64(350), qint64(1000)}));
            // The halving is in whole numbers: 1 of 3 becomes 0 of 3, while 700 of 1000 becomes
            // 350 of 1000.
            QCOMPARE(progress.at(1), (QList<QVariant>{qint64(0), qint64(3)}));
        }
    }

    // Both kinds of task are asked to abort twice: straight after the start, and from inside the
    // status signal that announces the extraction. A refused abort must have no effect, so the
    // install still has to succeed.
    void abortIsRefusedBeforeTheFirstProgressAndWhileExtracting()
    {
        // The late answer keeps the download open while the first abort is tried.
        m_server.serve("/files/slow.zip", TestHttpServer::Reply::late(zipOf({makeFile("a.txt", "a")}), 300));
        serveBuild("1.6.4", {mod("a", url("/files/a.zip"), "")});
        m_server.serve("/files/a.zip", TestHttpServer::Reply::late(zipOf({makeFile("a.txt", "a")}), 300));
        std::unique_ptr<InstanceTask> tasks[] = {
            std::make_unique<Technic::SingleZipPackInstallTask>(QUrl(url("/files/slow.zip")), QStringLiteral("1.6.4")), solderTask()};
        for (auto& task : tasks) {
            // init prepared the harness once for the whole test, but two installs run here.
            QVERIFY(m_harness.prepare());
            // The plain pointer stays usable after the task is moved into the staging task, which
            // then owns it.
            Task* raw = task.get();
            QList<bool> answers;
            // The connection is direct, so abort is called while the task is still emitting the
            // status, before it goes on.
            connect(raw, &Task::status, raw, [raw, &answers](const QString& status) {
                if (status.startsWith(QStringLiteral("Extracting")))
                    answers.append(raw->abort());
            });
            Task* staging = m_harness.wrap(std::move(task));
            // wait needs a signal emitted after it is called; the installs cannot finish inside
            // start because their answers arrive through the event loop.
            QSignalSpy finished(staging, &Task::finished);
            staging->start();
            answers.append(raw->abort());
            QVERIFY(finished.wait(10000));
            // Comparing the whole list also checks that an extraction status was sent exactly
            // once.
            QCOMPARE(answers, (QList<bool>{false, false}));
            QVERIFY2(staging->wasSuccessful(), qPrintable(staging->failReason()));
        }
    }

    void solderBuildBecomesAnInstance()
    {
        // Both archives hold config/a.cfg with different text, so the file that remains shows the
        // order of extraction: the later mod in the build's list wins.
        const QByteArray first = zipOf({makeFile("config/a.cfg", "first"), makeFile("mods/a.jar", "A")});
        const QByteArray second = zipOf({makeFile("config/a.cfg", "second"), makeFile("mods/b.jar", "B")});
        m_server.serve("/files/first.zip", TestHttpServer::Reply::ok(first));
        m_server.serve("/files/second.zip", TestHttpServer::Reply::ok(second));
        // The first checksum is in upper case and the second in lower case; both have to match.
        serveBuild("1.7.10", {mod("first", url("/files/first.zip"), QString::fromLatin1(md5Of(first)).toUpper()),
                              mod("second", url("/files/second.zip"), QString::fromLatin1(md5Of(second)))});
        QVERIFY(m_harness.run(solderTask()));
        QVERIFY2(m_harness.staging().wasSuccessful(), qPrintable(m_harness.staging().failReason()));
        // The build's file list is fetched a single time for the whole install.
        QCOMPARE(m_server.hits("/api/modpack/mypack/1.0.5"), 1);
        QCOMPARE(TestSupport::readFile(m_harness.instancePath("minecraft/config/a.cfg")), QByteArray("second"));
        QVERIFY(QFileInfo::exists(m_harness.instancePath("minecraft/mods/a.jar")));
        QVERIFY(QFileInfo::exists(m_harness.instancePath("minecraft/mods/b.jar")));
        // No pack files: the build's game version.
        QCOMPARE(m_harness.components(), QStringList{"net.minecraft 1.7.10"});
        QCOMPARE(keyCarriers(), QStringList());
    }

    void solderGameVersion_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("expected");
        // The task is made with 1.6.4, so 1.7.10 in the result can only have come from the answer.
        QTest::newRow("answer's") << "1.7.10"
                                  << "net.minecraft 1.7.10";
        QTest::newRow("empty keeps the record's") << ""
                                                  << "net.minecraft 1.6.4";
    }
    void solderGameVersion()
    {
        QFETCH(QString, answer);
        QFETCH(QString, expected);
        // An empty build still runs the processor.
        serveBuild(answer, {});
        QVERIFY(m_harness.run(solderTask()));
        QVERIFY2(m_harness.staging().wasSuccessful(), qPrintable(m_harness.staging().failReason()));
        QCOMPARE(m_harness.components(), QStringList{expected});
    }

    // The slash of the base is not merged with the one the task adds: /api/ gives
    // /api//modpack/mypack/1.0.5, and that is the path the server has to offer.
    void solderAddressWithTrailingSlash()
    {
        serveBuild("1.6.4", {}, "/api//modpack/mypack/1.0.5");
        QVERIFY(m_harness.run(solderTask("/api/")));
        QVERIFY2(m_harness.staging().wasSuccessful(), qPrintable(m_harness.staging().failReason()));
        QCOMPARE(m_server.received().first().url.path(), QStringLiteral("/api//modpack/mypack/1.0.5"));
    }

    void solderFailures_data()
    {
        QTest::addColumn<QJsonArray>("mods");
        QTest::addColumn<QString>("reason");
        const QByteArray archive = zipOf({makeFile("a.txt", "a")});
        QTest::newRow("wrong md5") << QJsonArray{mod("a", url("/files/a.zip"), QString(32, QLatin1Char('0')))} << "Checksum mismatch";
        QTest::newRow("no url") << QJsonArray{QJsonObject{{"name", "a"}, {"md5", ""}}}
                                << "Could not understand pack manifest:\n'url' is missing from its parent object";
        // The good mod comes first on purpose: the bad address behind it has to stop the install
        // before the good one is fetched.
        QTest::newRow("local file") << QJsonArray{mod("a", url("/files/a.zip"), ""), mod("b", "file:///etc/hostname", "")}
                                    << "Invalid URL: file:///etc/hostname";
        QTest::newRow("corrupt archive") << QJsonArray{mod("c", url("/files/corrupt.zip"), "")} << "Failed to extract modpack: ";
    }
    void solderFailures()
    {
        QFETCH(QJsonArray, mods);
        QFETCH(QString, reason);
        m_server.serve("/files/a.zip", TestHttpServer::Reply::ok(zipOf({makeFile("a.txt", "a")})));
        m_server.serve("/files/corrupt.zip", TestHttpServer::Reply::ok("PK\x03\x04 broken"));
        serveBuild("1.6.4", mods);
        QVERIFY(m_harness.run(solderTask()));
        QVERIFY(!m_harness.staging().wasSuccessful());
        // The reason is searched for anywhere in the message, not just at its start as for the
        // single archive.
        QVERIFY2(m_harness.staging().failReason().contains(reason), qPrintable(m_harness.staging().failReason()));
        if (reason.startsWith(QStringLiteral("Invalid URL")))
            QCOMPARE(m_server.hits("/files/a.zip"), 0);
        QCOMPARE(m_harness.instanceIds(), QStringList());
    }

    void solderWithoutTemporaryFolderFails()
    {
        // A folder that exists and takes no new entries, whatever rights the test runs with.
        const QByteArray previous = qgetenv("TMPDIR");
        // The variable is changed just while the task is constructed, because that is when it
        // makes its temporary folder. It is put back before the harness runs, so other temporary
        // files are not affected.
        qputenv("TMPDIR", "/proc");
        auto task = solderTask();
        qputenv("TMPDIR", previous);
        serveBuild("1.6.4", {mod("a", url("/files/a.zip"), "")});
        QVERIFY(m_harness.run(std::move(task)));
        // The constructor cannot report the failure, so it comes out as the reason when the task
        // is run.
        QCOMPARE(m_harness.staging().failReason(), QStringLiteral("Failed to create temporary folder"));
        // The check comes before any request, even the one for the build's file list.
        QCOMPARE(m_server.received().size(), 0);
        QVERIFY(!QFileInfo::exists(m_harness.data().path("0")));
    }

    // Changing permissions through a link would alter a file outside the instance. The link's
    // target is made read-only for its owner, and must still be 0400 after the fix has walked the
    // folder holding the link.
    void permissionFixLeavesLinksAlone()
    {
        QTemporaryDir outside;
        const QString target = QDir(outside.path()).filePath("outside.txt");
        QVERIFY(TestSupport::writeFile(target, "x"));
        QVERIFY(QFile::setPermissions(target, QFile::ReadOwner));
        QTemporaryDir staging;
        const QDir root(staging.path());
        QVERIFY(root.mkpath("minecraft/closed"));
        QVERIFY(QFile::link(target, root.filePath("minecraft/link.txt")));
        // Read and write without execute is the state the fix has to repair, which shows that the
        // walk did reach this folder.
        QVERIFY(QFile::setPermissions(root.filePath("minecraft/closed"), QFile::ReadOwner | QFile::WriteOwner));
        // The task is not started; it just receives the warnings of the permission fix.
        Technic::SingleZipPackInstallTask task{QUrl(), QString()};
        ExtractedPack::fixPermissions(task, staging.path());
        // The word struct is needed because stat is also the name of a function.
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(target).constData(), &info), 0);
        // The mask drops the file type bits and leaves the permissions.
        QCOMPARE(info.st_mode & 0777, mode_t(0400));
        QVERIFY(QFileInfo(root.filePath("minecraft/closed")).permissions().testFlag(QFile::ExeOwner));
        // Skipping a link is normal and gives no warning.
        QCOMPARE(task.warnings(), QStringList());
    }
};

QTEST_MAIN(TechnicInstallTest)
#include "TechnicInstallTest.moc"
