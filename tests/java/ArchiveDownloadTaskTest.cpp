/*
 * Installs Java from archives served by a local HTTP server and checks what reaches the target
 * folder and the download cache. A typical test builds an archive, serves its bytes at a path, and
 * hands that address to a task that unpacks into root(). The target and the cache both lie in a
 * temporary folder that init() makes anew, so results of one test cannot reach the next. The
 * environment holds a plain pointer to the cache, so init() must set it before a task starts and
 * cleanup() must take it back before the cache dies.
 */
#include "java/ArchiveDownloadTask.h"

#include "ArchiveFixtures.h"
#include "FileFixtures.h"
#include "JavaTestSupport.h"
#include "TaskFixtures.h"
#include "TestHttpServer.h"
#include "TestNetEnvironment.h"
#include "net/HttpMetaCache.h"

#include <QCryptographicHash>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using ArchiveFixtures::Format;
using Reply = TestHttpServer::Reply;

namespace {

QString sha256(const QByteArray& data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
}

// The prefix must end in a slash because the names are simply joined: "jdk/" gives "jdk/bin/java",
// while "jdk" would give "jdkbin/java". Later checks rely on the 50000 bytes of lib/modules and on
// the text of release.
QList<ArchiveFixtures::Entry> runtimeEntries(const QByteArray& top)
{
    auto java = ArchiveFixtures::makeFile(top + "bin/java", "#!/bin/sh\n");
    // The mode travels inside the archive, so the executable check after an install shows that
    // unpacking restored it.
    java.permissions = 0755;
    return {ArchiveFixtures::makeFolder(top), ArchiveFixtures::makeFolder(top + "bin/"), java,
            ArchiveFixtures::makeFile(top + "lib/modules", ArchiveFixtures::noise(50000)),
            ArchiveFixtures::makeFile(top + "release", "JAVA_VERSION=17")};
}

}  // namespace

// Lets a Format be stored in a QVariant, which the test data columns and QFETCH need.
Q_DECLARE_METATYPE(Format)

class ArchiveDownloadTaskTest : public QObject {
    Q_OBJECT

    TestHttpServer m_server;
    TestNetEnvironment m_environment;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<HttpMetaCache> m_cache;
    ArchiveFixtures::ArchiveFolder m_archives;

    // Two levels below the temporary folder, and init() creates neither level. That depth decides
    // where the "../.." entries further down would land.
    QString root() const { return m_dir->filePath("java/jdk-17"); }
    QString cacheFolder() const { return m_dir->filePath("cache/java"); }

    // Serves the archive's bytes at the path; its address.
    QUrl serve(const QString& path, const QByteArray& body)
    {
        m_server.serve(path, Reply::ok(body));
        return m_server.url(path);
    }

