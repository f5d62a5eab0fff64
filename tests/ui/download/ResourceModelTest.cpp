/*
 * Runs ResourceModel against a local HTTP server and checks the requests it sends, the rows it
 * shows, the choices it keeps and the message boxes it raises. A test sets the replies by path,
 * builds a model, starts a search, a row load or a logo fetch, and then lets the event loop run
 * until a hit count, a signal or the search state shows the result. The replies have to be set
 * before the model asks. The services are shared by the tests and reset before each one, so hit
 * counts can be compared with fixed numbers. Models are held by unique_ptr, which lets a test
 * destroy one while its requests are still running.
 */
#include "ui/download/ResourceModel.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPixmapCache>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

#include <memory>

#include "../../tasks/LogCapture.h"
#include "DownloadServices.h"
#include "FileFixtures.h"
#include "ImageFixtures.h"
#include "ModalAnswers.h"
#include "TestHttpServer.h"
#include "TestResourceModel.h"
#include "TestSupport.h"
#include "platforms/FlameAPI.h"
#include "platforms/ModrinthAPI.h"
#include "platforms/Packwiz.h"
#include "resources/ResourceFolderModel.h"
#include "ui/download/RemoteImages.h"
#include "ui/download/ResourceProviderData.h"

using ModPlatform::IndexedPack;
using ModPlatform::IndexedVersion;
using ResourceDownload::ResourceModel;
using PackModel = TestResourceModel;
using ResourceDownload::ResourceProviderData;
using Reply = TestHttpServer::Reply;
using State = ResourceModel::SearchState;

namespace {

// The id serves as project id and slug and is part of the title, so "p3" becomes "Pack p3" and a
// row can be traced back to its hit.
QJsonObject modrinthHit(const QString& id, const QString& logo = {})
{
    return {
        {"project_id", id},  {"slug", id},      {"title", "Pack " + id}, {"description", "About " + id}, {"project_type", "resourcepack"},
        {"author", "maker"}, {"icon_url", logo}};
}

// Makes hits numbered from first, so (25, 24) gives p25 to p48. The limit stays 25 and the total
// 1000 whatever the count, so a short page can be told by its number of hits but not by the total.
QByteArray modrinthPage(int first, int count)
{
    QJsonArray hits;
    for (int i = first; i < first + count; ++i)
        hits.append(modrinthHit(QStringLiteral("p%1").arg(i)));
    return QJsonDocument(QJsonObject{{"hits", hits}, {"offset", first}, {"limit", 25}, {"total_hits", 1000}}).toJson();
}

// Details are marked as not loaded, so loadEntry() asks for them as well as for the versions. A
// test that wants the version request alone sets extraDataLoaded to true on its copy.
IndexedPack pack(const QString& id, const QString& description = {}, const QString& logo = {})
{
    IndexedPack pack;
    pack.addonId = id;
    pack.provider = ModPlatform::ResourceProvider::MODRINTH;
    pack.name = "Pack " + id;
    pack.description = description;
    pack.logoUrl = logo;
    pack.extraDataLoaded = false;
    return pack;
}

QByteArray realModrinth(const QString& name)
{
    return TestSupport::readFile(TestSupport::fixturePath("real/api/modrinth/" + name));
}

// A request without an offset also gives 0 and is then answered as the first page. Tests that care
// whether the offset was really sent read the query item itself.
int offsetOf(const TestHttpServer::Received& request)
{
    return QUrlQuery(request.url).queryItemValue(QStringLiteral("offset")).toInt();
}

// The message boxes a test makes the model show: each one's title and text, answered with OK.
struct Boxes {
    QStringList texts;
    QStringList titles;
    // Up to eight boxes are answered. For each, the title is noted, an empty entry is added to
    // texts, and click() gets its address to fill in the text before pressing OK. The handlers
    // write through this, so a Boxes object must stay where it was made; being declared last,
    // answers is destroyed before the lists it writes to.
    ModalAnswers answers{QList<ModalAnswers::Handler>(8, [this](QWidget* widget) {
        titles.append(widget->windowTitle());
        ModalAnswers::click(QMessageBox::Ok, &texts.emplaceBack())(widget);
    })};
};

}  // namespace

class ResourceModelTest : public QObject {
    Q_OBJECT

    DownloadServices m_services;

    TestHttpServer& server() { return m_services.server(); }
    QString cacheFolder() const { return m_services.cacheFolder(QStringLiteral("ModrinthPacks")); }
    std::unique_ptr<PackModel> modrinthModel()
    {
        return std::make_unique<PackModel>(ModrinthAPI::get(), ResourceDownload::prepareModrinth());
    }
    std::unique_ptr<PackModel> flameModel() { return std::make_unique<PackModel>(FlameAPI::get(), ResourceDownload::prepareFlame()); }

    // Returns false after ten seconds. A model that is not searching passes at once, so where one
    // search leads to another the tests first wait for the second request's hit and only then call
    // this.
    static bool searchEnded(ResourceModel& model)
    {
        return QTest::qWaitFor([&model] { return !model.isSearching(); }, 10000);
    }

private Q_SLOTS:
    void init() { QVERIFY(m_services.reset()); }

