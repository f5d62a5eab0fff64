// The CurseForge modpack list against a loopback CurseForge: pages of 25, the sort fields, the look-up of
// "#" and a number, the restart of a replaced search (once), and failures that show nothing.

#include "ui/creation/FlameListModel.h"

#include <QApplication>
#include <QTest>

#include "CatalogueFixtures.h"
#include "ModalAnswers.h"
#include "Screenshot.h"

using namespace CatalogueFixtures;
using Model = Flame::ListModel;
using State = PagedPackListModel::SearchState;

// Exercises the search model alone, without a page around it. A test sets the server's replies,
// starts a search, lets the event loop run until the model reports it over, and then compares the
// rows with the requests the server received. init() resets the services, so request counts start
// from zero in each test or data row. Replies must be in place before searchWithTerm(), which
// starts the traffic.
class FlameListModelTest : public QObject {
    Q_OBJECT

    Services m_services;
    // Parent of the models, which live on the stack. They go out of scope first and detach
    // themselves, so the parent never deletes them.
    QObject m_owner;

    TestHttpServer& server() { return m_services.server(); }
    QList<TestHttpServer::Received> searches() const { return m_services.received(QStringLiteral("/v1/mods/search")); }
    // Waits up to ten seconds and gives false on a timeout. It is true at once when nothing runs,
    // so the search or fetchMore() must come before it.
    static bool ended(const Model& model)
    {
        return QTest::qWaitFor([&model] { return !model.runningSearch(); }, 10000);
    }
    static std::shared_ptr<ModFilterWidget::Filter> noFilter() { return std::make_shared<ModFilterWidget::Filter>(); }

private Q_SLOTS:
    void initTestCase() { TestSupport::useBuiltInIconTheme(); }
    void init() { QVERIFY(m_services.reset()); }

    void searchesInPagesOfTwentyFive()
    {
        // 53 packs make two full pages and a last one of three: 25, 50, 53 rows.
        serveSearches(server(), 53);
        Model list(&m_owner);
        list.searchWithTerm(QString(), 0, noFilter(), false);
        QVERIFY(ended(list));
        // An empty term is still sent, as an empty searchFilter.
        QCOMPARE(searches().first().url.query(QUrl::FullyDecoded),
                 QStringLiteral("gameId=432&classId=4471&index=0&pageSize=25&searchFilter=&sortField=1&sortOrder=desc"));
        QCOMPARE(list.rowCount(), 25);
        list.fetchMore({});
        // The second call comes while the page is on its way and must not ask again; the count of
        // two searches below covers the opening one and a single further page.
        list.fetchMore({});
        QVERIFY(ended(list));
        QCOMPARE(searches().size(), 2);
        QCOMPARE(queryNumber(searches().at(1), QStringLiteral("index")), 25);
        list.fetchMore({});
        QVERIFY(ended(list));
        QCOMPARE(list.rowCount(), 53);
        QVERIFY(!list.canFetchMore({}));
        // Later pages are added behind the earlier rows, so the first row is still pack 1000.
        QCOMPARE(list.index(0, 0).data(PagedPackListModel::PackRole).value<ModPlatform::IndexedPack::Ptr>()->addonId, QVariant(1000));
    }

