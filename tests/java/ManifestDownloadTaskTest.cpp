/*
 * Installs Java runtimes from a manifest served by a local HTTP server and checks what is on disk
 * afterwards. A test collects entries with addFile, addEntry and addLink, manifestBody turns them
 * into JSON, and install serves that, runs the task to its end and returns it for its result, fail
 * reason and warnings. The server and the network environment last for the whole class, while init
 * starts each test with a new temporary folder and no entries. Besides the plain install, the
 * tests cover checksums, broken downloads, entries that lead out of the runtime folder, and
 * aborting.
 */
#include "java/ManifestDownloadTask.h"

#include "FileFixtures.h"
#include "JavaTestSupport.h"
#include "TaskFixtures.h"
#include "TestHttpServer.h"
#include "TestNetEnvironment.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using Reply = TestHttpServer::Reply;

namespace {

QString hex(const QByteArray& data, QCryptographicHash::Algorithm algorithm = QCryptographicHash::Sha1)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, algorithm).toHex());
}

// Looks at the owner's permission bit alone, not at whether the current user could run the file.
bool isExecutable(const QString& path)
{
    return QFile::permissions(path) & QFileDevice::ExeOwner;
}

// Every entry below the folder, hidden ones too, so that temporary files show.
QStringList leftBelow(const QString& folder)
{
    return TestSupport::entriesBelow(folder);
}

}  // namespace

class ManifestDownloadTaskTest : public QObject {
    Q_OBJECT

    TestHttpServer m_server;
    TestNetEnvironment m_environment;
    // Held by pointer so that init can replace it, which also deletes the folder of the test
    // before.
    std::unique_ptr<QTemporaryDir> m_dir;
    // A QJsonObject keeps its keys sorted, so the manifest lists the entries by key and not in the
    // order in which they were added.
    QJsonObject m_files;
    // The expected content by key, filled by addFile only, so links and folders are not compared
    // with it.
    QHash<QString, QByteArray> m_contents;

    // Two levels below the temporary folder, so that paths climbing out with ".." still land where
    // the tests can look for them.
    QString root() const { return m_dir->filePath("java/runtime"); }

    // Leaving out sha1 puts the correct digest into the entry; passing another one makes the
    // download fail its check.
    void addFile(const QString& key, const QByteArray& content, bool executable = false, const QString& sha1 = QString())
    {
        // The number of entries so far gives a fresh address, provided that no key is added twice.
        const QString path = "/files/" + QString::number(m_files.size());
        m_server.serve(path, Reply::ok(content));
        QJsonObject entry{
            {"type", "file"},
            {"downloads",
             QJsonObject{{"raw", QJsonObject{{"url", m_server.url(path).toString()}, {"sha1", sha1.isNull() ? hex(content) : sha1}}}}}};
        if (executable)
            entry.insert("executable", true);
        m_files.insert(key, entry);
        m_contents.insert(key, content);
    }
    void addEntry(const QString& key, const QJsonObject& entry) { m_files.insert(key, entry); }
    void addLink(const QString& key, const QString& target) { addEntry(key, {{"type", "link"}, {"target", target}}); }

    // Serves the manifest; its address.
    QUrl serveManifest(const QByteArray& body)
    {
        m_server.serve("/manifest.json", Reply::ok(body));
        return m_server.url("/manifest.json");
    }
    QByteArray manifestBody() const { return QJsonDocument(QJsonObject{{"files", m_files}}).toJson(); }