    // A page of 25 lets the view fetch the next one at offset 25; one of 24 ends the search.
    void pagesOfTwentyFive()
    {
        // The reply is chosen by the offset in the request and not by the order of the requests,
        // so a model that asked for the wrong offset would show the wrong number of rows.
        server().serve("/v2/search", [](const TestHttpServer::Received& request) {
            return Reply::ok(offsetOf(request) == 0 ? modrinthPage(0, 25) : modrinthPage(25, 24));
        });
        auto model = modrinthModel();
        model->setSearchTerm(QStringLiteral("map"));
        model->search();
        QVERIFY(searchEnded(*model));

        // value() gives an empty entry when no request came, so the comparisons below fail instead
        // of reading past the end of the list.
        const auto first = server().received("/v2/search").value(0);
        const QUrlQuery query(first.url);
        QCOMPARE(query.queryItemValue("offset"), "0");
        QCOMPARE(query.queryItemValue("limit"), "25");
        QCOMPARE(query.queryItemValue("query"), "map");
        // The facets are JSON inside a query, with brackets and quotes percent-encoded, so they
        // have to be fully decoded before the text can be found.
        QVERIFY(query.queryItemValue("facets", QUrl::FullyDecoded).contains(R"(["project_type:resourcepack"])"));
        QCOMPARE(model->rowCount(), 25);
        QCOMPARE(model->searchState(), State::MorePages);
        QVERIFY(model->canFetchMore({}));

        model->fetchMore({});
        QVERIFY(searchEnded(*model));
        QCOMPARE(offsetOf(server().received("/v2/search").value(1)), 25);
        // 25 rows and then 24 make 49. The second page falls one short of 25, and that ends the
        // search although the reply still claims a total of 1000.
        QCOMPARE(model->rowCount(), 49);
        QCOMPARE(model->searchState(), State::Exhausted);
        QVERIFY(!model->canFetchMore({}));
        // Once the search is exhausted, a further fetchMore() must send nothing: the count stays
        // at two.
        model->fetchMore({});
        QCOMPARE(server().hits("/v2/search"), 2);
    }

    // The page size is counted before the filters: a page filtered away entirely still has a next one.
    void filteredPageStillPages()
    {
        server().serve("/v2/search", Reply::ok(modrinthPage(0, 25)));
        auto model = modrinthModel();
        // Makes the model filter out all 25 hits. No row appears, yet the next offset moves on to
        // 25, because it follows what the platform sent and not what was shown.
        model->rejectAll = true;
        model->search();
        QVERIFY(searchEnded(*model));
        QCOMPARE(model->rowCount(), 0);
        QVERIFY(model->canFetchMore({}));
        QCOMPARE(model->nextSearchOffset(), 25);
    }

    // "#" and an id looks the one project up, on either platform.
    void lookUpById_data()
    {
        QTest::addColumn<bool>("flame");
        QTest::addColumn<QString>("term");
        QTest::addColumn<QStringList>("paths");
        QTest::newRow("modrinth") << false << "#mOgUt4GM" << QStringList{"/v2/project/mOgUt4GM"};
        QTest::newRow("curseforge") << true << "#238222" << QStringList{"/v1/mods/238222", "/v1/mods/238222/description"};
    }
    void lookUpById()
    {
        QFETCH(bool, flame);
        QFETCH(QString, term);
        QFETCH(QStringList, paths);
        // The replies for both platforms are set for either row. The exact list of paths then
        // shows that the right platform was asked and that no text search was sent.
        server().serve("/v2/project/mOgUt4GM", Reply::ok(realModrinth("get-project.modmenu.json")));
        // CurseForge gives the description at a path of its own, so this project needs two
        // requests where Modrinth needs one. The order matters too: the project comes first, then
        // its description.
        const QJsonObject flameProject{{"id", 238222}, {"name", "JEI"}, {"slug", "jei"}, {"classId", 6}, {"summary", "Items"}};
        server().serve("/v1/mods/238222", Reply::ok(QJsonDocument(QJsonObject{{"data", flameProject}}).toJson()));
        server().serve("/v1/mods/238222/description", Reply::ok(R"({"data":"<p>Just Enough Items</p>"})"));
        auto model = flame ? flameModel() : modrinthModel();
        model->setSearchTerm(term);
        model->search();
        QVERIFY(searchEnded(*model));

        QStringList sent;
        for (const auto& request : server().received())
            sent.append(request.url.path());
        QCOMPARE(sent, paths);
        QCOMPARE(model->rowCount(), 1);
        QCOMPARE(model->data(model->index(0), ResourceModel::TitleRole).toString(), flame ? "JEI" : "Mod Menu");
        QVERIFY(!model->canFetchMore({}));
    }

    // A project that does not exist: no box, the list cleared, and the whole term searched as text.
    void lookUpMissFallsBackToText()
    {
        // No reply is set for /v2/project/abc, and that makes the look-up miss.
        server().serve("/v2/search", Reply::ok(realModrinth("search-projects.json")));
        Boxes boxes;
        auto model = modrinthModel();
        model->setSearchTerm(QStringLiteral("fabric"));
        model->search();
        QVERIFY(searchEnded(*model));
        QCOMPARE(model->rowCount(), 3);

        model->setSearchTerm(QStringLiteral("#abc"));
        model->refresh();
        // The second text search starts only after the look-up has failed. Waiting for its hit
        // keeps searchEnded() from being asked too early, between the two.
        QVERIFY(QTest::qWaitFor([this] { return server().hits("/v2/search") == 2; }));
        QVERIFY(searchEnded(*model));
        QCOMPARE(server().hits("/v2/project/abc"), 1);
        // The hash is percent-encoded in the address, so the term is fully decoded before it is
        // compared. It is sent with the hash and not as "abc".
        QCOMPARE(QUrlQuery(server().received("/v2/search").last().url).queryItemValue("query", QUrl::FullyDecoded), "#abc");
        // Both searches return the same three projects. Three rows, and not six, show that the old
        // list was cleared.
        QCOMPARE(model->rowCount(), 3);
        QVERIFY(boxes.texts.isEmpty());
    }

