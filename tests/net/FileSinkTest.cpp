/*
 * Downloads from a local TestHttpServer into files through Request::makeFile and checks what is
 * left on disk: the new content after success, the untouched old file after failure, and no stray
 * temporary files. The application object doubles as the registry of files being saved, so main
 * builds it by hand and the tests reach it through registry(). The server and m_dir are shared by
 * the tests, which therefore use their own URL paths and file names.
 */
#include "net/FileSink.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QMutex>
#include <QTemporaryDir>
#include <QTest>

#include "../tasks/LogCapture.h"
#include "NetTestSupport.h"
#include "TestHttpServer.h"
#include "TestNetEnvironment.h"
#include "filesystem/SavePathRegistry.h"
#include "net/ChecksumValidator.h"
#include "net/RawHeaderProxy.h"
#include "net/Request.h"

using namespace NetTests;
using Reply = TestHttpServer::Reply;
using Net::Request;

namespace {

// An application object that keeps the table of files being saved, as the launcher's does.
class RegistryApplication : public QCoreApplication, public SavePathRegistry {
public:
    using QCoreApplication::QCoreApplication;

    // Counts registrations for each path, so that two savers of one path do not cancel each other:
    // after two adds and one remove the path is still registered.
    void addQSavePath(const QString& path) override
    {
        QMutexLocker lock(&m_mutex);
        m_paths[path]++;
    }
    void removeQSavePath(const QString& path) override
    {
        QMutexLocker lock(&m_mutex);
        // Dropping the entry at zero is what lets registeredPaths() report 0 once the adds are
        // balanced. A remove without an add creates a count of -1 and is dropped the same way.
        if (--m_paths[path] <= 0)
            m_paths.remove(path);
    }
    bool checkQSavePath(const QString& path) const override
    {
        QMutexLocker lock(&m_mutex);
        for (auto it = m_paths.cbegin(); it != m_paths.cend(); ++it) {
            // A prefix match, because what is registered is the start of a temporary file's name
            // and the ending is not known beforehand.
            if (path.startsWith(it.key()))
                return true;
        }
        return false;
    }
    int registeredPaths() const
    {
        QMutexLocker lock(&m_mutex);
        return int(m_paths.size());
    }

private:
    // Mutable so that the const queries can lock it too.
    mutable QMutex m_mutex;
    QHash<QString, int> m_paths;
};

RegistryApplication* registry()
{
    // The cast is unchecked and holds only because main creates a RegistryApplication as the
    // application object.
    return static_cast<RegistryApplication*>(QCoreApplication::instance());
}

}  // namespace

class FileSinkTest : public QObject {
    Q_OBJECT