    // The returned task has already run, so callers can read its outcome at once. Leaving out type
    // and hash installs without a stated digest.
    shared_qobject_ptr<Java::ArchiveDownloadTask> install(const QUrl& url, const QString& type = QString(), const QString& hash = QString())
    {
        return JavaTests::install<Java::ArchiveDownloadTask>(url, root(), type, hash);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_server.start()); }

    // Qt Test calls this before each data row as well, so the zip row does not find what the
    // tar.gz row installed.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_cache = std::make_unique<HttpMetaCache>();
        m_cache->addBase("java", cacheFolder());
        m_environment.cache = m_cache.get();
        m_environment.retryLimit = 0;
        m_server.clearReceived();
    }

    void cleanup()
    {
        // Detached first, as the environment would otherwise keep a pointer to a destroyed cache
        // until the next init().
        m_environment.cache = nullptr;
        m_cache.reset();
    }

    void installsTheTopFolderAndInstallsAgain_data()
    {
        QTest::addColumn<Format>("format");
        QTest::addColumn<QString>("name");
        QTest::newRow("tar.gz") << Format::TarGz << "OpenJDK17U-jre_x64_linux.tar.gz";
        QTest::newRow("zip") << Format::Zip << "OpenJDK17U-jre_x64_linux.zip";
    }

    void installsTheTopFolderAndInstallsAgain()
    {
        QFETCH(Format, format);
        QFETCH(QString, name);
        const QByteArray archive = TestSupport::readFile(m_archives.archive(runtimeEntries("jdk-17.0.8+7/"), format));
        const QUrl url = serve("/" + name, archive);

        // The second round meets a filled target folder and a cached archive, and has to end in
        // the same state as the first.
        for (int round = 0; round < 2; round++) {
            const auto task = install(url, "sha256", sha256(archive));
            QVERIFY2(task->wasSuccessful(), qPrintable(task->failReason()));
            QCOMPARE(TestSupport::readFile(root() + "/release"), "JAVA_VERSION=17");
            QCOMPARE(TestSupport::readFile(root() + "/lib/modules").size(), 50000);
            QVERIFY(QFileInfo(root() + "/bin/java").isExecutable());
            // The archive's top folder is dropped on unpacking: "jdk-17.0.8+7/release" becomes
            // root()/release, so no folder of that name may appear below root().
            QVERIFY(!QFileInfo::exists(root() + "/jdk-17.0.8+7"));
            // The archive itself stays in the download cache.
            QCOMPARE(TestSupport::readFile(cacheFolder() + "/" + name), archive);
        }
    }

    void wrongDigestNamesBothAndLeavesNothing()
    {
        const QByteArray archive = TestSupport::readFile(m_archives.archive(runtimeEntries("jdk/"), Format::TarGz));
        // A well-formed SHA-256 of different bytes, so the install fails on the comparison and not
        // on the form of the digest.
        const QString wrong = sha256("other");
        const auto task = install(serve("/jdk.tar.gz", archive), "sha256", wrong);
        QVERIFY(!task->wasSuccessful());
        QVERIFY2(task->failReason().contains(wrong) && task->failReason().contains(sha256(archive)), qPrintable(task->failReason()));
        QVERIFY(!QFileInfo::exists(root()));
        QCOMPARE(TestSupport::entriesBelow(cacheFolder()), QStringList());
    }

    void bodyCutShortLeavesNothing()
    {
        const QByteArray archive = TestSupport::readFile(m_archives.archive(runtimeEntries("jdk/"), Format::Zip));
        // Half of the body is sent and no digest is given, so the failure has to come from the
        // broken transfer or the damaged archive itself.
        m_server.serve("/jdk.zip", Reply::cutShort(archive, archive.size() / 2));
        const auto task = install(m_server.url("/jdk.zip"));
        QVERIFY(!task->wasSuccessful());
        QVERIFY(!QFileInfo::exists(root()));
        QCOMPARE(TestSupport::entriesBelow(cacheFolder()), QStringList());
    }

    void archivesThatGiveNoRuntime_data()
    {
        QTest::addColumn<QByteArray>("archive");
        QTest::addColumn<QString>("reason");
        QTest::newRow("folders only") << TestSupport::readFile(m_archives.archive(
                                             {ArchiveFixtures::makeFolder("jdk/"), ArchiveFixtures::makeFolder("jdk/bin/")}, Format::Zip))
                                      << "No files were found in the supplied zip file.";
        // This reason ends in a colon because more text follows it, which is why the test compares
        // the beginning and not the whole.
        QTest::newRow("not an archive") << QByteArray("<html>Not found</html>") << "Unable to open supplied zip file: ";
    }

    void archivesThatGiveNoRuntime()
    {
        QFETCH(QByteArray, archive);
        QFETCH(QString, reason);
        // Both bodies arrive as complete, successful replies, so the download has nothing to
        // object to and the rejection comes from unpacking.
        const auto task = install(serve("/broken.zip", archive));
        QVERIFY(!task->wasSuccessful());
        QVERIFY2(task->failReason().startsWith(reason), qPrintable(task->failReason()));
    }

    void withoutTopFolderOnlyTheFirstEntrysFolderIsTaken()
    {
        const QByteArray archive = TestSupport::readFile(m_archives.archive(
            {ArchiveFixtures::makeFile("bin/java", "java"), ArchiveFixtures::makeFile("lib/modules", "m")}, Format::TarGz));
        const auto task = install(serve("/flat.tar.gz", archive));
        QVERIFY2(task->wasSuccessful(), qPrintable(task->failReason()));
        // The first entry is "bin/java", so "bin/" is taken for the top folder and dropped, which
        // leaves "java". "lib/modules" lies outside that folder and is not unpacked, yet the
        // install counts as successful.
        QCOMPARE(TestSupport::entriesBelow(root()), QStringList({"java"}));
    }

    void escapingEntriesStayInside()
    {
        const QByteArray archive = TestSupport::readFile(m_archives.archive(
            {ArchiveFixtures::makeFile("jdk/bin/java", "java"), ArchiveFixtures::makeFile("jdk/../../escape", "x")}, Format::TarGz));
        const auto task = install(serve("/jdk.tar.gz", archive));
        QVERIFY(!task->wasSuccessful());
        // With "jdk/" dropped, the entry is "../../escape" seen from java/jdk-17, which is the
        // temporary folder itself. With "jdk/" kept it would be java/escape, so the next line
        // looks there too.
        QVERIFY(!QFileInfo::exists(m_dir->filePath("escape")));
        QVERIFY(!QFileInfo::exists(m_dir->filePath("java/escape")));
    }

    void fileNameOfTheAddressStaysInTheCache()
    {
        const QByteArray archive = TestSupport::readFile(m_archives.archive(runtimeEntries("jdk/"), Format::TarGz));
        m_server.serve("/../../escape.tar.gz", Reply::ok(archive));
        // The slashes are percent-encoded, so the address has one last segment that decodes to
        // "../../escape.tar.gz". Joined to cache/java as it stands, it would point at the
        // temporary folder; the expected result keeps just the part after the last slash.
        const auto task = install(QUrl(m_server.url("/").toString() + "..%2F..%2Fescape.tar.gz"));
        QVERIFY2(task->wasSuccessful(), qPrintable(task->failReason()));
        QCOMPARE(TestSupport::entriesBelow(m_dir->path()).filter("escape"), QStringList({"cache/java/escape.tar.gz"}));
    }

    void abortBeforeTheStart()
    {
        // Built directly because install() would run it. Aborting a task that has not started
        // reports success but sends no finished signal.
        Java::ArchiveDownloadTask task(m_server.url("/none.zip"), root());
        QSignalSpy finished(&task, &Task::finished);
        QVERIFY(task.canAbort());
        QVERIFY(task.abort());
        QCOMPARE(finished.count(), 0);
    }

    void abortWhileDownloading()
    {
        m_server.serve("/slow.zip", Reply::slow(QByteArray(100000, 'x'), 100, 50));
        auto task = makeShared<Java::ArchiveDownloadTask>(m_server.url("/slow.zip"), root());
        QSignalSpy aborted(task.get(), &Task::aborted);
        task->start();
        QTest::qWait(100);
        QVERIFY(task->abort());
        // The signal may come inside abort() or later from the event loop. wait() sees just
        // signals sent after it is called, so the count has to be looked at first.
        QVERIFY(aborted.count() == 1 || aborted.wait());
        QVERIFY(!QFileInfo::exists(root()));
    }
};

QTEST_GUILESS_MAIN(ArchiveDownloadTaskTest)
#include "ArchiveDownloadTaskTest.moc"
