/*
 * Runs cached downloads against a local HTTP server and checks the cache entry, the file on disk
 * and the requests the server saw. Every test and data row starts with a new HttpMetaCache over an
 * emptied folder, reached by the download code through the shared environment. Most tests use one
 * helper that resolves an entry, runs the request to its end and returns the entry on success.
 * Refresh tests keep a fixed order: download once, evict the entry to make it stale, serve a
 * second reply on the same path, download again.
 */
#include "net/MetaCacheSink.h"

#include <QDateTime>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include "../tasks/LogCapture.h"
#include "NetTestSupport.h"
#include "TestHttpServer.h"
#include "TestNetEnvironment.h"
#include "net/HttpMetaCache.h"
#include "net/Request.h"

using namespace NetTests;
using Reply = TestHttpServer::Reply;
using Net::Request;

namespace {

// The C locale keeps day and month names English on any machine. The text claims GMT, so the time
// has to be converted to UTC first, and the quotes stop GMT from being read as format letters.
QByteArray httpDate(const QDateTime& time)
{
    return QLocale::c().toString(time.toUTC(), "ddd, dd MMM yyyy HH:mm:ss 'GMT'").toLatin1();
}

}  // namespace

class MetaCacheSinkTest : public QObject {
    Q_OBJECT

    TestNetEnvironment m_environment;
    TestHttpServer m_server;
    // Lives as long as the test object, so files would carry over between tests if init() did not
    // empty the cache folder.
    QTemporaryDir m_dir;
    std::unique_ptr<HttpMetaCache> m_cache;