    TestNetEnvironment m_environment;
    TestHttpServer m_server;
    QTemporaryDir m_dir;

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_server.start()); }

    void downloadCreatesMissingFolders()
    {
        m_server.serve("/new", Reply::ok("fresh content"));
        const QString path = m_dir.filePath("a/b/c/new.txt");
        auto request = Request::makeFile(m_server.url("/new"), path);
        QVERIFY(runToEnd(*request));
        QVERIFY(request->wasSuccessful());
        QCOMPARE(readFile(path), "fresh content");
        // The folder must hold exactly the target, so a temporary file left beside it would fail
        // the test.
        QCOMPARE(folderEntries(m_dir.filePath("a/b/c")), QStringList{"new.txt"});
    }

    void failedDownloadsLeaveTheOldFileAlone_data()
    {
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<QString>("expectedMd5");
        QTest::addColumn<QString>("reason");
        const QByteArray body(20000, 'z');
        // The row for a body short enough to stay in memory. The message names both sums, which is
        // why the expected text is built from the same body that is served.
        QTest::newRow("checksum mismatch") << Reply::ok(body) << md5Hex("something else")
                                           << QString("Checksum mismatch: expected %1, got %2").arg(md5Hex("something else"), md5Hex(body));
        QTest::newRow("cut short") << Reply::cutShort(body, 5000) << QString() << QString();
        // Combines slow sending with a cut: chunks of 4000 bytes and an end after 12000 of the
        // 20000, so the transfer breaks after data has already arrived.
        QTest::newRow("slow and cut short") << [&] {
            Reply reply = Reply::slow(body, 4000, 30);
            reply.cutAfter = 12000;
            return reply;
        }() << QString() << QString();
        QTest::newRow("server error") << Reply::withStatus(500, "broken") << QString() << QString();
        // More than twice what the sink keeps in memory, so these rows fail after the body has
        // started going to a temporary file, which then has to be cleaned up.
        const QByteArray large(2 * Net::FileSink::maxBufferedBody + 10, 'L');
        QTest::newRow("large checksum mismatch")
            << Reply::ok(large) << md5Hex("something else")
            << QString("Checksum mismatch: expected %1, got %2").arg(md5Hex("something else"), md5Hex(large));
        QTest::newRow("large cut short") << Reply::cutShort(large, Net::FileSink::maxBufferedBody + 5000) << QString() << QString();
        // The old file must survive an empty answer that fails its checksum. The reason is left
        // empty, so only the failure itself is checked.
        QTest::newRow("empty body with a checksum") << Reply::ok() << md5Hex("x") << QString();
        // The network layer unpacks gzip itself and drops the announced length.
        QTest::newRow("gzip body cut short") << gzipCutInHalf() << QString() << QString();
    }
    void failedDownloadsLeaveTheOldFileAlone()
    {
        QFETCH(Reply, reply);
        QFETCH(QString, expectedMd5);
        QFETCH(QString, reason);
        // A new folder for each row, so the listing below sees only what this download left
        // behind.
        QTemporaryDir folder;
        const QString path = folder.filePath("kept.bin");
        QVERIFY(writeFile(path, "the old content"));
        m_server.serve("/fails", reply);

        auto request = Request::makeFile(m_server.url("/fails"), path);
        // Rows without a checksum run with no validator at all, so their failure has to come from
        // the transfer or the status code.
        if (!expectedMd5.isEmpty())
            request->addValidator(new Net::ChecksumValidator(QCryptographicHash::Md5, expectedMd5));
        LogCapture log;
        QVERIFY(runToEnd(*request));
        QVERIFY(!request->wasSuccessful());
        if (!reason.isEmpty())
            QCOMPARE(request->failReason(), reason);
        // At once, not only when the request goes away: no temporary file, no registration.
        QCOMPARE(readFile(path), "the old content");
        QCOMPARE(folderEntries(folder.path()), QStringList{"kept.bin"});
        QCOMPARE(registry()->registeredPaths(), 0);
    }

    // Unpacked by the network layer, a body would arrive without its announced length.
    void storedBodiesAreAskedForAsTheyAre()
    {
        // The stored file must equal these compressed bytes, not "the content", although the
        // server declares them with Content-Encoding: gzip.
        QByteArray compressed;
        QVERIFY(GZip::zip("the content", compressed));
        m_server.serve("/packed", Reply::ok(compressed).withHeader("Content-Encoding", "gzip"));
        const QString path = m_dir.filePath("packed.gz");
        auto request = Request::makeFile(m_server.url("/packed"), path);
        QVERIFY(runToEnd(*request));
        QVERIFY(request->wasSuccessful());
        // Asking for "identity" tells the server that no content encoding is wanted.
        QCOMPARE(m_server.received("/packed").last().header("Accept-Encoding"), "identity");
        QCOMPARE(readFile(path), compressed);
    }

    void matchingChecksumReplacesTheFile()
    {
        m_server.serve("/checked", Reply::ok("checked content"));
        const QString path = m_dir.filePath("checked.txt");
        QVERIFY(writeFile(path, "old"));
        auto request = Request::makeFile(m_server.url("/checked"), path);
        // Upper case on purpose, so that the comparison in the validator has to ignore case here
        // as well.
        const QString sha1 = QCryptographicHash::hash("checked content", QCryptographicHash::Sha1).toHex().toUpper();
        request->addValidator(new Net::ChecksumValidator(QCryptographicHash::Sha1, sha1));
        QVERIFY(runToEnd(*request));
        QVERIFY(request->wasSuccessful());
        QCOMPARE(readFile(path), "checked content");
    }

    void replacementKeepsThePermissions()
    {
        m_server.serve("/private", Reply::ok("new private content"));
        const QString path = m_dir.filePath("private.txt");
        QVERIFY(writeFile(path, "old"));
        // This is mode 0640 on Unix, whereas a newly created file commonly gets 0644, so
        // permissions taken from a fresh temporary file would show up as a difference.
        const auto permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
        QVERIFY(QFile::setPermissions(path, permissions));
        auto request = Request::makeFile(m_server.url("/private"), path);
        QVERIFY(runToEnd(*request));
        QVERIFY(request->wasSuccessful());
        QCOMPARE(readFile(path), "new private content");
        // Qt also reports ReadUser and WriteUser for whoever runs the test. They were not set
        // above, so they are masked out before comparing.
        QCOMPARE(QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), permissions);
        // m_dir also holds files from other tests, hence the filter by name.
        QCOMPARE(folderEntries(m_dir.path()).filter("private"), QStringList{"private.txt"});
    }

    // An empty body that arrives successfully is real content: the old three bytes must give way
    // to a file of size 0, not be kept as after a failure.
    void emptyBodyTruncatesTheFile()
    {
        m_server.serve("/empty", Reply::ok());
        const QString path = m_dir.filePath("empty.txt");
        QVERIFY(writeFile(path, "old"));
        auto request = Request::makeFile(m_server.url("/empty"), path);
        QVERIFY(runToEnd(*request));
        QVERIFY(request->wasSuccessful());
        QVERIFY(QFileInfo::exists(path));
        QCOMPARE(QFileInfo(path).size(), 0);
    }

    void notModifiedAnswerKeepsTheFile()
    {
        m_server.serve("/unchanged", Reply::ok("server copy").withHeader("ETag", "\"v1\""));
        const QString path = m_dir.filePath("unchanged.txt");
        QVERIFY(writeFile(path, "local copy"));
        auto request = Request::makeFile(m_server.url("/unchanged"), path);
        // Sends the same tag the server holds, which makes it answer 304 without a body. That has
        // to count as success yet must not be taken for an empty file, so "local copy" stays.
        request->addHeaderProxy(new Net::RawHeaderProxy(QList<Net::HeaderPair>{{"If-None-Match", "\"v1\""}}));
        QVERIFY(runToEnd(*request));
        QVERIFY(request->wasSuccessful());
        QCOMPARE(request->replyStatusCode(), 304);
        QCOMPARE(readFile(path), "local copy");
    }

    void targetThatCannotBeCreated()
    {
        // A regular file sits where a parent folder is needed, so creating the folder has to fail.
        QVERIFY(writeFile(m_dir.filePath("blocker"), "a file, not a folder"));
        auto request = Request::makeFile(m_server.url("/never"), m_dir.filePath("blocker/inside.txt"));
        m_server.clearReceived();
        LogCapture log;
        QVERIFY(runToEnd(*request));
        QVERIFY(!request->wasSuccessful());
        QCOMPARE(request->failReason(), "Could not create folder");
        QCOMPARE(log.count(QtCriticalMsg, "Could not create folder for " + m_dir.filePath("blocker/inside.txt")), 1);
        // The failure comes before anything is sent: the server sees no request.
        QCOMPARE(m_server.hits("/never"), 0);
    }

    void largeDownloadIsRegisteredWhileWriting()
    {
        // Past what is kept in memory, so the body goes to the temporary file as it arrives. Small
        // chunks keep most of the download still to come when the check runs, even on a busy machine.
        const QByteArray body(3 * Net::FileSink::maxBufferedBody, 'r');
        m_server.serve("/registered", Reply::slow(body, int(Net::FileSink::maxBufferedBody / 8), 50));
        const QString path = m_dir.filePath("registered.txt");
        auto request = Request::makeFile(m_server.url("/registered"), path);
        request->start();
        QTRY_VERIFY(request->getProgress() > Net::FileSink::maxBufferedBody + 1);
        // The suffix is an arbitrary example of a temporary name. As this path matches and the
        // bare target in the next check does not, the registered prefix must be the target path
        // plus at least the dot.
        QVERIFY(registry()->checkQSavePath(QFileInfo(path).absoluteFilePath() + ".XyZ123"));
        QVERIFY(!registry()->checkQSavePath(QFileInfo(path).absoluteFilePath()));
        // The registration has to last only as long as the writing; the count is back to 0 once
        // the request has finished.
        QTRY_VERIFY(request->isFinished());
        QVERIFY(request->wasSuccessful());
        QCOMPARE(readFile(path), body);
        QCOMPARE(registry()->registeredPaths(), 0);
    }
};

// Written out instead of using a QTest main macro, because registry() needs this application type.
// The application is created before the test object and so outlives it.
int main(int argc, char** argv)
{
    RegistryApplication app(argc, argv);
    FileSinkTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "FileSinkTest.moc"
