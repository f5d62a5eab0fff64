// The Modrinth modpack list against a loopback Modrinth: pages of 25 as the view asks, the "#" look-up and
// its fall-back to a text search, the restart of a replaced search (once), the failures the page is told
// of and the request asked again, and the roles the rows are drawn from.

#include "ui/creation/ModrinthModpackListModel.h"

#include <QApplication>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>

#include "../../tasks/LogCapture.h"
#include "CatalogueFixtures.h"
#include "ModalAnswers.h"
#include "Screenshot.h"
#include "ui/creation/ModrinthPage.h"
#include "ui/download/ProjectToolTip.h"

using namespace CatalogueFixtures;
using Model = Modrinth::ModpackListModel;
using State = PagedPackListModel::SearchState;

namespace {

std::shared_ptr<ModFilterWidget::Filter> noFilter()
{
    return std::make_shared<ModFilterWidget::Filter>();
}

// The list, with an index of the row just past its end, which a view may still hold.
struct ListWithStaleIndex : Model {
    using Model::Model;
    QModelIndex pastTheEnd() const { return createIndex(rowCount(), 0); }
};

// The failures the list tells its page of, as "kind status", and the boxes it shows (none).
struct Failures {
    explicit Failures(PagedPackListModel* list)
    {
        QObject::connect(list, &PagedPackListModel::listFailed, list, [this](const CatalogueFailure& failure) {
            told.append(QStringLiteral("%1 %2").arg(int(failure.kind)).arg(failure.status));
        });
    }
    QStringList told;
    int boxes = 0;
    ModalAnswers answers{QList<ModalAnswers::Handler>(4, [this](QWidget* widget) {
        ++boxes;
        ModalAnswers::click(QMessageBox::Ok)(widget);
    })};
};

const QString unreachable = QStringLiteral("%1 0").arg(int(CatalogueFailure::Kind::Unreachable));
QString errorAnswer(int status)
{
    return QStringLiteral("%1 %2").arg(int(CatalogueFailure::Kind::ErrorAnswer)).arg(status);
}

}  // namespace

class ModrinthModpackListModelTest : public QObject {
    Q_OBJECT

    Services m_services;
    std::unique_ptr<ModrinthPage> m_page;

    TestHttpServer& server() { return m_services.server(); }
    QList<TestHttpServer::Received> searches() const { return m_services.received(QStringLiteral("/v2/search")); }
    std::unique_ptr<Model> model() { return std::make_unique<Model>(m_page.get()); }
    static bool ended(const PagedPackListModel& model)
    {
        return QTest::qWaitFor([&model] { return !model.runningSearch(); }, 10000);
    }

private Q_SLOTS:
    void initTestCase() { TestSupport::useBuiltInIconTheme(); }

    void init()
    {
        QVERIFY(m_services.reset());
        serveCategories(server());
        m_page = std::make_unique<ModrinthPage>(nullptr);
    }

    void cleanup() { m_page.reset(); }

    // An empty first search goes out; pages follow at offsets 25 and 50 as the view asks, and 3 hits end it.
    void searchesInPagesOfTwentyFive()
    {
        serveSearches(server(), 53);
        auto list = model();
        list->searchWithTerm(QString(), 0, noFilter(), false);
        QVERIFY(ended(*list));
        QCOMPARE(searches().size(), 1);
        QCOMPARE(searches().first().url.query(QUrl::FullyDecoded),
                 QStringLiteral("offset=0&limit=25&query=&index=relevance&facets=[[\"project_type:modpack\"]]"));
        QCOMPARE(list->rowCount(), 25);
        QVERIFY(list->canFetchMore({}));
        QVERIFY(!list->canFetchMore(list->index(0, 0)));

        // A view asks again at every scroll step; one request goes out.
        list->fetchMore({});
        list->fetchMore({});
        QVERIFY(ended(*list));
        QCOMPARE(searches().size(), 2);
        QCOMPARE(queryNumber(searches().at(1), QStringLiteral("offset")), 25);
        list->fetchMore({});
        QVERIFY(ended(*list));
        QCOMPARE(queryNumber(searches().at(2), QStringLiteral("offset")), 50);
        QCOMPARE(list->rowCount(), 53);
        QCOMPARE(list->searchState(), State::Exhausted);
        QVERIFY(!list->canFetchMore({}));

        // The same term, sort and filter search nothing; a filter change does.
        list->searchWithTerm(QString(), 0, noFilter(), false);
        QCOMPARE(list->runningSearch(), nullptr);
        QCOMPARE(list->rowCount(), 53);
        list->searchWithTerm(QString(), 0, noFilter(), true);
        QVERIFY(ended(*list));
        QCOMPARE(searches().size(), 4);
        QCOMPARE(list->rowCount(), 25);
    }