    // Returns null both when the run does not end and when the request fails. On success the
    // caller gets the very entry resolved before the request, so tests can compare pointers
    // between two downloads.
    MetaEntry::Ptr download(const QString& path, Request::Options options = {})
    {
        auto entry = m_cache->resolveEntry("general", path);
        auto request = Request::makeCached(m_server.url("/" + path), entry, options);
        if (!runToEnd(*request))
            return nullptr;
        return request->wasSuccessful() ? entry : nullptr;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_server.start()); }

    void init()
    {
        m_cache = std::make_unique<HttpMetaCache>();
        QDir(m_dir.filePath("cache")).removeRecursively();
        m_cache->addBase("general", m_dir.filePath("cache"));
        m_environment.cache = m_cache.get();
        m_server.clearReceived();
    }
    void cleanup()
    {
        // The environment holds a plain pointer into m_cache, so it is cleared before the cache is
        // destroyed.
        m_environment.cache = nullptr;
        m_cache.reset();
    }

    void firstDownloadFillsTheEntry_data()
    {
        QTest::addColumn<TestHttpServer::Headers>("headers");
        QTest::addColumn<qint64>("maxAge");
        QTest::addColumn<qint64>("currentAge");
        using H = TestHttpServer::Headers;
        // With neither Cache-Control nor Expires the entry gets 604800 seconds, which is seven
        // days.
        QTest::newRow("no freshness information") << H{} << qint64(604800) << qint64(0);
        QTest::newRow("public with max-age") << H{{"Cache-Control", "public, max-age=3600"}} << qint64(3600) << qint64(0);
        QTest::newRow("no-cache only") << H{{"Cache-Control", "no-cache"}} << qint64(0) << qint64(0);
        // Expires alone would give about 9000 seconds; the expected 60 shows that max-age is used
        // instead.
        QTest::newRow("cache-control wins over expires")
            << H{{"Cache-Control", "max-age=60"}, {"Expires", httpDate(QDateTime::currentDateTimeUtc().addSecs(9000))}} << qint64(60)
            << qint64(0);
        // The date is fixed when the rows are built, so a second or two may have passed by the
        // time the reply is handled. The tolerance on maxAge below absorbs that.
        QTest::newRow("expires ahead") << H{{"Expires", httpDate(QDateTime::currentDateTimeUtc().addSecs(1000))}} << qint64(1000)
                                       << qint64(0);
        // An Expires that cannot be parsed counts as already expired, so the result is 0 and not
        // the seven-day default.
        QTest::newRow("unreadable expires") << H{{"Expires", "tomorrow"}} << qint64(0) << qint64(0);
        QTest::newRow("age") << H{{"Cache-Control", "max-age=60"}, {"Age", "20"}} << qint64(60) << qint64(20);
        QTest::newRow("unreadable age") << H{{"Cache-Control", "max-age=60"}, {"Age", "old"}} << qint64(60) << qint64(0);
    }
    void firstDownloadFillsTheEntry()
    {
        QFETCH(TestHttpServer::Headers, headers);
        QFETCH(qint64, maxAge);
        QFETCH(qint64, currentAge);
        Reply reply = Reply::ok("cached body").withHeader("ETag", "\"e1\"").withHeader("Last-Modified", "Sun, 06 Nov 1994 08:49:37 GMT");
        // The row's headers are added to the tag and date that all rows share.
        reply.headers.append(headers);
        m_server.serve("/filled.json", reply);

        const auto entry = download("filled.json");
        QVERIFY(entry);
        QCOMPARE(readFile(entry->getFullPath()), "cached body");
        QCOMPARE(entry->md5sum, md5Hex("cached body"));
        QCOMPARE(entry->etag, "\"e1\"");
        QCOMPARE(entry->remoteChangedTimestamp, "Sun, 06 Nov 1994 08:49:37 GMT");
        // The local timestamp is the file's own modification time in milliseconds, while
        // lastRefresh below is in seconds.
        QCOMPARE(entry->localChangedTimestamp, QFileInfo(entry->getFullPath()).lastModified().toMSecsSinceEpoch());
        QVERIFY(qAbs(entry->maxAge - maxAge) <= 2);
        QCOMPARE(entry->currentAge, currentAge);
        QVERIFY(qAbs(entry->lastRefresh - QDateTime::currentSecsSinceEpoch()) <= 2);
        QVERIFY(!entry->stale);
        QVERIFY(!entry->eternal);
        // The cache must hand out the same object that the download filled, not a copy.
        QCOMPARE(m_cache->getEntry("general", "filled.json"), entry);
    }

    void freshEntryIsNotFetchedAgain()
    {
        m_server.serve("/fresh.json", Reply::ok("fresh").withHeader("Cache-Control", "max-age=3600"));
        QVERIFY(download("fresh.json"));
        QVERIFY(download("fresh.json"));
        // The second download also reports success, yet the server saw one request: the fresh
        // entry was enough.
        QCOMPARE(m_server.hits("/fresh.json"), 1);
    }

    void staleEntryAsksConditionallyAndKeepsTheFileOn304()
    {
        m_server.serve("/cond.json",
                       Reply::ok("version one").withHeader("ETag", "\"one\"").withHeader("Last-Modified", "Mon, 01 Jan 2024 00:00:00 GMT"));
        const auto first = download("cond.json");
        QVERIFY(first);
        const qint64 written = QFileInfo(first->getFullPath()).lastModified().toMSecsSinceEpoch();
        m_cache->evictEntry(first);

        // The body differs but the tag does not. Finding "version one" on disk afterwards
        // therefore proves that the second body was not stored.
        m_server.serve("/cond.json", Reply::ok("version two").withHeader("ETag", "\"one\"").withHeader("Age", "7"));
        const auto second = download("cond.json");
        QCOMPARE(second, first);
        const auto asked = m_server.received("/cond.json").last();
        QCOMPARE(asked.header("If-None-Match"), "\"one\"");
        QCOMPARE(asked.header("If-Modified-Since"), "Mon, 01 Jan 2024 00:00:00 GMT");
        QCOMPARE(readFile(second->getFullPath()), "version one");
        // An equal modification time shows the file was left alone, not rewritten with the same
        // content.
        QCOMPARE(QFileInfo(second->getFullPath()).lastModified().toMSecsSinceEpoch(), written);
        QCOMPARE(second->md5sum, md5Hex("version one"));
        // The Age header of the second reply is taken over even though the file stays.
        QCOMPARE(second->currentAge, 7);
        QVERIFY(!second->stale);
        // Without a new Last-Modified header the remembered one stays.
        QCOMPARE(second->remoteChangedTimestamp, "Mon, 01 Jan 2024 00:00:00 GMT");
    }

    void notModifiedWithoutAnEntityTagClearsIt()
    {
        m_server.serve("/tagless.json",
                       Reply::ok("body").withHeader("ETag", "\"t\"").withHeader("Last-Modified", "Mon, 01 Jan 2024 00:00:00 GMT"));
        const auto entry = download("tagless.json");
        QVERIFY(entry);
        m_cache->evictEntry(entry);
        // The date is the same but the tag is gone, so the date alone has to mark the file as
        // unchanged.
        m_server.serve("/tagless.json", Reply::ok("other").withHeader("Last-Modified", "Mon, 01 Jan 2024 00:00:00 GMT"));
        QVERIFY(download("tagless.json"));
        QCOMPARE(m_server.received("/tagless.json").size(), 2);
        // A missing tag empties the stored one, unlike a missing Last-Modified, which leaves the
        // old value in place.
        QCOMPARE(entry->etag, QString());
        QCOMPARE(entry->md5sum, md5Hex("body"));
        QCOMPARE(readFile(entry->getFullPath()), "body");
    }

    void changedRemoteFileReplacesTheLocalOne()
    {
        m_server.serve("/changing.json", Reply::ok("old").withHeader("ETag", "\"a\""));
        const auto entry = download("changing.json");
        QVERIFY(entry);
        m_cache->evictEntry(entry);
        // A new tag means a new body: file, checksum and stored tag must all change together.
        m_server.serve("/changing.json", Reply::ok("new").withHeader("ETag", "\"b\""));
        QVERIFY(download("changing.json"));
        QCOMPARE(readFile(entry->getFullPath()), "new");
        QCOMPARE(entry->md5sum, md5Hex("new"));
        QCOMPARE(entry->etag, "\"b\"");
    }

    void noConditionalHeadersWithoutALocalFile()
    {
        m_server.serve("/nofile.json", Reply::ok("x").withHeader("ETag", "\"n\""));
        auto entry = m_cache->staleEntry("general", "nofile.json");
        // The entry knows a tag and a date but has no file. Sending them could bring a 304 and
        // leave nothing to read, so the request must go out unconditionally.
        entry->etag = "\"n\"";
        entry->remoteChangedTimestamp = "Mon, 01 Jan 2024 00:00:00 GMT";
        auto request = Request::makeCached(m_server.url("/nofile.json"), entry);
        QVERIFY(runToEnd(*request));
        QVERIFY(request->wasSuccessful());
        const auto asked = m_server.received("/nofile.json").last();
        QVERIFY(!asked.hasHeader("If-None-Match"));
        QVERIFY(!asked.hasHeader("If-Modified-Since"));
        QCOMPARE(readFile(entry->getFullPath()), "x");
    }

    void unknownBaseDownloadsNothing()
    {
        // An unknown base still yields an entry, so the refusal has to come from the request,
        // before it contacts the server.
        auto entry = m_cache->resolveEntry("no-such-base", "stray.json");
        auto request = Request::makeCached(m_server.url("/stray.json"), entry);
        LogCapture log;
        QVERIFY(runToEnd(*request));
        QVERIFY(!request->wasSuccessful());
        QCOMPARE(request->failReason(), "Cannot download stray.json into the unknown cache base no-such-base");
        QCOMPARE(m_server.hits("/stray.json"), 0);
        // The relative path checks the working directory, where a file without a base folder could
        // land.
        QVERIFY(!QFileInfo::exists("stray.json"));
    }

    void eternalEntriesStayEternal()
    {
        m_server.serve("/eternal.jar", Reply::ok("library").withHeader("Cache-Control", "max-age=5"));
        const auto entry = download("eternal.jar", Request::Option::EternalCacheEntry);
        QVERIFY(entry);
        QVERIFY(entry->eternal);
        // With the option set, the server's max-age=5 is ignored and maxAge stays 0.
        QCOMPARE(entry->maxAge, 0);

        m_cache->evictEntry(entry);
        m_server.serve("/eternal.jar", Reply::ok("library 2").withHeader("Cache-Control", "max-age=5"));
        // This time the option is not passed. The entry keeps its eternal flag, but maxAge now
        // follows the header and becomes 5.
        QVERIFY(download("eternal.jar"));
        QVERIFY(entry->eternal);
        QCOMPARE(entry->maxAge, 5);
    }

    void failedDownloadStoresNothing_data()
    {
        QTest::addColumn<Reply>("reply");
        QTest::newRow("server error") << Reply::withStatus(500, "down");
        QTest::newRow("gzip body cut short") << gzipCutInHalf();
    }
    void failedDownloadStoresNothing()
    {
        QFETCH(Reply, reply);
        m_server.serve("/broken.json", reply);
        LogCapture log;
        QVERIFY(!download("broken.json"));
        QVERIFY(!m_cache->getEntry("general", "broken.json"));
        QVERIFY(!QFileInfo::exists(m_dir.filePath("cache/broken.json")));
        // An empty listing also rules out partial or temporary files left beside the target.
        QCOMPARE(folderEntries(m_dir.filePath("cache")), QStringList());
    }

    void localDataStandsInForAFailedRefresh()
    {
        m_server.serve("/offline.json", Reply::ok("local"));
        const auto entry = download("offline.json");
        QVERIFY(entry);
        m_cache->evictEntry(entry);
        m_server.serve("/offline.json", Reply::withStatus(503, "maintenance"));
        LogCapture log;
        QVERIFY(download("offline.json", Request::Option::SucceedWithLocalData));
        QCOMPARE(readFile(entry->getFullPath()), "local");
        // The request succeeds with the old file, but nothing was confirmed by the server, so the
        // entry must stay stale.
        QVERIFY(entry->stale);
    }
};

// Supplies main() with a QCoreApplication, whose event loop the network code needs, and no GUI.
// The moc file is included below because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(MetaCacheSinkTest)
#include "MetaCacheSinkTest.moc"