    // Once the look-up has missed, the term pages on as text: a scroll asks for the next page, not the project again.
    void lookUpMissPagesOnAsText()
    {
        // Each page is full, so the search never runs out and the loop below can scroll as often
        // as it likes.
        server().serve("/v2/search",
                       [](const TestHttpServer::Received& request) { return Reply::ok(modrinthPage(offsetOf(request), 25)); });
        auto model = modrinthModel();
        model->setSearchTerm(QStringLiteral("#word"));
        model->search();
        QVERIFY(QTest::qWaitFor([this] { return server().hits("/v2/search") == 1; }));
        QVERIFY(searchEnded(*model));
        QCOMPARE(model->rowCount(), 25);
        for (int page = 1; page <= 2; ++page) {
            model->fetchMore({});
            QVERIFY(searchEnded(*model));
        }
        // The one look-up came with the first search. The two scrolls add text searches at offsets
        // 25 and 50, which makes three searches and 75 rows.
        QCOMPARE(server().hits("/v2/project/word"), 1);
        const auto searches = server().received("/v2/search");
        QCOMPARE(searches.size(), 3);
        QCOMPARE(offsetOf(searches.at(2)), 50);
        QCOMPARE(model->rowCount(), 75);

        // A new term is looked up again.
        model->searchWithTerm(QStringLiteral("#other"), 0);
        QVERIFY(QTest::qWaitFor([this] { return server().hits("/v2/project/other") == 1; }));
    }

    // A hash with no id after it has nothing to look up. The single request in the server's whole
    // record is the text search, so no project path was tried.
    void loneHashIsText()
    {
        server().serve("/v2/search", Reply::ok(realModrinth("search-projects.json")));
        auto model = modrinthModel();
        model->setSearchTerm(QStringLiteral("#"));
        model->search();
        QVERIFY(searchEnded(*model));
        QCOMPARE(server().received().size(), 1);
        QCOMPARE(QUrlQuery(server().received().first().url).queryItemValue("query", QUrl::FullyDecoded), "#");
        QCOMPARE(model->rowCount(), 3);
    }

    // A failed next page says why in a box and keeps the rows shown.
    void failureShowsBox_data()
    {
        // Of these failures the 409 has a text of its own. A 500 and a reply that breaks off
        // midway share the general network text.
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<QString>("text");
        const QString network = QStringLiteral("A network error occurred. Could not load mods.");
        QTest::newRow("409") << Reply::withStatus(409, "old") << "API version too old!\nPlease update Quor Launcher!";
        QTest::newRow("500") << Reply::withStatus(500, "down") << network;
        QTest::newRow("dropped connection") << Reply::cutShort(modrinthPage(25, 25), 100) << network;
    }
    void failureShowsBox()
    {
        QFETCH(Reply, reply);
        QFETCH(QString, text);
        // The reply is captured by value because the handler runs later, from the event loop. The
        // first page succeeds, so that there are rows to keep when the second one fails.
        server().serve("/v2/search", [reply](const TestHttpServer::Received& request) {
            return offsetOf(request) == 0 ? Reply::ok(modrinthPage(0, 25)) : reply;
        });
        Boxes boxes;
        auto model = modrinthModel();
        model->search();
        QVERIFY(searchEnded(*model));
        model->fetchMore({});
        QVERIFY(QTest::qWaitFor([&boxes] { return !boxes.texts.isEmpty(); }));
        QVERIFY(searchEnded(*model));
        // Comparing the whole list also proves that there was a single box. The search is
        // exhausted afterwards, so scrolling on does not raise the same box again.
        QCOMPARE(boxes.texts, QStringList{text});
        QCOMPARE(boxes.titles, QStringList{"Error"});
        QCOMPARE(model->rowCount(), 25);
        QCOMPARE(model->searchState(), State::Exhausted);
    }

    // The box waits for the user, who may close the page meanwhile.
    void modelGoneWhileBoxShows()
    {
        server().serve("/v2/search", Reply::withStatus(500, "down"));
        auto model = modrinthModel();
        // The model is destroyed from within the box it raised, while its own failure handling is
        // still waiting for the answer. Whatever runs after the box closes must therefore not
        // touch the model. The click afterwards closes the box so that the waiting code can go on.
        ModalAnswers answers({[&model](QWidget* box) {
            model.reset();
            ModalAnswers::click(QMessageBox::Ok)(box);
        }});
        model->search();
        QVERIFY(QTest::qWaitFor([&model] { return !model; }));
        // Gives the code behind the box time to run on, and a second box time to appear, before
        // the answers are counted.
        QTest::qWait(100);
        QCOMPARE(answers.answered(), 1);
    }