    void sortIndexGivesTheKey_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("key");
        QTest::newRow("relevance") << 0 << "relevance";
        QTest::newRow("downloads") << 1 << "downloads";
        QTest::newRow("follows") << 2 << "follows";
        QTest::newRow("newest") << 3 << "newest";
        QTest::newRow("updated") << 4 << "updated";
        QTest::newRow("empty sort box") << -1 << "";
    }

    void sortIndexGivesTheKey()
    {
        QFETCH(int, index);
        QFETCH(QString, key);
        serveSearches(server(), 3);
        auto list = model();
        list->searchWithTerm(QStringLiteral("sky"), index, noFilter(), false);
        QVERIFY(ended(*list));
        QCOMPARE(searches().size(), key.isEmpty() ? 0 : 1);
        if (!key.isEmpty())
            QCOMPARE(queryText(searches().first(), QStringLiteral("index")), key);
    }

    // The filter's choices go out as facets, the disclosures left out among them.
    void filterGoesOutAsFacets()
    {
        serveSearches(server(), 3);
        auto filter = noFilter();
        filter->loaders = {ModLoaderType::Fabric};
        filter->versions = {Version(QStringLiteral("1.20.1"))};
        filter->categoryIds = {QStringLiteral("adventure")};
        filter->openSource = true;
        filter->disclosures = {ModFilterWidget::DisclosureKind::Advertisements};
        auto list = model();
        list->searchWithTerm(QStringLiteral("sky"), 0, filter, false);
        QVERIFY(ended(*list));
        QCOMPARE(queryText(searches().first(), QStringLiteral("facets")),
                 QStringLiteral(R"([["categories:fabric"],["versions:1.20.1"],["categories:adventure"],)"
                                R"(["disclosure_types!=advertisements"],["open_source:true"],["project_type:modpack"]])"));
    }

    // "#" and an id looks the project up: it is the only row and no page follows; a 404 searches the term.
    void hashTermLooksTheProjectUp()
    {
        serveSearches(server(), 3);
        server().serve(QStringLiteral("/v2/project/AbC"),
                       Reply::ok(json(modrinthProject(modrinthHit("AbC", "Found", "The one"), QStringLiteral("Long text")))));
        auto list = model();
        list->searchWithTerm(QStringLiteral("#AbC"), 0, noFilter(), false);
        QVERIFY(ended(*list));
        QCOMPARE(server().hits(QStringLiteral("/v2/project/AbC")), 1);
        QCOMPARE(searches().size(), 0);
        QCOMPARE(list->rowCount(), 1);
        QCOMPARE(list->index(0, 0).data(PagedPackListModel::TitleRole).toString(), QStringLiteral("Found"));
        QVERIFY(!list->canFetchMore({}));

        list->searchWithTerm(QStringLiteral("#Gone"), 0, noFilter(), false);
        QVERIFY(QTest::qWaitFor([&] { return searches().size() == 1 && !list->runningSearch(); }, 10000));
        QCOMPARE(server().hits(QStringLiteral("/v2/project/Gone")), 1);
        QCOMPARE(queryText(searches().first(), QStringLiteral("query")), QStringLiteral("#Gone"));
        QCOMPARE(list->rowCount(), 3);

        list->searchWithTerm(QStringLiteral("#"), 0, noFilter(), false);
        QVERIFY(ended(*list));
        QCOMPARE(queryText(searches().last(), QStringLiteral("query")), QStringLiteral("#"));
    }

    // Once the look-up has missed, the term pages on as text: a scroll asks for the next page, not the project again.
    void lookUpMissPagesOnAsText()
    {
        serveSearches(server(), 80);
        auto list = model();
        list->searchWithTerm(QStringLiteral("#word"), 0, noFilter(), false);
        QVERIFY(QTest::qWaitFor([&] { return searches().size() == 1 && !list->runningSearch(); }, 10000));
        QCOMPARE(list->rowCount(), 25);
        for (int page = 1; page <= 2; ++page) {
            list->fetchMore({});
            QVERIFY(ended(*list));
        }
        QCOMPARE(server().hits(QStringLiteral("/v2/project/word")), 1);
        QCOMPARE(searches().size(), 3);
        QCOMPARE(queryNumber(searches().at(2), QStringLiteral("offset")), 50);
        QCOMPARE(list->rowCount(), 75);

        // A new term is looked up again.
        list->searchWithTerm(QStringLiteral("#other"), 0, noFilter(), false);
        QVERIFY(QTest::qWaitFor([&] { return server().hits(QStringLiteral("/v2/project/other")) == 1; }, 10000));
    }

    // A new term while a search is held aborts it, once, empties the list and searches from offset 0; a "#"
    // term then goes out as text.
    void newSearchRestartsTheHeldOne()
    {
        server().serve(QStringLiteral("/v2/search"),
                       QList<Reply>{Reply::slow(modrinthSearchPage(0, 25, 53), 64, 200), Reply::ok(modrinthSearchPage(0, 3, 3))});
        auto list = model();
        list->searchWithTerm(QStringLiteral("first"), 0, noFilter(), false);
        QVERIFY(QTest::qWaitFor([&] { return searches().size() == 1; }, 10000));
        QSignalSpy reset(list.get(), &QAbstractItemModel::modelReset);
        LogCapture log;
        list->searchWithTerm(QStringLiteral("#AbC"), 0, noFilter(), false);
        QCOMPARE(log.count(QtCriticalMsg, QStringLiteral("Search task aborted by an unknown reason!")), 1);
        QCOMPARE(reset.count(), 1);
        QVERIFY(ended(*list));
        QCOMPARE(server().hits(QStringLiteral("/v2/project/AbC")), 0);
        QCOMPARE(searches().size(), 2);
        QCOMPARE(queryText(searches().at(1), QStringLiteral("query")), QStringLiteral("#AbC"));
        QCOMPARE(queryNumber(searches().at(1), QStringLiteral("offset")), 0);
        QCOMPARE(list->rowCount(), 3);
    }

    // A restart that fails ends the search: two searches, and the page is told once, without a box.
    void failedRestartEndsTheSearch()
    {
        server().serve(QStringLiteral("/v2/search"), QList<Reply>{Reply::slow(modrinthSearchPage(0, 25, 53), 64, 200),
                                                                  Reply::cutShort(modrinthSearchPage(0, 25, 53), 10)});
        auto list = model();
        Failures failures(list.get());
        list->searchWithTerm(QStringLiteral("first"), 0, noFilter(), false);
        QVERIFY(QTest::qWaitFor([&] { return searches().size() == 1; }, 10000));
        list->searchWithTerm(QStringLiteral("second"), 0, noFilter(), false);
        QVERIFY(QTest::qWaitFor([&] { return list->searchState() == State::Exhausted; }, 10000));
        QCOMPARE(searches().size(), 2);
        QCOMPARE(failures.told, QStringList{unreachable});
        QCOMPARE(failures.boxes, 0);
        QCOMPARE(list->rowCount(), 0);
        QCOMPARE(m_services.environment.reports.size(), 0);
    }

    void failuresTellThePage_data()
    {
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<QString>("told");
        QTest::newRow("dropped connection") << Reply::cutShort(modrinthSearchPage(25, 25, 53), 10) << unreachable;
        QTest::newRow("409") << Reply::withStatus(409) << errorAnswer(409);
        QTest::newRow("500") << Reply::withStatus(500) << errorAnswer(500);
    }

    // The second page fails: the rows stay, the search ends and the page is told why; trying again asks
    // for that page once more and goes on from there.
    void failuresTellThePage()
    {
        QFETCH(Reply, reply);
        QFETCH(QString, told);
        server().serve(QStringLiteral("/v2/search"),
                       QList<Reply>{Reply::ok(modrinthSearchPage(0, 25, 53)), reply, Reply::ok(modrinthSearchPage(25, 25, 53))});
        auto list = model();
        Failures failures(list.get());
        list->searchWithTerm(QString(), 0, noFilter(), false);
        QVERIFY(ended(*list));
        list->fetchMore({});
        QVERIFY(QTest::qWaitFor([&] { return !failures.told.isEmpty(); }, 10000));
        QCOMPARE(failures.told, QStringList{told});
        QCOMPARE(failures.boxes, 0);
        QCOMPARE(list->rowCount(), 25);
        QVERIFY(!list->canFetchMore({}));

        list->retry();
        QVERIFY(ended(*list));
        QCOMPARE(queryNumber(searches().last(), QStringLiteral("offset")), 25);
        QCOMPARE(list->rowCount(), 50);
        QVERIFY(list->canFetchMore({}));
        QCOMPARE(failures.told.size(), 1);
    }

    void rowRoles()
    {
        serveLogo(server(), QStringLiteral("/logos/mp0.png"), Qt::red);
        server().serve(QStringLiteral("/v2/search"), Reply::ok(modrinthSearchPage(0, 2, 2, server().url("/logos/").toString())));
        auto list = std::make_unique<ListWithStaleIndex>(m_page.get());
        list->searchWithTerm(QString(), 0, noFilter(), false);
        QVERIFY(ended(*list));
        const QModelIndex first = list->index(0, 0);
        QCOMPARE(first.data(PagedPackListModel::TitleRole).toString(), QStringLiteral("Pack 0"));
        QCOMPARE(first.data(PagedPackListModel::DescriptionRole).toString(), QStringLiteral("About pack 0"));
        QCOMPARE(first.data(PagedPackListModel::InstalledRole), QVariant(false));
        QCOMPARE(first.data(Qt::SizeHintRole).toSize(), QSize(0, 58));
        QCOMPARE(first.data(Qt::DisplayRole), QVariant());
        QCOMPARE(first.data(PagedPackListModel::PackRole).value<ModPlatform::IndexedPack::Ptr>()->addonId, QVariant("mp0"));
        QCOMPARE(list->data(list->index(-1, 0)).toString(), QStringLiteral("INVALID INDEX -1"));
        QCOMPARE(list->data(list->pastTheEnd(), PagedPackListModel::TitleRole).toString(), QStringLiteral("INVALID INDEX 2"));

        // The placeholder until the logo is there, then the logo.
        const QImage placeholder = QIcon::fromTheme(QStringLiteral("screenshot-placeholder")).pixmap(16, 16).toImage();
        QCOMPARE(first.data(Qt::DecorationRole).value<QIcon>().pixmap(16, 16).toImage(), placeholder);
        QSignalSpy changed(list.get(), &QAbstractItemModel::dataChanged);
        QVERIFY(changed.wait(10000));
        const QImage logo = first.data(Qt::DecorationRole).value<QIcon>().pixmap(16, 16).toImage();
        QCOMPARE(logo.pixelColor(8, 8), QColor(Qt::red));
    }

    void toolTipIsCut_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("toolTip");
        const QString hundred = QString(99, QLatin1Char('a')) + QLatin1Char('b');
        QTest::newRow("100 characters") << hundred << hundred;
        QTest::newRow("101 characters, no space") << hundred + QLatin1Char('c') << QString(97, QLatin1Char('a')) + QStringLiteral("...");
        QTest::newRow("cut at the last space") << QStringLiteral("word ").repeated(21) << QStringLiteral("word ").repeated(18) + "word...";
        QTest::newRow("cut before a line break") << QString(50, QLatin1Char('a')) + QStringLiteral("<br>") + QString(60, QLatin1Char('b'))
                                                 << QString(50, QLatin1Char('a')) + QStringLiteral("...");
    }

    void toolTipIsCut()
    {
        QFETCH(QString, description);
        QFETCH(QString, toolTip);
        QCOMPARE(ProjectToolTip::shortened(description), toolTip);
        QVERIFY(ProjectToolTip::shortened(description).size() <= 100);
    }
};

QTEST_MAIN(ModrinthModpackListModelTest)
#include "ModrinthModpackListModelTest.moc"
