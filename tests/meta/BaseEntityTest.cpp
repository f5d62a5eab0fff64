/*
 * Checks how metadata documents are read from a local copy, downloaded, compared with an announced
 * digest and merged into an index or version list. A test server on this machine plays the service
 * and records the requests, while files written beforehand play the local copies. A new entity
 * object stands for a new run of the program: its memory is empty, but files and cache entries
 * remain. The tests then compare the load status, the parsed content, the file on disk and the
 * requests that were made.
 */
#include "meta/BaseEntity.h"

#include <QTest>

#include "../tasks/LogCapture.h"
#include "MetaTestSupport.h"
#include "buildconfig/BuildConfig.h"
#include "meta/BaseEntityLoadTask.h"
#include "meta/Index.h"
#include "meta/Version.h"
#include "meta/VersionList.h"

using namespace MetaTests;
using Meta::BaseEntity;
using Reply = TestHttpServer::Reply;

namespace {

const QString uid = QStringLiteral("org.example");
const QString listName = QStringLiteral("org.example/index.json");

// The mode travels as an int, and the tests turn it back with Net::Mode(mode).
void addModeRows()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("online") << int(Net::Mode::Online);
    QTest::newRow("offline") << int(Net::Mode::Offline);
}

// Must give the same bytes for the same version on each call, because tests serve one result and
// take the digest of another.
QByteArray listBody(const QString& firstVersion = QStringLiteral("1.0"))
{
    return bytes(listDocument(uid, {versionEntry(firstVersion, 100)}, QStringLiteral("Example")));
}

}  // namespace

class BaseEntityTest : public QObject {
    Q_OBJECT