    // A page the platform does not have ends the search quietly.
    void pageNotFound()
    {
        // Differs from failureShowsBox() in the status alone: a 404 on a later page is taken as
        // the end of the list, while a 409 or 500 is reported.
        server().serve("/v2/search", [](const TestHttpServer::Received& request) {
            return offsetOf(request) == 0 ? Reply::ok(modrinthPage(0, 25)) : Reply::withStatus(404, "none");
        });
        Boxes boxes;
        auto model = modrinthModel();
        model->search();
        QVERIFY(searchEnded(*model));
        model->fetchMore({});
        QVERIFY(QTest::qWaitFor([this] { return server().hits("/v2/search") == 2; }));
        QVERIFY(searchEnded(*model));
        // A retry or a box would come a little after the search has ended, so the test waits
        // before it checks that neither did.
        QTest::qWait(200);
        QCOMPARE(server().hits("/v2/search"), 2);
        QCOMPARE(model->rowCount(), 25);
        QCOMPARE(model->searchState(), State::Exhausted);
        QVERIFY(boxes.texts.isEmpty());
    }

    // A new search while one runs stops it quietly and starts again from the first page.
    void refreshMidSearch()
    {
        // The replies are used in turn: the slow page goes to the search for "old", the fixture to
        // the search for "new".
        server().serve("/v2/search",
                       QList<Reply>{Reply::slow(modrinthPage(0, 25), 512, 200), Reply::ok(realModrinth("search-projects.json"))});
        LogCapture log;
        auto model = modrinthModel();
        model->setSearchTerm(QStringLiteral("old"));
        model->search();
        // The refresh has to come while the first request is running, so the test waits until the
        // server has seen it.
        QVERIFY(QTest::qWaitFor([this] { return server().hits("/v2/search") == 1; }));
        model->setSearchTerm(QStringLiteral("new"));
        model->refresh();
        QVERIFY(QTest::qWaitFor([this] { return server().hits("/v2/search") == 2; }));
        QVERIFY(searchEnded(*model));

        const auto second = server().received("/v2/search").last();
        QCOMPARE(offsetOf(second), 0);
        QCOMPARE(QUrlQuery(second.url).queryItemValue("query"), "new");
        // The fixture holds three projects. A row count of 28 would mean that the 25 hits of the
        // stopped search had been added too.
        QCOMPARE(model->rowCount(), 3);
        // Stopping a search is intended here, so it must not be logged as a critical failure.
        QCOMPARE(log.count(QtCriticalMsg, "aborted by an unknown reason"), 0);
    }

    // With only a row's requests running, a new search starts at once.
    void refreshDuringRowLoading()
    {
        server().serve("/v2/project/slow/version", Reply::slow("[]", 1, 500));
        server().serve("/v2/search", Reply::ok(realModrinth("search-projects.json")));
        auto model = modrinthModel();
        IndexedPack slow = pack("slow");
        // With the details marked as loaded, loadEntry() sends the version request alone, and that
        // is the slow one.
        slow.extraDataLoaded = true;
        model->addRows({slow});
        model->loadEntry(model->index(0));
        QVERIFY(QTest::qWaitFor([this] { return server().hits("/v2/project/slow/version") == 1; }));
        model->refresh();
        // The short limit is the point of the test: a refresh that first waited for the slow
        // version list would be too late.
        QVERIFY(QTest::qWaitFor([this] { return server().hits("/v2/search") == 1; }, 400));
        QVERIFY(searchEnded(*model));
        // The three rows of the fixture replace the row added by hand; a refresh that kept it
        // would show four.
        QCOMPARE(model->rowCount(), 3);
    }

    // A reset's new search that fails ends the search: one restart, one box.
    void resetRestartsOnce()
    {
        // The slow first reply is cut off by the refresh, and the restarted search gets the 500.
        server().serve("/v2/search", QList<Reply>{Reply::slow(modrinthPage(0, 25), 512, 200), Reply::withStatus(500, "down")});
        Boxes boxes;
        auto model = modrinthModel();
        model->search();
        QVERIFY(QTest::qWaitFor([this] { return server().hits("/v2/search") == 1; }));
        model->refresh();
        QVERIFY(QTest::qWaitFor([&boxes] { return !boxes.texts.isEmpty(); }));
        // Time for a second restart or a second box to show itself. Two hits are the first search
        // and its one restart.
        QTest::qWait(300);
        QCOMPARE(server().hits("/v2/search"), 2);
        QCOMPARE(boxes.texts.size(), 1);
        QCOMPARE(model->searchState(), State::Exhausted);
    }

    // A "#" term typed while a search runs is still looked up.
    void lookUpAfterReset()
    {
        server().serve("/v2/search", Reply::slow(modrinthPage(0, 25), 512, 200));
        server().serve("/v2/project/mOgUt4GM", Reply::ok(realModrinth("get-project.modmenu.json")));
        auto model = modrinthModel();
        model->search();
        QVERIFY(QTest::qWaitFor([this] { return server().hits("/v2/search") == 1; }));
        model->setSearchTerm(QStringLiteral("#mOgUt4GM"));
        model->refresh();
        QVERIFY(QTest::qWaitFor([this] { return server().hits("/v2/project/mOgUt4GM") == 1; }));
        QVERIFY(searchEnded(*model));
        QCOMPARE(model->rowCount(), 1);
        // The one hit is the search that was stopped. The restart went straight to the project,
        // and the single row shows that nothing of the stopped page came through.
        QCOMPARE(server().hits("/v2/search"), 1);
    }