    void sortIndexGivesTheField_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("field");
        // Entries count from 0 and the service's fields from 1: entry 0 sends sortField 1, entry 5
        // sends 6.
        for (int index = 0; index < 6; ++index)
            QTest::addRow("entry %d", index) << index << index + 1;
    }

    void sortIndexGivesTheField()
    {
        QFETCH(int, index);
        QFETCH(int, field);
        serveSearches(server(), 3);
        Model list(&m_owner);
        list.searchWithTerm(QStringLiteral("sky"), index, noFilter(), false);
        QVERIFY(ended(list));
        QCOMPARE(queryNumber(searches().first(), QStringLiteral("sortField")), field);
        // The order is descending for each of the six entries.
        QCOMPARE(queryText(searches().first(), QStringLiteral("sortOrder")), QStringLiteral("desc"));
    }

    void termsThatNameAProject_data()
    {
        QTest::addColumn<QString>("term");
        QTest::addColumn<bool>("lookedUp");
        QTest::newRow("# and digits") << "#123" << true;
        // Starts like a number, so reading just the leading digits would wrongly look up project
        // 12.
        QTest::newRow("# and letters") << "#12a" << false;
        QTest::newRow("lone #") << "#" << false;
        // The term is not trimmed: the space keeps it from being a look-up, and it is sent along
        // in searchFilter.
        QTest::newRow("space before #") << " #123" << false;
    }

    // "#" and a number is the one project with its description, and no page follows; other terms are text.
    void termsThatNameAProject()
    {
        QFETCH(QString, term);
        QFETCH(bool, lookedUp);
        // Both the search and the project are served for every row, so the hit counts show which
        // way the model chose.
        serveSearches(server(), 3);
        server().serve(QStringLiteral("/v1/mods/123"), Reply::ok(data(flameMod(123, QStringLiteral("Found")))));
        server().serve(QStringLiteral("/v1/mods/123/description"), Reply::ok(data(QStringLiteral("<p>Long</p>"))));
        Model list(&m_owner);
        list.searchWithTerm(term, 0, noFilter(), false);
        QVERIFY(ended(list));
        QCOMPARE(server().hits(QStringLiteral("/v1/mods/123")), lookedUp ? 1 : 0);
        QCOMPARE(server().hits(QStringLiteral("/v1/mods/123/description")), lookedUp ? 1 : 0);
        QCOMPARE(searches().size(), lookedUp ? 0 : 1);
        QCOMPARE(list.rowCount(), lookedUp ? 1 : 3);
        if (lookedUp) {
            const auto pack = list.index(0, 0).data(PagedPackListModel::PackRole).value<ModPlatform::IndexedPack::Ptr>();
            QCOMPARE(pack->body, QStringLiteral("<p>Long</p>"));
            QVERIFY(!list.canFetchMore({}));
        } else {
            QCOMPARE(queryText(searches().first(), QStringLiteral("searchFilter")), term);
        }
    }

    void missingProjectIsSearchedAsText()
    {
        serveSearches(server(), 3);
        Model list(&m_owner);
        list.searchWithTerm(QStringLiteral("#404"), 0, noFilter(), false);
        // The request count is part of the condition because the look-up comes first: a pause
        // between its failure and the text search must not end the wait early.
        QVERIFY(QTest::qWaitFor([&] { return searches().size() == 1 && !list.runningSearch(); }, 10000));
        QCOMPARE(server().hits(QStringLiteral("/v1/mods/404")), 1);
        QCOMPARE(queryText(searches().first(), QStringLiteral("searchFilter")), QStringLiteral("#404"));
        QCOMPARE(list.rowCount(), 3);
    }

    // A replaced search restarts once: when the restart fails the search ends, without a box.
    void failedRestartEndsTheSearch()
    {
        server().serve(QStringLiteral("/v1/mods/search"),
                       QList<Reply>{Reply::slow(flameSearchPage(0, 25, 53), 64, 200), Reply::cutShort(flameSearchPage(0, 25, 53), 10)});
        // One answer stands ready for a message box; answered() staying at 0 shows that none came
        // up.
        ModalAnswers boxes({ModalAnswers::accept()});
        Model list(&m_owner);
        list.searchWithTerm(QStringLiteral("first"), 0, noFilter(), false);
        // The first search must have reached the server, or the second term would not replace a
        // running one.
        QVERIFY(QTest::qWaitFor([&] { return searches().size() == 1; }, 10000));
        list.searchWithTerm(QStringLiteral("#7"), 0, noFilter(), false);
        QVERIFY(QTest::qWaitFor([&] { return list.searchState() == State::Exhausted; }, 10000));
        // Leaves time for a second restart or a late box to show itself.
        QTest::qWait(300);
        QCOMPARE(searches().size(), 2);
        // The restart sends its term as text even when it has the form of a look-up, so project 7
        // is never asked for.
        QCOMPARE(queryText(searches().at(1), QStringLiteral("searchFilter")), QStringLiteral("#7"));
        QCOMPARE(server().hits(QStringLiteral("/v1/mods/7")), 0);
        QCOMPARE(boxes.answered(), 0);
    }

    void failedPageKeepsTheRows()
    {
        server().serve(QStringLiteral("/v1/mods/search"), QList<Reply>{Reply::ok(flameSearchPage(0, 25, 53)), Reply::withStatus(500)});
        Model list(&m_owner);
        list.searchWithTerm(QString(), 0, noFilter(), false);
        QVERIFY(ended(list));
        list.fetchMore({});
        // Waits for the state itself: a failed page ends the paging, while the 25 rows already
        // loaded stay.
        QVERIFY(QTest::qWaitFor([&] { return list.searchState() == State::Exhausted; }, 10000));
        QCOMPARE(list.rowCount(), 25);
    }
};

QTEST_MAIN(FlameListModelTest)
#include "FlameListModelTest.moc"
