/*
 * Drives Meta::Index in two ways: as a list model whose rows are created by get() and parse(), and
 * as the starting point for loading version lists and versions over HTTP. The loading tests put
 * documents on the MetaService, run a task or a blocking call, and compare the requests counted
 * per path with what should have been fetched. Qt Test calls init() before each test function, so
 * the shared service is prepared anew each time, while the index is a local object of the test.
 */
#include "meta/Index.h"

#include <QAbstractItemModelTester>
#include <QTest>

#include "MetaTestSupport.h"
#include "meta/BaseEntityLoadTask.h"
#include "tasks/SequentialTask.h"

using namespace MetaTests;

namespace {

const QString uid = QStringLiteral("org.example");

}  // namespace

class IndexTest : public QObject {
    Q_OBJECT

    MetaService m_service;

    // Serves a consistent service: the index announces the list's digest, the list the version's.
    void serveComponent(const QString& version, const QString& name)
    {
        // Built from the inside out, because each digest goes into the document one level up. The
        // same byte arrays are hashed and served; changing a body after its digest was taken would
        // break the match.
        const QByteArray versionBody = bytes(versionDocument(uid, version, 100, name));
        QJsonObject entry = versionEntry(version, 100);
        entry.insert("sha256", sha256(versionBody));
        const QByteArray listBody = bytes(listDocument(uid, {entry}, "Example"));
        m_service.serve("index.json", indexDocument({package(uid, "Example", sha256(listBody))}));
        m_service.serve(uid + "/index.json", listBody);
        m_service.serve(uid + "/" + version + ".json", versionBody);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_service.start()); }
    void init() { QVERIFY(m_service.prepare()); }

    void getCreatesEachListOnceAsARow()
    {
        Meta::Index index;
        // The tester listens to the model's signals and fails the test when they disagree with the
        // rows.
        QAbstractItemModelTester tester(&index, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy inserted(&index, &QAbstractItemModel::rowsInserted);
        QVERIFY(!index.hasUid(uid));
        const Meta::VersionList::Ptr list = index.get(uid);
        QCOMPARE(index.get(uid), list);
        QVERIFY(index.hasUid(uid));
        QCOMPARE(index.rowCount(), 1);
        QCOMPARE(inserted.count(), 1);
        QVERIFY(!list->isLoaded());
        // get() creates the entry without sending a request; fetching takes a separate load.
        QCOMPARE(m_service.server().received().size(), 0);

        // The version is created inside the list that get(uid) returned, and asking twice leaves
        // one entry there.
        const Meta::Version::Ptr version = index.get(uid, "1.0");
        QCOMPARE(index.get(uid, "1.0"), version);
        QCOMPARE(list->count(), 1);
    }

    void rowData()
    {
        Meta::Index index;
        index.get(uid)->setName("Example");
        // Without a name the display text falls back to the uid, while ListNameRole still reports
        // the empty name.
        index.get("org.unnamed");
        QCOMPARE(index.data(index.index(0), Qt::DisplayRole).toString(), "Example");
        QCOMPARE(index.data(index.index(1), Qt::DisplayRole).toString(), "org.unnamed");
        QCOMPARE(index.data(index.index(1), Meta::Index::ListUidRole).toString(), "org.unnamed");
        QVERIFY(index.data(index.index(1), Meta::Index::ListNameRole).toString().isEmpty());
        QCOMPARE(index.data(index.index(0), Meta::Index::ListPtrRole).value<Meta::VersionList::Ptr>(), index.get(uid));
        QVERIFY(!index.data(index.index(2), Qt::DisplayRole).isValid());
        QVERIFY(!index.data(index.index(0), Qt::DecorationRole).isValid());
        QCOMPARE(index.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Name");
        QVERIFY(!index.headerData(0, Qt::Vertical, Qt::DisplayRole).isValid());
        QVERIFY(!index.headerData(1, Qt::Horizontal, Qt::DisplayRole).isValid());
    }

    void mergeKeepsKnownLists()
    {
        Meta::Index index;
        QAbstractItemModelTester tester(&index, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Takes row 0 before the merge, so "a" is appended as row 1 although the document names it
        // first. The merge must fill this same object, or pointers already handed out would go
        // stale.
        const Meta::VersionList::Ptr known = index.get("b");
        QSignalSpy inserted(&index, &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(&index, &QAbstractItemModel::modelReset);
        QVERIFY(index.parse(indexDocument({package("a", "Alpha"), package("b", "Beta", "beef")})));
        QCOMPARE(index.get("b"), known);
        QCOMPARE(known->name(), "Beta");
        QCOMPARE(known->expectedSha256(), "beef");
        QCOMPARE(reset.count(), 0);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(inserted.first().at(1).toInt(), 1);
        QCOMPARE(index.data(index.index(1), Meta::Index::ListUidRole).toString(), "a");

        // Lists a later document does not name stay.
        QVERIFY(index.parse(indexDocument({package("a", "Alpha")})));
        QVERIFY(index.hasUid("b"));
        QCOMPARE(index.rowCount(), 2);
    }

    void firstMergeResetsAndRowsFollowTheirNames()
    {
        Meta::Index index;
        QAbstractItemModelTester tester(&index, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy reset(&index, &QAbstractItemModel::modelReset);
        // An empty index takes the packages with one reset. The second "a" adds no row, so four
        // entries give three rows.
        QVERIFY(index.parse(indexDocument({package("a"), package("b"), package("c"), package("a", "again")})));
        QCOMPARE(reset.count(), 1);
        QCOMPARE(index.rowCount(), 3);

        QSignalSpy changed(&index, &QAbstractItemModel::dataChanged);
        index.get("c")->setName("Gamma");
        QCOMPARE(changed.count(), 1);
        // Arguments 0 and 2 of dataChanged are the top left index and the roles; "c" sits in row
        // 2.
        QCOMPARE(changed.first().at(0).value<QModelIndex>(), index.index(2, 0));
        QCOMPARE(changed.first().at(2).value<QList<int>>(), QList<int>{Qt::DisplayRole});
        QCOMPARE(index.data(index.index(2), Qt::DisplayRole).toString(), "Gamma");

        // So do rows that get() added.
        index.get("d")->setName("Delta");
        QCOMPARE(changed.last().at(0).value<QModelIndex>(), index.index(3, 0));
    }

    void loadedVersionComesThroughIndexAndList()
    {
        serveComponent("1.0", "Example");
        Meta::Index index;
        // Blocks until the load has ended, with one request each for the index, the list and the
        // version.
        const Meta::Version::Ptr version = index.getLoadedVersion(uid, "1.0");
        QCOMPARE(version, index.get(uid, "1.0"));
        QVERIFY(version->isLoaded());
        QCOMPARE(version->name(), "Example");
        QVERIFY(index.get(uid)->isLoaded());
        QCOMPARE(m_service.hits("index.json"), 1);
        QCOMPARE(m_service.hits(uid + "/index.json"), 1);
        QCOMPARE(m_service.hits(uid + "/1.0.json"), 1);

        // The index is up to date: only force fetches it again.
        QVERIFY(run(index.loadVersion(uid, "1.0", Net::Mode::Online, false)));
        QCOMPARE(m_service.hits("index.json"), 1);
        QVERIFY(run(index.loadVersion(uid, "1.0", Net::Mode::Online, true)));
        QCOMPARE(m_service.hits("index.json"), 2);
        // The index fetched again announces the digest of the list already held, and the list is
        // not requested a second time.
        QCOMPARE(m_service.hits(uid + "/index.json"), 1);
    }

    void offlineLoadReadsOnlyTheVersion()
    {
        serveComponent("1.0", "Example");
        {
            // This index is destroyed at the end of the block, so the one below starts with
            // nothing in memory and depends on the local copies left by this download.
            Meta::Index earlier;
            QVERIFY(earlier.getLoadedVersion(uid, "1.0")->isLoaded());
        }
        m_service.server().clearReceived();

        Meta::Index index;
        // Offline mode outweighs force: no request is sent. The task is a plain entity load, not a
        // sequence that begins with the index.
        const Task::Ptr task = index.loadVersion(uid, "1.0", Net::Mode::Offline, true);
        QVERIFY(qobject_cast<Meta::BaseEntityLoadTask*>(task.get()));
        QSignalSpy finished(task.get(), &Task::finished);
        task->start();
        // Only the local copy is read, within the start.
        QCOMPARE(finished.count(), 1);
        QVERIFY(task->wasSuccessful());
        QCOMPARE(index.get(uid, "1.0")->name(), "Example");
        QCOMPARE(m_service.server().received().size(), 0);
    }

    void unknownVersionIsReturnedUnloaded()
    {
        m_service.serve("index.json", indexDocument({}));
        Meta::Index index;
        const Meta::Version::Ptr version = index.getLoadedVersion("org.unknown", "1.0");
        // The result is not null even though nothing could be loaded, so callers have to check
        // isLoaded().
        QVERIFY(version);
        QVERIFY(!version->isLoaded());
        QCOMPARE(version, index.get("org.unknown", "1.0"));
    }

    void listLoadsAfterItsIndex()
    {
        serveComponent("1.0", "Example");
        Meta::Index index;
        const Meta::VersionList::Ptr list = index.get(uid);
        // The sequence runs the index load before the list's own, so the digest announced for the
        // list is known by then.
        const Task::Ptr task = list->getLoadTask(false);
        QVERIFY(qobject_cast<SequentialTask*>(task.get()));
        QVERIFY(run(task));
        QCOMPARE(m_service.hits("index.json"), 1);
        QVERIFY(list->isLoaded());
        QCOMPARE(list->name(), "Example");
        // On a list that is already loaded this sends no further request.
        list->waitToLoad();
        QCOMPARE(m_service.hits(uid + "/index.json"), 1);

        // Forced, both are fetched again.
        QVERIFY(run(list->getLoadTask(true)));
        QCOMPARE(m_service.hits("index.json"), 2);
        QCOMPARE(m_service.hits(uid + "/index.json"), 2);
    }

    void waitToLoadReturnsAfterAFailedLoad()
    {
        m_service.server().serve("/index.json", TestHttpServer::Reply::withStatus(404));
        Meta::Index index;
        const Meta::VersionList::Ptr list = index.get(uid);
        // The call has to return although the load fails. With the index answering 404 the
        // sequence ends there, and the list's own document is not requested.
        list->waitToLoad();
        QVERIFY(!list->isLoaded());
        QCOMPARE(m_service.hits("index.json"), 1);
        QCOMPARE(m_service.hits(uid + "/index.json"), 0);
    }
};

QTEST_GUILESS_MAIN(IndexTest)
#include "IndexTest.moc"