    // A reply for a model that is gone reaches no other model, wherever that one lives.
    void replyForDestroyedModel()
    {
        server().serve("/v2/search", Reply::slow(modrinthPage(0, 25), 1024, 100));
        auto model = modrinthModel();
        model->search();
        QVERIFY(QTest::qWaitFor([this] { return server().hits("/v2/search") == 1; }));
        model.reset();
        // A new model may be given the memory the old one had. A reply matched by address alone
        // would then fill this model, so it must stay empty and idle through the wait below.
        auto successor = modrinthModel();
        QSignalSpy inserted(successor.get(), &QAbstractItemModel::rowsInserted);
        QTest::qWait(1500);
        QCOMPARE(successor->rowCount(), 0);
        QCOMPARE(inserted.size(), 0);
        QCOMPARE(successor->searchState(), State::Idle);
    }

    // A row's version list that fails after its dialog closed tells nobody: the job outlives the model.
    void versionFailureForDestroyedModel()
    {
        server().serve("/v2/project/gone/version", Reply::withStatus(500, "down"));
        // Keeps the question raised by the failed request open until answerHeld(), so that the
        // model can be destroyed at exactly that point.
        m_services.environment.holdAnswer = true;
        auto model = modrinthModel();
        IndexedPack gone = pack("gone");
        gone.extraDataLoaded = true;
        model->addRows({gone});
        model->loadEntry(model->index(0));
        QVERIFY(QTest::qWaitFor([this] { return m_services.environment.hasHeldQuestion(); }));
        model.reset();
        Boxes boxes;
        // The job fails here, at the user's No.
        m_services.environment.answerHeld(false);
        // The check follows the answer directly, without a wait. The model that would have raised
        // the box no longer exists, so no text may have been noted.
        QCOMPARE(boxes.texts, QStringList());
    }

    void roles()
    {
        auto model = modrinthModel();
        model->addRows({pack("a", "Blocks of stone"), pack("b")});
        // The roles are mostly written as numbers, so a change in their values fails here. 256
        // gives the pack itself, 257 the title, 258 the description and 259 the installed state;
        // 10 and 13 are Qt's own check state and size hint.
        const QModelIndex row = model->index(0);
        QCOMPARE(model->data(row, 257).toString(), "Pack a");
        QCOMPARE(model->data(row, 258).toString(), "Blocks of stone");
        QCOMPARE(model->data(row, 13).toSize(), QSize(0, 58));
        QCOMPARE(model->data(row, 259).toBool(), false);
        QCOMPARE(model->data(row, 256).value<IndexedPack::Ptr>()->name, "Pack a");
        QCOMPARE(model->data(row, 10).toInt(), int(Qt::Unchecked));
        QVERIFY(!model->data(row, Qt::DisplayRole).isValid());
        QCOMPARE(model->roleNames().size(), 7);
        QCOMPARE(model->roleNames().value(259), "installed");
        QVERIFY(!model->roleNames().contains(Qt::CheckStateRole));
        // An index outside the list gives a text with its row number, even for the display role,
        // which is empty for a real row. The model has rows 0 and 1, so -1 and 2 are the nearest
        // rows outside it.
        QCOMPARE(model->data(model->index(-1, 0)).toString(), "INVALID INDEX -1");
        QCOMPARE(model->data(model->anyRow(2)).toString(), "INVALID INDEX 2");

        // The role hands out a shared pointer to the model's own pack, so versions set here are
        // seen by the model. They have to be in place before one of them can be chosen, and the
        // choice then checks the row.
        auto chosen = model->data(row, 256).value<IndexedPack::Ptr>();
        chosen->versions = {IndexedVersion(), IndexedVersion()};
        chosen->versionsLoaded = true;
        model->addPack(chosen, chosen->versions[1], nullptr);
        QCOMPARE(model->data(row, 10).toInt(), int(Qt::Checked));
    }