    shared_qobject_ptr<Java::ManifestDownloadTask> install(const QByteArray& body, const QString& type = "sha1", QString hash = QString())
    {
        // Only a null hash is replaced by the matching digest. An empty one is passed on as it is,
        // which is how the case without a checksum is reached.
        if (hash.isNull())
            hash = hex(body, type == "sha256" ? QCryptographicHash::Sha256 : QCryptographicHash::Sha1);
        return JavaTests::install<Java::ManifestDownloadTask>(serveManifest(body), root(), type, hash);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_server.start()); }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_files = {};
        m_contents.clear();
        // With no retries a broken download fails at once.
        m_environment.retryLimit = 0;
    }

    void installsFoldersFilesAndLinksAndInstallsAgain()
    {
        // File 50 shows the pattern: it goes to part2 (50 % 12), holds "5050" (50 % 7 + 1 = 2
        // repeats) and is executable because 50 is divisible by 50.
        for (int i = 0; i < 300; i++)
            addFile(QString("lib/part%1/file%2.bin").arg(i % 12).arg(i), QByteArray::number(i).repeated(i % 7 + 1), i % 50 == 0);
        addFile("bin/java", "#!/bin/sh\n", true);
        addFile("bin/keytool", "plain");
        addEntry("bin", {{"type", "directory"}});
        addEntry("conf/empty", {{"type", "directory"}});
        addLink("bin/java-alias", "java");
        // The target counts from the link's own folder, so this leads to lib/part0 inside the
        // runtime. Climbing with ".." is allowed as long as it ends inside.
        addLink("legal/java.base", "../lib/part0");
        // An unknown type and a file without an address are passed over without failing the
        // install.
        addEntry("lib/socket", {{"type", "socket"}});
        addEntry("lib/no-url", {{"type", "file"}, {"downloads", QJsonObject{{"raw", QJsonObject{{"url", ""}}}}}});
        const QByteArray body = manifestBody();

        // The second round installs over the result of the first, so existing files, folders and
        // links must not get in the way.
        for (int round = 0; round < 2; round++) {
            const auto task = install(body);
            QVERIFY2(task->wasSuccessful(), qPrintable(task->failReason()));
            for (auto it = m_contents.constBegin(); it != m_contents.constEnd(); ++it)
                QCOMPARE(TestSupport::readFile(QDir(root()).filePath(it.key())), it.value());
            QVERIFY(isExecutable(root() + "/bin/java"));
            QVERIFY(isExecutable(root() + "/lib/part2/file50.bin"));
            QVERIFY(!isExecutable(root() + "/bin/keytool"));
            QVERIFY(QFileInfo(root() + "/conf/empty").isDir());
            QCOMPARE(QFileInfo(root() + "/bin/java-alias").symLinkTarget(), QFileInfo(root() + "/bin/java").absoluteFilePath());
            QCOMPARE(QFile(root() + "/legal/java.base").symLinkTarget(), QDir(root() + "/lib/part0").absolutePath());
            QVERIFY(!QFileInfo::exists(root() + "/lib/socket"));
            QVERIFY(!QFileInfo::exists(root() + "/lib/no-url"));
        }
    }

    void checksumOfTheManifest()
    {
        addFile("bin/java", "java");
        const QByteArray body = manifestBody();

        // Only exactly "sha256" means SHA-256; a wrong digest names both.
        const QString wrong = hex("other", QCryptographicHash::Sha256);
        const auto refused = install(body, "sha256", wrong);
        QVERIFY(!refused->wasSuccessful());
        QVERIFY2(refused->failReason().contains(wrong) && refused->failReason().contains(hex(body, QCryptographicHash::Sha256)),
                 qPrintable(refused->failReason()));
        // The checksum is compared before anything is created, so a refused manifest leaves no
        // runtime folder.
        QVERIFY(!QFileInfo::exists(root()));

        // The type in capitals is not recognised and falls back to SHA-1, so a SHA-1 digest is the
        // one that matches.
        QVERIFY(install(body, "SHA256", hex(body))->wasSuccessful());

        // Without a checksum the manifest is taken, with a warning naming its address.
        for (const auto& [type, hash] : QList<std::pair<QString, QString>>{{"", hex(body)}, {"sha1", ""}}) {
            // The first hash belongs to a different document, so success shows that without a type
            // nothing is compared.
            const auto unchecked = install("{\"files\":{}}", type, hash);
            QVERIFY(unchecked->wasSuccessful());
            QCOMPARE(unchecked->warnings().size(), 1);
            QVERIFY(unchecked->warnings()[0].contains(m_server.url("/manifest.json").toString()));
        }
    }

    void brokenFilesAreNotLeftBehind()
    {
        addFile("bin/java", "java");
        addFile("lib/wrong.bin", "content", false, hex("something else"));
        m_server.serve("/cut", Reply::cutShort(QByteArray(200000, 'x'), 1000));
        // This entry has no sha1, so the interrupted transfer itself has to be noticed.
        addEntry("lib/cut.bin",
                 {{"type", "file"}, {"downloads", QJsonObject{{"raw", QJsonObject{{"url", m_server.url("/cut").toString()}}}}}});

        const auto task = install(manifestBody());

        QVERIFY(!task->wasSuccessful());
        // A failed install keeps the files that arrived whole; only the broken ones must leave
        // nothing, not even a temporary file.
        QCOMPARE(TestSupport::readFile(root() + "/bin/java"), "java");
        QCOMPARE(leftBelow(root() + "/lib"), QStringList());
    }

    void manifestThatIsNotJson()
    {
        // The digest is computed from this very text, so the checksum passes and the failure comes
        // from parsing.
        const auto task = install("<html>not json</html>");
        QVERIFY(!task->wasSuccessful());
        QVERIFY2(task->failReason().startsWith("Java manifest"), qPrintable(task->failReason()));
    }

    void manifestWithoutFilesMakesTheFolderOnly()
    {
        // A missing "files" key counts as an empty list, not as an error.
        const auto task = install("{}");
        QVERIFY(task->wasSuccessful());
        QVERIFY(QFileInfo(root()).isDir());
        QCOMPARE(leftBelow(root()), QStringList());
    }

    void nothingLeavesTheRuntimeFolder()
    {
        const QString outside = m_dir->filePath("outside");
        QVERIFY(QDir().mkpath(outside));
        // A link into the outside left by something else, which a later entry might write through.
        QVERIFY(QDir().mkpath(root()));
        QVERIFY(QFile::link(outside, root() + "/planted"));
        // Seen from java/runtime this would land in java, as would the next one, which hides its
        // climb behind a folder "a".
        addFile("../escape.bin", "x");
        addFile("a/../../escape2.bin", "x");
        addFile("planted/through-link.bin", "x");
        addEntry("planted/folder", {{"type", "directory"}});
        addEntry("../folder", {{"type", "directory"}});
        addLink("absolute", outside);
        addLink("up", "../..");
        addLink("bin/up", "../../outside");
        // Each link stays inside, yet the second would lead out through the first.
        addLink("d", ".");
        // Read as text, d/../outside is still inside the runtime. But "d" leads to the runtime
        // folder itself, so the link would really sit there and point to java/outside.
        addLink("d/e", "../outside");
        addLink("fine", "bin/java");
        addFile("bin/java", "java");
        // Writing through a link is fine when it stays inside: with "d" being the runtime folder,
        // this file ends up directly in it.
        addFile("d/inside.bin", "inside");

        const auto task = install(manifestBody());

        QVERIFY2(task->wasSuccessful(), qPrintable(task->failReason()));
        QCOMPARE(leftBelow(outside), QStringList());
        // The folder above may hold the runtime and what is below it, nothing else, so a file that
        // climbed one level would show up here.
        QCOMPARE(leftBelow(m_dir->filePath("java")),
                 QStringList({"runtime"}) + leftBelow(root()).replaceInStrings(QRegularExpression("^"), "runtime/"));
        // QFileInfo::exists follows links and is false for a dangling one, so the link itself is
        // tested too.
        for (const char* refused : {"absolute", "up", "bin/up", "d/e", "escape.bin"})
            QVERIFY2(!QFileInfo(root() + "/" + refused).isSymLink() && !QFileInfo::exists(root() + "/" + refused), refused);
        QVERIFY(QFileInfo(root() + "/d").isSymLink());
        QVERIFY(QFileInfo(root() + "/fine").isSymLink());
        QCOMPARE(TestSupport::readFile(root() + "/inside.bin"), "inside");
        // Nine entries above lead outside. They cost warnings, not the install.
        QVERIFY(task->warnings().size() >= 8);
    }

    void abortIsReportedAtOnce()
    {
        m_server.serve("/manifest.json", Reply::slow("{\"files\":{}}", 1, 200));
        // Built directly, because the install helper would wait for the end and leave nothing to
        // abort.
        auto task = makeShared<Java::ManifestDownloadTask>(m_server.url("/manifest.json"), root());
        QSignalSpy aborted(task.get(), &Task::aborted);
        QSignalSpy finished(task.get(), &Task::finished);
        task->start();
        QVERIFY(task->canAbort());
        QVERIFY(task->abort());
        // No event loop runs between abort and this check, so both signals must be sent from
        // within the call.
        QCOMPARE(aborted.count(), 1);
        QCOMPARE(finished.count(), 1);
        // Gives late network events time to arrive; they must not report the end a second time.
        QTest::qWait(100);
        QCOMPARE(finished.count(), 1);
    }
};

QTEST_GUILESS_MAIN(ManifestDownloadTaskTest)
#include "ManifestDownloadTaskTest.moc"