    MetaService m_service;

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_service.start()); }
    // The server is started once for the whole class, while this runs before each test and each
    // data row.
    void init() { QVERIFY(m_service.prepare()); }

    void firstLoadDownloadsTheDocument()
    {
        const QByteArray body = bytes(indexDocument({package(uid, "Example")}));
        m_service.serve("index.json", body);
        Meta::Index index;
        const Task::Ptr task = index.loadTask(Net::Mode::Online, false);
        QVERIFY(run(task));
        QCOMPARE(index.status(), BaseEntity::LoadStatus::Remote);
        // No digest was announced for the index, so none is recorded, and isLoaded() must be true
        // all the same.
        QVERIFY(index.loadedSha256().isEmpty());
        QVERIFY(index.isLoaded());
        QVERIFY(index.hasUid(uid));
        QCOMPARE(readFile(m_service.localCopy("index.json")), body);
        const auto asked = m_service.server().received("/index.json");
        QCOMPARE(asked.size(), 1);
        // With no local copy there is nothing to compare against, so the request must be
        // unconditional.
        QVERIFY(!asked.first().hasHeader("If-None-Match"));

        // Brought up to date in this run: nothing more to fetch.
        QVERIFY(run(index.loadTask(Net::Mode::Online, false)));
        QCOMPARE(m_service.hits("index.json"), 1);
    }

    // Offline mode does not forbid the network outright: with neither loaded data nor a local
    // copy, downloading is the only way to get the list.
    void offlineFirstLoadStillDownloads()
    {
        m_service.serve(listName, listBody());
        Meta::VersionList list(uid);
        QVERIFY(run(list.loadTask(Net::Mode::Offline, false)));
        QCOMPARE(list.status(), BaseEntity::LoadStatus::Remote);
        QCOMPARE(list.count(), 1);
    }

    void runningTaskIsHandedOutAgain()
    {
        // The slow reply keeps the first task running while the second one is requested.
        m_service.server().serve("/index.json", Reply::slow(bytes(indexDocument({})), 4, 50));
        Meta::Index index;
        const Task::Ptr first = index.loadTask(Net::Mode::Online, false);
        QSignalSpy finished(first.get(), &Task::finished);
        first->start();
        QVERIFY(first->isRunning());
        // The other mode and the force flag make no difference while a task is running: the second
        // caller gets that task as it was started.
        QCOMPARE(index.loadTask(Net::Mode::Offline, true), first);
        QVERIFY(finished.wait());
        // The first pointer still holds the finished task, so a new one cannot reuse its address
        // and compare equal by chance.
        QVERIFY(index.loadTask(Net::Mode::Online, false) != first);
    }

    void localCopyOfTheAnnouncedDigest_data()
    {
        QTest::addColumn<bool>("force");
        QTest::newRow("not forced") << false;
        QTest::newRow("forced") << true;
    }
    // A local copy with the announced digest is as good as a download, so a normal load makes no
    // request. A forced load ignores it and fetches the document again.
    void localCopyOfTheAnnouncedDigest()
    {
        QFETCH(bool, force);
        // A first run leaves the local copy and a cache entry with the server's validators.
        m_service.serve(listName, listBody(), "\"v1\"");
        {
            // The scope ends this entity, so only the file and the cache entry reach the second
            // one.
            Meta::VersionList earlier(uid);
            earlier.setSha256(sha256(listBody()));
            QVERIFY(run(earlier.loadTask(Net::Mode::Online, false)));
        }
        // Drops the first run's request, so that the counts below concern the second load alone.
        m_service.server().clearReceived();

        Meta::VersionList list(uid);
        list.setSha256(sha256(listBody()));
        QVERIFY(run(list.loadTask(Net::Mode::Online, force)));
        QCOMPARE(list.count(), 1);
        QCOMPARE(list.loadedSha256(), sha256(listBody()));
        QVERIFY(list.isLoaded());
        if (!force) {
            QCOMPARE(list.status(), BaseEntity::LoadStatus::Local);
            QCOMPARE(m_service.hits(listName), 0);
            return;
        }
        QCOMPARE(list.status(), BaseEntity::LoadStatus::Remote);
        const auto asked = m_service.server().received();
        QCOMPARE(asked.size(), 1);
        // The cache knows "v1", but sending it could bring an answer without a body, and a forced
        // load wants the whole document.
        QVERIFY(!asked.first().hasHeader("If-None-Match"));
    }

    // Goes through three runs on one cache: unchanged, changed and forced. No digest is announced
    // for the index, so only the service can tell whether the local copy is current.
    void conditionalReloads()
    {
        const QByteArray first = bytes(indexDocument({package(uid, "Example")}));
        m_service.serve("index.json", first, "\"e1\"");
        {
            Meta::Index earlier;
            QVERIFY(run(earlier.loadTask()));
        }
        m_service.server().clearReceived();

        // The next run reads its local copy and asks whether it changed.
        Meta::Index index;
        QVERIFY(run(index.loadTask(Net::Mode::Online, false)));
        // The status is Remote even though the document is the same, because the service was asked
        // about it.
        QCOMPARE(index.status(), BaseEntity::LoadStatus::Remote);
        QCOMPARE(index.get(uid)->name(), "Example");
        auto asked = m_service.server().received("/index.json");
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.last().header("If-None-Match"), "\"e1\"");
        QCOMPARE(readFile(m_service.localCopy("index.json")), first);

        // In a later run the document has changed: the answer replaces the local copy and is merged.
        const QByteArray second = bytes(indexDocument({package(uid, "Renamed")}));
        m_service.serve("index.json", second, "\"e2\"");
        Meta::Index later;
        QVERIFY(run(later.loadTask(Net::Mode::Online, false)));
        asked = m_service.server().received("/index.json");
        // The cache still holds the tag of the copy on disk; "e2" only arrives with this answer.
        QCOMPARE(asked.last().header("If-None-Match"), "\"e1\"");
        QCOMPARE(later.get(uid)->name(), "Renamed");
        QCOMPARE(readFile(m_service.localCopy("index.json")), second);

        // A forced load asks without validators.
        QVERIFY(run(later.loadTask(Net::Mode::Online, true)));
        asked = m_service.server().received("/index.json");
        QVERIFY(!asked.last().hasHeader("If-None-Match"));
        // One request each for index, later and the forced load; that of the earlier run was
        // cleared.
        QCOMPARE(asked.size(), 3);
    }

    void localCopyOfAnotherDigest_data() { addModeRows(); }
    // The disk holds version 0.9 while the digest of 1.0 is announced. Offline, the old copy is
    // used for want of a better one; online, it is refused and replaced.
    void localCopyOfAnotherDigest()
    {
        QFETCH(int, mode);
        const QByteArray stale = listBody("0.9");
        const QByteArray current = listBody("1.0");
        QVERIFY(writeFile(m_service.localCopy(listName), stale));
        m_service.serve(listName, current);

        Meta::VersionList list(uid);
        list.setSha256(sha256(current));
        LogCapture log;
        QVERIFY(run(list.loadTask(Net::Mode(mode), false)));
        if (mode == int(Net::Mode::Offline)) {
            QCOMPARE(list.status(), BaseEntity::LoadStatus::Local);
            QVERIFY(list.hasVersion("0.9"));
            // Local only says where the content came from. isLoaded() also compares digests, so it
            // stays false and a later online load can still fetch the announced list.
            QVERIFY(!list.isLoaded());
            QCOMPARE(m_service.hits(listName), 0);
            return;
        }
        QCOMPARE(
            log.count(QtCriticalMsg, QStringLiteral("Checksum mismatch, expected sha256: %1, got: %2").arg(sha256(current), sha256(stale))),
            1);
        QCOMPARE(list.status(), BaseEntity::LoadStatus::Remote);
        QVERIFY(list.hasVersion("1.0"));
        // The old copy must be refused before it is parsed. Merging keeps versions that are
        // already there, so 0.9 would otherwise remain next to 1.0.
        QVERIFY(!list.hasVersion("0.9"));
        QVERIFY(list.isLoaded());
        QCOMPARE(readFile(m_service.localCopy(listName)), current);
    }

    void announcedCopyThatDoesNotParse_data() { addModeRows(); }
    void announcedCopyThatDoesNotParse()
    {
        QFETCH(int, mode);
        // The digest matches, so the service announced these very bytes; they still must not count as loaded.
        const QByteArray broken = bytes(listDocument(uid, {QJsonObject{{"version", "1.0"}}}));
        QVERIFY(writeFile(m_service.localCopy(listName), broken));
        m_service.serve(listName, broken);

        Meta::VersionList list(uid);
        list.setSha256(sha256(broken));
        LogCapture log;
        const Task::Ptr task = list.loadTask(Net::Mode(mode), false);
        QVERIFY(runToEnd(*task));
        QVERIFY(!task->wasSuccessful());
        QVERIFY2(task->failReason().contains("'releaseTime' is missing from its parent object"), qPrintable(task->failReason()));
        const QStringList logged = log.matching(QtCriticalMsg, "Unable to parse file " + m_service.localCopy(listName));
        // Counts only lines that begin with the message, so a longer line that quotes it is not
        // taken for a second report.
        QCOMPARE(std::count_if(logged.begin(), logged.end(), [](const QString& line) { return line.startsWith("Unable to parse file"); }),
                 1);
        QCOMPARE(list.status(), BaseEntity::LoadStatus::NotLoaded);
        QVERIFY(!list.isLoaded());
        QCOMPARE(list.count(), 0);
        // The broken copy must be gone, or each later run would read it and fail again.
        QVERIFY(!QFileInfo::exists(m_service.localCopy(listName)));
        // Online, the load goes on to the service, which serves the same broken bytes; offline, it
        // ends without a request. The comparison covers both modes.
        QCOMPARE(m_service.hits(listName) > 0, mode == int(Net::Mode::Online));
    }

    // With no digest announced, a local copy that is not JSON shows up only in parsing. That must
    // lead to a download and not to a failed load.
    void unreadableLocalCopyIsFetchedAgain()
    {
        QVERIFY(writeFile(m_service.localCopy("index.json"), "{ not json"));
        m_service.serve("index.json", indexDocument({package(uid)}));
        Meta::Index index;
        QVERIFY(run(index.loadTask(Net::Mode::Online, false)));
        QVERIFY(index.hasUid(uid));
        QCOMPARE(m_service.hits("index.json"), 1);
    }

    void newerAnnouncedDigestReplacesALoadedList()
    {
        // Nothing is served yet, so the first load can only succeed from this file.
        QVERIFY(writeFile(m_service.localCopy(listName), listBody("1.0")));
        Meta::VersionList list(uid);
        list.setSha256(sha256(listBody("1.0")));
        QVERIFY(run(list.loadTask(Net::Mode::Online, false)));
        QCOMPARE(list.status(), BaseEntity::LoadStatus::Local);

        // A newer index announces another list; the loaded one is not read again but replaced.
        m_service.serve(listName, listBody("2.0"));
        list.setSha256(sha256(listBody("2.0")));
        LogCapture log;
        QVERIFY(run(list.loadTask(Net::Mode::Online, false)));
        QCOMPARE(log.count(QtCriticalMsg,
                           "Checksum mismatch, expected sha256: " + sha256(listBody("2.0")) + ", got: " + sha256(listBody("1.0"))),
                 1);
        QCOMPARE(list.status(), BaseEntity::LoadStatus::Remote);
        QVERIFY(list.hasVersion("2.0"));
        // The download is merged into the object that is already loaded, so 1.0 stays beside 2.0.
        QVERIFY(list.hasVersion("1.0"));
        QCOMPARE(m_service.hits(listName), 1);
    }

    // Offline, an entity with content is left alone: neither a changed digest nor the force flag
    // may lead to a request.
    void loadedEntitiesStayAsTheyAreOffline()
    {
        QVERIFY(writeFile(m_service.localCopy(listName), listBody("1.0")));
        Meta::VersionList list(uid);
        QVERIFY(run(list.loadTask(Net::Mode::Offline, false)));
        QCOMPARE(list.status(), BaseEntity::LoadStatus::Local);
        list.setSha256(sha256("something else"));
        QVERIFY(run(list.loadTask(Net::Mode::Offline, true)));
        QCOMPARE(list.status(), BaseEntity::LoadStatus::Local);
        QCOMPARE(m_service.hits(listName), 0);
    }

    void downloadsThatFailValidation_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("announced");
        QTest::addColumn<QString>("error");

        const QByteArray good = listBody();
        // The body itself is valid, so only the digest comparison can refuse it. The other two
        // rows announce no digest and have to fail in parsing.
        QTest::newRow("announced digest differs")
            << good << sha256("another document") << "Checksum mismatch: expected " + sha256("another document") + ", got " + sha256(good);
        QTest::newRow("not json") << QByteArray("{ nope") << QString() << listName + ": Error parsing JSON at: ";
        QTest::newRow("not a version list") << bytes(QJsonObject{{"formatVersion", 1}}) << QString()
                                            << "'uid' is missing from its parent object";
    }
    void downloadsThatFailValidation()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, announced);
        QFETCH(QString, error);
        m_service.serve(listName, body);
        Meta::VersionList list(uid);
        list.setSha256(announced);
        const Task::Ptr task = list.loadTask(Net::Mode::Online, false);
        QVERIFY(runToEnd(*task));
        QVERIFY(!task->wasSuccessful());
        QVERIFY2(task->failReason().contains(error), qPrintable(task->failReason()));
        QCOMPARE(list.status(), BaseEntity::LoadStatus::NotLoaded);
        QCOMPARE(list.count(), 0);
        // A refused download must leave no file behind, since the next run would take it for a
        // local copy.
        QVERIFY(!QFileInfo::exists(m_service.localCopy(listName)));
    }

    void addressFollowsTheOverride_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("path");

        QTest::newRow("root") << "/"
                              << "/org.example/index.json";
        QTest::newRow("folder with slash") << "/v1/"
                                           << "/v1/org.example/index.json";
        // Relative addresses replace whatever follows the last slash, so v1 is taken for a file
        // name and vanishes. With /v1/ it is a folder and stays.
        QTest::newRow("folder without slash loses it") << "/v1"
                                                       << "/org.example/index.json";
    }
    void addressFollowsTheOverride()
    {
        QFETCH(QString, base);
        QFETCH(QString, path);
        // Replaces the setup made by init(), this time with the row's base path.
        QVERIFY(m_service.prepare(base));
        m_service.server().serve(path, Reply::ok(listBody()));
        Meta::VersionList list(uid);
        QCOMPARE(list.url(), m_service.server().url(path));
        QVERIFY(run(list.loadTask()));
        QCOMPARE(m_service.server().hits(path), 1);
    }

    void addressWithoutOverrideIsTheBuiltInOne()
    {
        // An empty override counts as none, so the address is built from the one in the build
        // configuration.
        m_service.setAddressOverride("MetaURLOverride", QString());
        QCOMPARE(Meta::Index().url(), QUrl(BuildConfig.metaUrl).resolved(QUrl("index.json")));
        // Without the final slash the last folder would be lost, as in the row "folder without
        // slash loses it".
        QVERIFY(QUrl(BuildConfig.metaUrl).path().endsWith('/'));
    }

    void namesStayOnTheService_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("path");
        QTest::newRow("scheme-like") << "http://other.example/x"
                                     << "/org.example/http://other.example/x.json";
        QTest::newRow("query-like") << "1.0?x#y"
                                    << "/org.example/1.0?x#y.json";
    }
    // Resolved as a relative address, the first name would lead to another host, and in the second
    // the question mark would start a query and cut the path at 1.0. Both must remain plain path
    // text.
    void namesStayOnTheService()
    {
        QFETCH(QString, version);
        QFETCH(QString, path);
        const QUrl url = Meta::Version(uid, version).url();
        QCOMPARE(url.host(), "127.0.0.1");
        QCOMPARE(url.port(), m_service.server().port());
        QCOMPARE(url.path(), path);
    }

    void namesLeadingOutsideTheFolderAreRefused_data()
    {
        QTest::addColumn<QString>("uid");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("reached");  // relative to the data folder

        // Starting in the folder org.example, the first step up leaves that folder and the second
        // leaves the metadata folder, which ends at outside.json in the data folder.
        QTest::newRow("version climbs") << uid << "../../outside"
                                        << "outside.json";
        QTest::newRow("version climbs with backslashes") << uid << "..\\..\\outside"
                                                         << "outside.json";
        QTest::newRow("uid climbs") << ".."
                                    << "outside"
                                    << "outside.json";
        // The data folder is known only at run time, so the test fills in this marker. An absolute
        // uid would replace the base folder altogether.
        QTest::newRow("uid is absolute") << "<data>/elsewhere"
                                         << "outside"
                                         << "elsewhere/outside.json";
    }
    // A file is put where the name would lead, and a forced online load is tried, which would
    // normally overwrite it. The load must fail, leave the file as it was and send nothing. The
    // local uid hides the constant of the same name.
    void namesLeadingOutsideTheFolderAreRefused()
    {
        QFETCH(QString, uid);
        QFETCH(QString, version);
        QFETCH(QString, reached);
        uid.replace("<data>", m_service.dataPath());
        const QString target = QDir(m_service.dataPath()).filePath(reached);
        QVERIFY(writeFile(target, "{ kept"));

        Meta::Version entity(uid, version);
        const Task::Ptr task = entity.loadTask(Net::Mode::Online, true);
        QSignalSpy finished(task.get(), &Task::finished);
        task->start();
        // The refusal comes inside start(), with no event loop run in between.
        QCOMPARE(finished.count(), 1);
        QVERIFY(!task->wasSuccessful());
        QVERIFY2(task->failReason().contains("leads outside the metadata folder"), qPrintable(task->failReason()));
        QCOMPARE(readFile(target), "{ kept");
        QCOMPARE(m_service.server().received().size(), 0);
    }

    void abortStopsTheDownload()
    {
        // Leading blanks are allowed in JSON, so they make the body longer without spoiling it and
        // leave time to abort.
        m_service.server().serve("/index.json", Reply::slow(QByteArray(4096, ' ') + bytes(indexDocument({})), 64, 50));
        Meta::Index index;
        const Task::Ptr task = index.loadTask();
        QSignalSpy aborted(task.get(), &Task::aborted);
        task->start();
        QVERIFY(task->isRunning());
        // The task need not be abortable right after start(), so this waits while events are
        // handled.
        QTRY_VERIFY(task->canAbort());
        QVERIFY(task->abort());
        QCOMPARE(aborted.count(), 1);
        QVERIFY(!task->isRunning());
        QCOMPARE(index.status(), BaseEntity::LoadStatus::NotLoaded);
    }

    // The test keeps the task alive beyond its list. Destroying the list has to end the task at
    // once as a failure, or the reply would later be parsed into an object that no longer exists.
    void entityThatGoesAwayEndsItsLoad()
    {
        m_service.server().serve("/" + listName, Reply::slow(listBody(), 8, 50));
        auto list = std::make_unique<Meta::VersionList>(uid);
        const Task::Ptr task = list->loadTask();
        QSignalSpy finished(task.get(), &Task::finished);
        task->start();
        QVERIFY(task->isRunning());
        list.reset();
        QCOMPARE(finished.count(), 1);
        QVERIFY(!task->wasSuccessful());
        // Runs the event loop a little longer, so that anything still arriving for the destroyed
        // list would be delivered within this test.
        QTest::qWait(100);
    }
};

QTEST_GUILESS_MAIN(BaseEntityTest)
#include "BaseEntityTest.moc"