    void toolTipCut_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("toolTip");
        // 95 letters and the five characters of " bcde" make exactly 100, the longest text shown
        // whole.
        const QString hundred = QString(95, 'a') + QStringLiteral(" bcde");
        QTest::newRow("100 characters") << hundred << hundred;
        // The last space within reach follows "bcd", at index 94. The text is cut there, so that
        // no part of the next word is left before the dots.
        const QString words = QString(90, 'a') + QStringLiteral(" bcd efghijk");
        QTest::newRow("101, cut at the last space") << words << QString(90, 'a') + QStringLiteral(" bcd...");
        // With no space to cut at, 97 characters are kept, and the three dots bring the result
        // back to 100.
        QTest::newRow("101, no space") << QString(101, 'x') << QString(97, 'x') + QStringLiteral("...");
        // The break stands at index 20 and the space at index 54. The cut falls at the break, so
        // the tool tip ends with its first line.
        const QString lines = QString(20, 'a') + QStringLiteral("<br>") + QString(30, 'b') + QStringLiteral(" ") + QString(60, 'c');
        QTest::newRow("line break before the space") << lines << QString(20, 'a') + QStringLiteral("...");
    }
    void toolTipCut()
    {
        QFETCH(QString, description);
        QFETCH(QString, toolTip);
        auto model = modrinthModel();
        model->addRows({pack("a", description)});
        QCOMPARE(model->data(model->index(0), Qt::ToolTipRole).toString(), toolTip);
    }

    // The choice is kept per selection; a removal by name drops every one and unmarks the versions.
    void selection()
    {
        auto model = modrinthModel();
        model->addRows({pack("a")});
        auto chosen = model->data(model->index(0), 256).value<IndexedPack::Ptr>();
        chosen->versions = {IndexedVersion(), IndexedVersion()};
        chosen->versionsLoaded = true;
        model->addPack(chosen, chosen->versions[0], nullptr);
        // The same project is chosen a second time with its other version. This adds an entry and
        // does not replace the first, hence the size of two.
        model->addPack(chosen, chosen->versions[1], nullptr, true, QStringLiteral("dependency"));
        QCOMPARE(model->selectedPacks().size(), 2);

        // A later search that finds the chosen project again shows the same object.
        model->addRows({pack("a")});
        QCOMPARE(model->data(model->index(1), 256).value<IndexedPack::Ptr>(), chosen);

        model->removePack(QStringLiteral("Pack a"));
        QVERIFY(model->selectedPacks().isEmpty());
        // The marks are checked on the pack held here, as it is the object the rows show. A mark
        // left behind would keep the row checked with nothing selected.
        QVERIFY(!chosen->versions[0].isSelected && !chosen->versions[1].isSelected);
        QCOMPARE(model->data(model->index(0), 10).toInt(), int(Qt::Unchecked));
    }

    void installedState()
    {
        // A model without a resource folder has nothing to compare with, so it answers "not
        // installed" and gives an invalid version.
        auto loose = modrinthModel();
        const auto unknown = std::make_shared<IndexedPack>(pack("x"));
        QVERIFY(!loose->isPackInstalled(unknown));
        QVERIFY(!loose->getInstalledPackVersion(unknown).isValid());

        const QDir folder(m_services.dataPath(QStringLiteral("resourcepacks")));
        QVERIFY(folder.mkpath(QStringLiteral(".index")));
        // The file and its metadata both have to be on disk before update() reads the folder. The
        // metadata ties stone.zip to the project id that the model looks for.
        QVERIFY(TestSupport::writeFile(folder.filePath(QStringLiteral("stone.zip")), "zip"));
        Packwiz::V1::Mod metadata;
        metadata.slug = QStringLiteral("stone");
        metadata.name = QStringLiteral("Stone");
        metadata.fileName = QStringLiteral("stone.zip");
        metadata.projectId = QStringLiteral("stone-id");
        metadata.fileId = QStringLiteral("stone-file");
        Packwiz::V1::updateModIndex(QDir(folder.filePath(QStringLiteral(".index"))), metadata);
        ResourceFolderModel resources(folder, nullptr, true, false);
        // The spy is connected before update() starts, so the signal cannot be missed.
        QSignalSpy loaded(&resources, &ResourceFolderModel::updateFinished);
        resources.update();
        QVERIFY(loaded.wait());

        PackModel model(ModrinthAPI::get(), ResourceDownload::prepareModrinth(), &resources);
        // The pack shares nothing but its id with the metadata: its name is "Pack stone-id" and
        // not "Stone". The match is therefore made by project id, and the installed version is the
        // file id.
        const auto stone = std::make_shared<IndexedPack>(pack("stone-id"));
        QVERIFY(model.isPackInstalled(stone));
        QCOMPARE(model.getInstalledPackVersion(stone).toString(), "stone-file");
        QVERIFY(!model.isPackInstalled(unknown));
        // The same id on the other platform is another project, so changing the provider alone
        // must turn the answer to no.
        stone->provider = ModPlatform::ResourceProvider::FLAME;
        QVERIFY(!model.isPackInstalled(stone));
    }

    // Opening a row asks for its versions and details once; CurseForge's details take a second request.
    void loadEntry_data()
    {
        QTest::addColumn<bool>("flame");
        QTest::addColumn<QStringList>("paths");
        // The paths are listed in sorted order, because the test sorts what was sent before it
        // compares.
        QTest::newRow("modrinth") << false << QStringList{"/v2/project/gvQqBUqZ", "/v2/project/gvQqBUqZ/version"};
        QTest::newRow("curseforge") << true << QStringList{"/v1/mods/360438", "/v1/mods/360438/description", "/v1/mods/360438/files"};
    }
    void loadEntry()
    {
        QFETCH(bool, flame);
        QFETCH(QStringList, paths);
        server().serve("/v2/project/gvQqBUqZ/version", Reply::ok(realModrinth("project-versions.lithium.json")));
        server().serve("/v2/project/gvQqBUqZ", Reply::ok(R"({"id":"gvQqBUqZ","title":"Lithium","body":"Fast.","project_type":"mod"})"));
        const QJsonObject file{{"id", 1},
                               {"modId", 360438},
                               {"displayName", "Pack 1.0"},
                               {"fileName", "p.zip"},
                               {"releaseType", 1},
                               {"downloadUrl", "https://cdn.example/p.zip"},
                               {"gameVersions", QJsonArray{"1.20.1"}},
                               {"fileDate", "2024-01-01T00:00:00Z"},
                               {"hashes", QJsonArray{}}};
        server().serve("/v1/mods/360438/files", Reply::ok(QJsonDocument(QJsonObject{{"data", QJsonArray{file}}}).toJson()));
        const QJsonObject project{{"id", 360438}, {"name", "Faithful"}, {"slug", "faithful"}, {"classId", 12}};
        server().serve("/v1/mods/360438", Reply::ok(QJsonDocument(QJsonObject{{"data", project}}).toJson()));
        server().serve("/v1/mods/360438/description", Reply::ok(R"({"data":"<p>Sharp.</p>"})"));

        auto model = flame ? flameModel() : modrinthModel();
        IndexedPack row = pack(flame ? "360438" : "gvQqBUqZ");
        // CurseForge ids are numbers, so the text id that pack() stored is replaced by a number
        // for that platform.
        row.addonId = flame ? QVariant(360438) : QVariant("gvQqBUqZ");
        row.provider = flame ? ModPlatform::ResourceProvider::FLAME : ModPlatform::ResourceProvider::MODRINTH;
        // None of the replies names an author. The check for exactly one author afterwards shows
        // that loading the details neither drops nor doubles those the row already had.
        row.authors = {{"First author", "https://example.org/first"}};
        model->addRows({row});
        QSignalSpy versions(model.get(), &ResourceModel::versionListUpdated);
        QSignalSpy details(model.get(), &ResourceModel::projectInfoUpdated);
        model->loadEntry(model->index(0));
        // Versions and details come from separate requests that may finish in either order, so
        // both signals are awaited together.
        QVERIFY(QTest::qWaitFor([&] { return versions.size() == 1 && details.size() == 1; }));

        QStringList sent;
        for (const auto& request : server().received())
            sent.append(request.url.path());
        sent.sort();
        QCOMPARE(sent, paths);
        const auto loaded = model->data(model->index(0), 256).value<IndexedPack::Ptr>();
        QVERIFY(loaded->versionsLoaded);
        QCOMPARE(loaded->versions.size(), flame ? 1 : 43);
        QCOMPARE(loaded->authors.size(), 1);
        QCOMPARE(loaded->authors.first().name, "First author");
        QVERIFY(loaded->extraDataLoaded);
        QVERIFY(!loaded->body.isEmpty());

        // Both loaded flags are set by now, so opening the row again must send nothing. The short
        // wait would let a stray request reach the server before the count is compared.
        model->loadEntry(model->index(0));
        QTest::qWait(200);
        QCOMPARE(server().received().size(), paths.size());
    }

    // A version list that comes after the row changed project is dropped.
    void versionReplyForChangedRow()
    {
        server().serve("/v2/project/gvQqBUqZ/version", Reply::slow(realModrinth("project-versions.lithium.json"), 4096, 100));
        auto model = modrinthModel();
        IndexedPack lithium = pack("gvQqBUqZ");
        lithium.extraDataLoaded = true;
        model->addRows({lithium});
        QSignalSpy versions(model.get(), &ResourceModel::versionListUpdated);
        model->loadEntry(model->index(0));
        QVERIFY(QTest::qWaitFor([this] { return server().hits("/v2/project/gvQqBUqZ/version") == 1; }));
        // Row 0 now belongs to another project while the request for the first is still running.
        // If the reply were matched by row number alone, the old versions would land in the new
        // pack.
        model->clearData();
        IndexedPack other = pack("other");
        other.extraDataLoaded = true;
        model->addRows({other});
        QTest::qWait(2000);
        QCOMPARE(versions.size(), 0);
        QVERIFY(!model->data(model->index(0), 256).value<IndexedPack::Ptr>()->versionsLoaded);
    }

    // "NumberOfConcurrentDownloads" is the width of the rows' requests.
    void infoRequestsInParallel()
    {
        // Set before the model is made and the rows are opened, so that the limit of two holds for
        // all their requests.
        m_services.environment.concurrentDownloads = 2;
        QList<qint64> arrivals;
        QElapsedTimer clock;
        clock.start();
        const QByteArray versions = "[]";
        // Three rows with two requests each, versions and details, make the six arrivals counted
        // below. Each handler notes the time at which its request reached the server.
        for (int i = 0; i < 3; ++i) {
            const QString path = QStringLiteral("/v2/project/r%1").arg(i);
            server().serve(path + "/version", [&arrivals, &clock, versions](const TestHttpServer::Received&) {
                arrivals.append(clock.elapsed());
                return Reply::slow(versions, 1, 300);
            });
            server().serve(path, [&arrivals, &clock, i](const TestHttpServer::Received&) {
                arrivals.append(clock.elapsed());
                return Reply::slow(QStringLiteral(R"({"id":"r%1","title":"R","body":"b","project_type":"mod"})").arg(i).toUtf8(), 30, 100);
            });
        }
        auto model = modrinthModel();
        model->addRows({pack("r0"), pack("r1"), pack("r2")});
        QSignalSpy details(model.get(), &ResourceModel::projectInfoUpdated);
        QSignalSpy versionLists(model.get(), &ResourceModel::versionListUpdated);
        for (int row = 0; row < 3; ++row)
            model->loadEntry(model->index(row));
        QVERIFY(QTest::qWaitFor([&] { return details.size() == 3 && versionLists.size() == 3; }, 20000));
        QCOMPARE(arrivals.size(), 6);

        // Each answer takes at least 300 ms: requests that arrive within 150 ms of each other overlapped.
        int peak = 0;
        // For each arrival, counts the requests that came in the 150 ms up to and including it.
        // Arrivals at 0, 5, 310 and 315 ms give a peak of 2; a third one at 10 ms would make it 3.
        for (qint64 arrival : std::as_const(arrivals))
            peak = std::max(peak, int(std::count_if(arrivals.cbegin(), arrivals.cend(),
                                                    [arrival](qint64 other) { return other <= arrival && other > arrival - 150; })));
        // Exactly two is required: a peak of one would mean that the requests ran one after
        // another, and three or more that the limit was not kept.
        QCOMPARE(peak, 2);
    }

    // Two rows with one logo fetch it once into the cache; the row that asked first hears of it.
    void logoFetchedOnce()
    {
        const QUrl logo = server().url(QStringLiteral("/logo.png"));
        server().serve("/logo.png", Reply::ok(TestSupport::solidImage(QSize(128, 128), Qt::darkGreen)));
        auto model = modrinthModel();
        model->addRows({pack("a", {}, logo.toString()), pack("b", {}, logo.toString())});
        QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
        // The first call returns an icon at once and starts the fetch. Row 1 asks straight after,
        // before the event loop has run, so the logo cannot be there yet and its request has to
        // join the first.
        QVERIFY(model->data(model->index(0), Qt::DecorationRole).canConvert<QIcon>());
        model->data(model->index(1), Qt::DecorationRole);
        QVERIFY(changed.wait());
        // Time for a second signal, which would show that the logo had been announced twice.
        QTest::qWait(100);

        QCOMPARE(server().hits("/logo.png"), 1);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().at(0).value<QModelIndex>().row(), 0);
        QCOMPARE(changed.first().at(2).value<QList<int>>(), QList<int>{Qt::DecorationRole});
        QVERIFY(QFile::exists(QDir(cacheFolder()).filePath(RemoteImages::cachePath("logos", logo))));
        const auto icon = model->getIcon(model->index(1), logo);
        QVERIFY(icon);
        // The picture is served at 128 by 128 and kept at 64 by 64.
        QCOMPARE(icon->availableSizes().value(0), QSize(64, 64));

        // Another model finds it decoded already.
        auto second = modrinthModel();
        second->addRows({pack("c", {}, logo.toString())});
        // The icon is there at once, with no wait, and the server still counts one hit, so decoded
        // logos are shared between models.
        QVERIFY(second->getIcon(second->index(0), logo));
        QCOMPARE(server().hits("/logo.png"), 1);
    }

    void failedLogoNotAskedAgain()
    {
        const QUrl logo = server().url(QStringLiteral("/missing.png"));
        auto model = modrinthModel();
        model->addRows({pack("a", {}, logo.toString())});
        model->data(model->index(0), Qt::DecorationRole);
        QVERIFY(QTest::qWaitFor([this] { return server().hits("/missing.png") == 1; }));
        // Lets the failure reach the model before the row is drawn again. Without the pause, the
        // second call would only show that a running fetch is not doubled.
        QTest::qWait(200);
        model->data(model->index(0), Qt::DecorationRole);
        QTest::qWait(200);
        QCOMPARE(server().hits("/missing.png"), 1);
        QVERIFY(!model->getIcon(model->index(0), logo));
    }

    // Only web addresses are fetched: a local file or inline data stays the placeholder.
    void logoOnlyFromTheWeb_data()
    {
        QTest::addColumn<QString>("logo");
        QTest::newRow("file") << "file:///etc/hostname";
        QTest::newRow("data") << "data:image/png;base64,iVBORw0KGgo=";
        QTest::newRow("none") << "";
    }
    void logoOnlyFromTheWeb()
    {
        QFETCH(QString, logo);
        auto model = modrinthModel();
        model->addRows({pack("a", {}, logo)});
        // An icon is given in each of these cases, so the row still has something to draw, while
        // getIcon() below finds no logo.
        QVERIFY(model->data(model->index(0), Qt::DecorationRole).canConvert<QIcon>());
        QTest::qWait(200);
        QVERIFY(!model->getIcon(model->index(0), QUrl(logo)));
        // The folder for logos is not even created, which shows that no fetch into the cache was
        // begun.
        QVERIFY(!QDir(cacheFolder()).exists(QStringLiteral("logos")));
    }

    void webpLogoDecodes()
    {
        const QByteArray webp = TestSupport::solidImage(QSize(128, 128), Qt::darkGreen, "webp");
        // The image is also written with the plug-in, so an empty result points to a missing
        // plug-in and not to a fault in the model.
        QVERIFY2(!webp.isEmpty(), "Qt's WebP plug-in (qt6-image-formats-plugins) is missing");
        const QUrl logo = server().url(QStringLiteral("/logo.webp"));
        server().serve("/logo.webp", Reply::ok(webp));
        auto model = modrinthModel();
        model->addRows({pack("a", {}, logo.toString())});
        QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
        model->data(model->index(0), Qt::DecorationRole);
        QVERIFY(changed.wait());
        QPixmap decoded;
        // The decoded picture is kept in Qt's pixmap cache under the address of the logo, already
        // scaled to 64 by 64.
        QVERIFY(QPixmapCache::find(logo.toString(), &decoded));
        QCOMPARE(decoded.size(), QSize(64, 64));
        // WebP is lossy.
        const QColor middle = decoded.toImage().pixelColor(32, 32);
        // Qt's dark green is 0, 128, 0. Each channel may be off by up to 7, which allows for the
        // lossy format and still tells the colour from any other likely one.
        QVERIFY2(middle.red() < 8 && qAbs(middle.green() - 128) < 8 && middle.blue() < 8, qPrintable(middle.name()));
    }
};

// The message boxes and pixmaps need a running QApplication, which this macro creates before the
// test object.
QTEST_MAIN(ResourceModelTest)
#include "ResourceModelTest.moc"
