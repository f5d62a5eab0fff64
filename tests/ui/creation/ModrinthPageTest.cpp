// The Modrinth page of the new-instance dialog over a loopback Modrinth: when it searches (opening,
// typing, sorting, scrolling), what a selected pack shows (description, versions) and what the dialog is
// offered for it, up to the import of the chosen version's archive.

#include "../archive/ArchiveFixtures.h"
#include "CatalogueFixtures.h"
#include "CataloguePage.h"
#include "CreationPageChecks.h"
#include "ModalAnswers.h"
#include "Screenshot.h"
#include "UrlSpy.h"
#include "meta/Index.h"
#include "modpacks/InstanceImportTask.h"
#include "modpacks/ModrinthCreationTask.h"
#include "ui/creation/ModrinthPage.h"
#include "ui/creation/PagedPackListModel.h"
#include "ui/dialogs/NewInstanceDialog.h"
#include "ui/download/ModFilterWidget.h"
#include "ui/download/ProjectDescriptionPage.h"
#include "ui/framework/PageContainer.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace CatalogueFixtures;

namespace {

// This id ties the search hit, the project, its versions and the expected pack_id together. The
// served paths and the icon key "modrinth_bigpack" spell it out as plain text, so a new value here
// has to be repeated there.
const QString big = QStringLiteral("bigpack");

}  // namespace

// Each test scripts the loopback server before it opens the dialog, because the page asks for
// categories and results as soon as it is made and shown. It then drives the widgets through m_ui,
// waits until rows or versions are there, and compares both what is shown and which requests the
// server counted.
class ModrinthPageTest : public QObject {
    Q_OBJECT

    QString m_work;
    // One object serves the whole run. init() prepares it and cleanup() closes it, so nothing from
    // one test's dialog should be relied on in the next.
    CataloguePage m_ui{QStringLiteral("modrinth")};

    TestHttpServer& server() { return m_ui.server(); }
    // The requests stand in order of arrival: at(0) is the search made on opening, and at(1) is
    // the first one a test causes itself.
    QList<TestHttpServer::Received> searches() { return server().received(QStringLiteral("/v2/search")); }
    // The address is asked of the running server at each call and ends in a slash, so a file name
    // can simply be appended.
    QString logoBase() { return server().url(QStringLiteral("/logos/")).toString(); }
    QString file(const QString& name) { return server().url(QStringLiteral("/files/") + name).toString(); }

    // Big Pack (two versions, a body) and Other Pack (one version), found by any search.
    void serveTwoPacks(const QJsonObject& bigExtra = {})
    {
        // The same hit object goes into the search answer and the project answer, so the id, title
        // and logo address agree in both.
        const QJsonObject bigHit = modrinthHit(big, QStringLiteral("Big Pack"), QStringLiteral("A big pack"), logoBase() + "big-pack.png");
        const QJsonObject otherHit = modrinthHit(QStringLiteral("other"), QStringLiteral("Other Pack"), QStringLiteral("Another one"));
        // The answer doesn't depend on the query, so any term, sort or filter finds both packs,
        // with Big Pack in row 0 and Other Pack in row 1.
        server().serve(QStringLiteral("/v2/search"), Reply::ok(json(QJsonObject{{"hits", QJsonArray{bigHit, otherHit}}})));
        server().serve(QStringLiteral("/v2/project/bigpack"),
                       Reply::ok(json(modrinthProject(bigHit, QStringLiteral("Big **bold** body"), bigExtra))));
        server().serve(QStringLiteral("/v2/project/other"), Reply::ok(json(modrinthProject(otherHit, QStringLiteral("Other body")))));
        // The older version is listed first on purpose: a box that shows 2.0 on top has sorted by
        // itself. Both versions are named just "Big Pack", without a number, so the number has to
        // be added to the text shown: "Big Pack — 2.0 for 1.20.1 [Release]".
        serveVersions(
            big, {modrinthVersion("v1", big, "Big Pack", "1.0", {"1.19.2"}, "release", "2023-01-01T00:00:00Z", file("big-1.0.mrpack")),
                  modrinthVersion("v2", big, "Big Pack", "2.0", {"1.20.1"}, "release", "2024-01-01T00:00:00Z", file("big-2.0.mrpack"))});
        // This name already holds its number, so the text shown is "Other 1.5 for 1.20.1 [Beta]",
        // with no second 1.5.
        serveVersions(QStringLiteral("other"), {modrinthVersion("o1", "other", "Other 1.5", "1.5", {"1.20.1"}, "beta",
                                                                "2024-02-01T00:00:00Z", file("other.mrpack"))});
        serveLogo(server(), QStringLiteral("/logos/big-pack.png"), QColor(0x1b, 0xd9, 0x6a));
    }
    // Tests call this again after serveTwoPacks() to put another list in place of the usual one.
    // That has to happen before the pack is selected, because selecting it sends the request.
    void serveVersions(const QString& id, const QJsonArray& list)
    {
        server().serve(QStringLiteral("/v2/project/%1/version").arg(id), Reply::ok(json(list)));
    }

private Q_SLOTS:
    // Taken once, before the first init(), so every prepare() is given the same directory.
    void initTestCase() { m_work = QDir::currentPath(); }

    // A failed check here makes QtTest skip the test function instead of running it on a
    // half-prepared fixture.
    void init() { QVERIFY(m_ui.prepare(m_work)); }

    // This also runs after a failed test, since a failing QVERIFY only returns from the test
    // function. Closing the dialog therefore belongs here and not at the end of each test.
    void cleanup() { m_ui.close(); }

    // Searching

    // The categories are asked for when the page is made, the first search when it opens, and a page of
    // results more as the list is scrolled to its end; 3 hits end it; reopening searches nothing.
    void searchesWhenOpenedAndScrolled()
    {
        // 53 hits make two full pages and a short one: 25 + 25 + 3.
        serveSearches(server(), 53);
        // Opening on another page separates the two moments: the Modrinth page exists and has
        // asked for its categories, but it has not been shown and so has not searched.
        m_ui.openOnItsFirstPage();
        QTRY_COMPARE(server().hits(QStringLiteral("/v2/tag/category")), 1);
        QCOMPARE(searches().size(), 0);
        m_ui.dialog()->findChild<PageContainer*>()->selectPage(QStringLiteral("modrinth"));
        QVERIFY(m_ui.listed(25));
        QCOMPARE(searches().size(), 1);
        QCOMPARE(searches().first().url.query(QUrl::FullyDecoded),
                 QStringLiteral("offset=0&limit=25&query=&index=relevance&facets=[[\"project_type:modpack\"]]"));
        // The filter's categories are those of modpacks.
        auto* categoryGroup = m_ui.page()->findChild<QWidget*>(QStringLiteral("categoryGroup"));
        // The boxes are made once the category answer has arrived, so their number is polled
        // before their texts are read.
        QTRY_COMPARE(categoryGroup->findChildren<QCheckBox*>().size(), 2);
        QStringList categories;
        for (QCheckBox* box : categoryGroup->findChildren<QCheckBox*>())
            categories.append(box->text());
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(categories, (QStringList{"adventure", "technology"}));

        m_ui.dialog()->findChild<PageContainer*>()->selectPage(QStringLiteral("vanilla"));
        m_ui.dialog()->findChild<PageContainer*>()->selectPage(QStringLiteral("modrinth"));
        // An unwanted search would need a moment to reach the server. Without this wait the count
        // would still be 1 even if one were on its way.
        QTest::qWait(100);
        QCOMPARE(searches().size(), 1);

        // The bottom moves down as rows arrive, so each page needs a scroll of its own: the first
        // brings 50 rows, the second 53.
        for (int rows : {50, 53}) {
            m_ui.view()->scrollToBottom();
            QVERIFY(m_ui.listed(rows));
        }
        // The last page was short, so one more scroll to the end must send nothing. The count
        // stays at three requests, with offsets 0, 25 and 50.
        m_ui.view()->scrollToBottom();
        QTest::qWait(200);
        QCOMPARE(searches().size(), 3);
        QCOMPARE(queryNumber(searches().at(1), QStringLiteral("offset")), 25);
        QCOMPARE(queryNumber(searches().at(2), QStringLiteral("offset")), 50);
    }

    // Offline both search pages say so themselves, with no box or retry question over the dialog (nor for
    // the filter's categories), and search again when asked.
    void unreachablePlatformIsSaidOnThePage_data()
    {
        // The page id selects the page in the dialog, the platform is the name the notice uses,
        // and the path is where the retried search is counted. The id and the name differ for
        // CurseForge, whose page is "flame".
        QTest::addColumn<QString>("pageId");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("searchPath");
        QTest::newRow("modrinth") << "modrinth"
                                  << "Modrinth"
                                  << "/v2/search";
        QTest::newRow("curseforge") << "flame"
                                    << "CurseForge"
                                    << "/v1/mods/search";
    }
    void unreachablePlatformIsSaidOnThePage()
    {
        QFETCH(QString, pageId);
        QFETCH(QString, platform);
        QFETCH(QString, searchPath);
        serveSearches(server(), 3);
        // The CurseForge page is there only with a key.
        const auto withKey = [this](const QString& key) {
            // Setting the key is not enough by itself; the application has to work out its
            // capabilities again before a dialog is opened.
            m_ui.data().settings()->set(QStringLiteral("FlameKeyOverride"), key);
            launcherApplication()->updateCapabilities();
        };
        withKey(QStringLiteral("test-key"));
        // The guard takes the key away on every way out, including the early return of a failing
        // check, so later tests don't start with it.
        const auto keyGone = qScopeGuard([&withKey] { withKey(QString()); });
        Net::ServiceAddresses& addresses = m_ui.services.environment.addresses;
        // This is a copy, while addresses above is a reference to the set in use. The swap has to
        // come before the dialog opens, so that the category request fails as well as the search.
        const Net::ServiceAddresses live = addresses;
        addresses.modrinthApiUrl = CreationPageChecks::closedAddress(QStringLiteral("/v2"));
        addresses.flameApiBaseUrl = CreationPageChecks::closedAddress(QStringLiteral("/v1"));
        CreationPageChecks::Boxes boxes;
        m_ui.openOnItsFirstPage();
        m_ui.container()->selectPage(pageId);
        QWidget* page = dynamic_cast<QWidget*>(m_ui.container()->getPage(pageId));
        CatalogueNotice* notice = CreationPageChecks::shownNotice(page);
        // The addresses are put back before the first check, so a failing check can't leave closed
        // addresses to later tests, and so that trying again reaches the server.
        addresses = live;
        QVERIFY(notice);
        QVERIFY2(notice->text().startsWith(platform + QStringLiteral(" could not be reached.\n")), qPrintable(notice->text()));
        QCOMPARE(boxes.shown(), 0);
        QCOMPARE(m_ui.services.environment.reports.size(), 0);
        QVERIFY(!TestSupport::grabToPng(m_ui.dialog(), QStringLiteral("new-instance-%1-offline").arg(pageId), QSize(900, 640)).isNull());

        CreationPageChecks::tryAgain(notice);
        // The list is looked up below the page under test, because m_ui was set up for the
        // Modrinth page and this row may be the CurseForge one.
        QTRY_COMPARE(page->findChild<QListView*>(QStringLiteral("packView"))->model()->rowCount(), 3);
        QVERIFY(notice->isHidden());
        // The failed attempt went to a closed address and never reached this server, so the only
        // hit is the retry.
        QCOMPARE(server().hits(searchPath), 1);
    }

    // Keys 100 ms apart search once, for all of them, 350 ms after the last; a text put in searches nothing.
    void typingSearchesAfterTheLastKey()
    {
        serveSearches(server(), 3);
        m_ui.open();
        QVERIFY(m_ui.listed(3));
        dynamic_cast<ModrinthPage*>(m_ui.page())->setSearchTerm(QStringLiteral("set"));
        // This is longer than the 350 ms typing delay, so a search started by setSearchTerm()
        // would have been counted by now.
        QTest::qWait(500);
        QCOMPARE(searches().size(), 1);
        auto* edit = m_ui.child<QLineEdit>("searchEdit");
        // Without this the keys would be added to "set" and the term would not be "abc".
        edit->clear();
        // The keys fall at about 100, 200 and 300 ms. A delay that was not restarted by each key
        // would run out at 450 ms, only 150 ms after the last one, and fail the check on the
        // elapsed time.
        for (const char key : {'a', 'b', 'c'}) {
            QTest::qWait(100);
            QTest::keyClick(edit, key);
        }
        QElapsedTimer sinceLastKey;
        sinceLastKey.start();
        QVERIFY(QTest::qWaitFor([this] { return searches().size() == 2; }, 5000));
        // A coarse timer may fire up to 5 % early.
        QVERIFY2(sinceLastKey.elapsed() >= 330, qPrintable(QString::number(sinceLastKey.elapsed())));
        QCOMPARE(queryText(searches().at(1), QStringLiteral("query")), QStringLiteral("abc"));
        // Waiting longer than the typing delay again shows that no second search was still
        // pending.
        QTest::qWait(400);
        QCOMPARE(searches().size(), 2);
    }

    void sortEntriesSearchAtOnce()
    {
        serveSearches(server(), 3);
        m_ui.open();
        QVERIFY(m_ui.listed(3));
        auto* sort = m_ui.child<QComboBox>("sortByBox");
        QStringList texts;
        for (int i = 0; i < sort->count(); ++i)
            texts.append(sort->itemText(i));
        QCOMPARE(texts, (QStringList{"Sort by Relevance", "Sort by Total Downloads", "Sort by Follows", "Sort by Newest",
                                     "Sort by Last Updated"}));
        sort->setCurrentIndex(2);
        // No events are processed between the change and this check, so a search that is running
        // already can't have come from a delay timer.
        QVERIFY(m_ui.page()->findChild<PagedPackListModel*>()->runningSearch());
        QTRY_COMPARE(searches().size(), 2);
        QCOMPARE(queryText(searches().at(1), QStringLiteral("index")), QStringLiteral("follows"));
    }

    // Choosing

    // The newest version is offered at once: an import of its file, trusted, named after the pack and the
    // version, with the pack's logo.
    void selectedPackOffersItsNewestVersion()
    {
        serveTwoPacks();
        m_ui.open();
        QVERIFY(m_ui.listed(2));
        m_ui.select(0);
        QVERIFY(m_ui.versionsShown(2));
        const QList<TestHttpServer::Received> asked = server().received(QStringLiteral("/v2/project/bigpack/version"));
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().url.query(), QStringLiteral("include_changelog=false"));
        // Version 2.0 stands first although the server lists 1.0 first. The first entry is also
        // the one on offer, as the source address and pack_version_id show further down.
        QCOMPARE(m_ui.versionTexts(), (QStringList{"Big Pack — 2.0 for 1.20.1 [Release]", "Big Pack — 1.0 for 1.19.2 [Release]"}));
        QVERIFY(m_ui.logoShown(QColor(0x1b, 0xd9, 0x6a)));
        QVERIFY(m_ui.ok()->isEnabled());
        QCOMPARE(m_ui.dialog()->findChild<QLineEdit*>(QStringLiteral("instNameTextBox"))->text(), QStringLiteral("Big Pack"));

        m_ui.dialog()->accept();
        const auto task = m_ui.offered();
        QVERIFY(task);
        QCOMPARE(task->sourceUrl(), QUrl(file("big-2.0.mrpack")));
        QVERIFY(task->isTrusted());
        // The whole map is compared, so an extra entry fails as much as a missing one.
        QCOMPARE(task->extraInfo(), (QMap<QString, QString>{{"pack_id", big}, {"pack_version_id", "v2"}}));
        QCOMPARE(task->originalName(), QStringLiteral("Big Pack"));
        // The version is given as a name and not as the number 2.0. In this fixture the pack and
        // its versions share the name "Big Pack".
        QCOMPARE(task->version(), QStringLiteral("Big Pack"));
        QCOMPARE(task->iconKey(), QStringLiteral("modrinth_bigpack"));
    }

    // Two versions whose names differ only in the number are told apart in a box too narrow for them: the
    // number is never the part left out, and no text holds an empty slot.
    void versionsAreToldApartInANarrowBox()
    {
        serveTwoPacks();
        // These names end in their own number, so the number must not be added again, nor a dash
        // left where it would have stood.
        serveVersions(big, {modrinthVersion("v3", big, "Quor Trail Pack 1.2.1", "1.2.1", {"1.20.1"}, "release", "2024-03-01T00:00:00Z",
                                            file("big-1.2.1.mrpack")),
                            modrinthVersion("v2", big, "Quor Trail Pack 1.1", "1.1", {"1.20.1"}, "release", "2024-02-01T00:00:00Z",
                                            file("big-1.1.mrpack"))});
        m_ui.open();
        QVERIFY(m_ui.listed(2));
        m_ui.select(0);
        QVERIFY(m_ui.versionsShown(2));
        QCOMPARE(m_ui.versionTexts(),
                 (QStringList{"Quor Trail Pack 1.2.1 for 1.20.1 [Release]", "Quor Trail Pack 1.1 for 1.20.1 [Release]"}));
        // The font and the elide mode are taken from the box's own popup list, so the texts are
        // cut here by the settings it really uses.
        QAbstractItemView* list = m_ui.versions()->view();
        const QFontMetrics metrics(list->font());
        // The width reaches just past the number. Neither full text fits, but one cut at its end
        // keeps "1.2.1" or "1.1".
        const int narrow = metrics.horizontalAdvance(QStringLiteral("Quor Trail Pack 1.2.1 for"));
        QStringList shown;
        for (const QString& text : m_ui.versionTexts())
            shown.append(metrics.elidedText(text, list->textElideMode(), narrow));
        QVERIFY2(shown.at(0).contains(QStringLiteral("1.2.1")) && shown.at(1).contains(QStringLiteral("1.1")), qPrintable(shown.join('|')));
    }

    // A second look at a pack lists what was loaded, without a request, by name and number.
    void reselectionUsesTheLoadedVersions()
    {
        serveTwoPacks();
        m_ui.open();
        QVERIFY(m_ui.listed(2));
        m_ui.select(0);
        QVERIFY(m_ui.versionsShown(2));
        m_ui.select(1);
        QVERIFY(m_ui.versionsShown(1));
        QCOMPARE(m_ui.versionTexts(), QStringList{"Other 1.5 for 1.20.1 [Beta]"});
        m_ui.select(0);
        // There is no wait here: the list has to be filled from memory within select() itself.
        // Entries filled this way hold only the name and number, without the game version and
        // release type.
        QCOMPARE(m_ui.versionTexts(), (QStringList{"Big Pack - 2.0", "Big Pack - 1.0"}));
        QCOMPARE(server().hits(QStringLiteral("/v2/project/bigpack/version")), 1);
        // Picking the older entry shows that refilled entries still lead to the right version: the
        // offer changes to v1.
        m_ui.versions()->setCurrentIndex(1);
        QCOMPARE(m_ui.offered()->extraInfo(QStringLiteral("pack_version_id")), QStringLiteral("v1"));
    }

    // While the next pack's versions are on their way OK installs nothing, not the pack chosen before.
    void choiceIsWithdrawnUntilTheVersionsArrive()
    {
        serveTwoPacks();
        serveVersions(QStringLiteral("other"), {});
        // The slow answer leaves time to look at the dialog after the pack is selected and before
        // its versions are there.
        server().serve(QStringLiteral("/v2/project/other/version"),
                       Reply::slow(json(QJsonArray{modrinthVersion("o1", "other", "Other 1.5", "1.5", {"1.20.1"}, "beta",
                                                                   "2024-02-01T00:00:00Z", file("other.mrpack"))}),
                                   64, 200));
        m_ui.open();
        QVERIFY(m_ui.listed(2));
        m_ui.select(0);
        QVERIFY(m_ui.versionsShown(2));
        QVERIFY(m_ui.ok()->isEnabled());
        m_ui.select(1);
        // This is checked right after the selection, before the versions can arrive. Big Pack's
        // offer has to be gone at once, both from the button and from extractTask().
        QVERIFY(!m_ui.ok()->isEnabled());
        QVERIFY(!m_ui.dialog()->extractTask());
        QVERIFY(m_ui.versionsShown(1));
        QVERIFY(m_ui.ok()->isEnabled());
        QCOMPARE(m_ui.offered()->extraInfo(QStringLiteral("pack_id")), QStringLiteral("other"));
    }

    // Clearing the row withdraws the offer while the page is shown, and leaves the dialog alone otherwise.
    void clearedRowWithdrawsOnlyWhileShown()
    {
        serveTwoPacks();
        m_ui.open();
        QVERIFY(m_ui.listed(2));
        m_ui.select(0);
        QVERIFY(m_ui.versionsShown(2));
        // An invalid index with ClearAndSelect leaves neither a current row nor a selected one.
        m_ui.view()->selectionModel()->setCurrentIndex({}, QItemSelectionModel::ClearAndSelect);
        QVERIFY(!m_ui.ok()->isEnabled());

        m_ui.select(0);
        // Big Pack's versions are loaded already, so the offer is back without waiting for the
        // server.
        QVERIFY(m_ui.ok()->isEnabled());
        m_ui.dialog()->findChild<PageContainer*>()->selectPage(QStringLiteral("vanilla"));
        // OK now stands for the vanilla page's offer, which may take a moment to be ready, so it
        // is polled before the hidden list is changed.
        QTRY_VERIFY(m_ui.ok()->isEnabled());
        m_ui.view()->selectionModel()->setCurrentIndex({}, QItemSelectionModel::ClearAndSelect);
        QVERIFY(m_ui.ok()->isEnabled());
        // The dialog must still hold the vanilla offer; a pack import here would mean the hidden
        // page had put its own in place.
        QVERIFY(!dynamic_cast<InstanceImportTask*>(m_ui.dialog()->extractTask().get()));
    }

    // A version list that fails is told in a box as plain text; nothing is offered.
    void failedVersionsShowTheReason()
    {
        serveTwoPacks();
        // The body holds markup, so a box that took its text as rich text would draw it in bold.
        server().serve(QStringLiteral("/v2/project/bigpack/version"), Reply::withStatus(500, "<b>down</b>"));
        QString title;
        // This starts as the opposite of what is expected, so the check on PlainText can't pass
        // unless a box was really seen.
        Qt::TextFormat format = Qt::RichText;
        int shown = 0;
        // The dialog is modal too; only the box is answered.
        ModalAnswers boxes(QList<ModalAnswers::Handler>(3, [&](QWidget* widget) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (!box)
                return;
            ++shown;
            title = box->windowTitle();
            format = box->textFormat();
            box->button(QMessageBox::Ok)->click();
        }));
        m_ui.open();
        QVERIFY(m_ui.listed(2));
        m_ui.select(0);
        QTRY_COMPARE(shown, 1);
        QCOMPARE(title, QStringLiteral("Error"));
        QCOMPARE(format, Qt::PlainText);
        QCOMPARE(m_ui.versions()->count(), 0);
        QVERIFY(!m_ui.ok()->isEnabled());
    }

    // A pack whose versions the filter all refuses shows none and offers nothing.
    void filteredOutVersionsOfferNothing()
    {
        serveTwoPacks();
        m_ui.open();
        QVERIFY(m_ui.listed(2));
        auto* filter = m_ui.page()->findChild<ModFilterWidget*>();
        // Both versions of Big Pack are releases, so allowing only alphas refuses the two of them.
        m_ui.page()->findChild<QCheckBox*>(QStringLiteral("alphaCb"))->setChecked(true);
        QVERIFY(filter->getFilter()->releases == std::vector{ModPlatform::IndexedVersionType::Alpha});
        // A changed filter can start the search anew and replace the rows, so the list is waited
        // for again before a row is picked.
        QVERIFY(m_ui.listed(2));
        m_ui.select(0);
        QTRY_COMPARE(server().hits(QStringLiteral("/v2/project/bigpack/version")), 1);
        // An empty box gives nothing to wait for. The request has been counted, and this pause
        // lets its answer arrive and be filtered.
        QTest::qWait(200);
        QCOMPARE(m_ui.versions()->count(), 0);
        QVERIFY(!m_ui.ok()->isEnabled());
    }

    // "#" and an id from a modrinth link: the project is the only row, current, with its versions.
    void linkedProjectIsSelected()
    {
        serveTwoPacks();
        m_ui.open(QStringLiteral("modrinth://modpack/bigpack"), {{QStringLiteral("pack_id"), big}});
        QVERIFY(m_ui.listed(1));
        // The row becomes current without a click, some time after it is listed, so this is
        // polled.
        QTRY_VERIFY(m_ui.view()->currentIndex().isValid());
        QVERIFY(m_ui.versionsShown(2));
        // The single row comes from one request for the project by its id, and the text search is
        // not used at all.
        QCOMPARE(server().hits(QStringLiteral("/v2/project/bigpack")), 1);
        QCOMPARE(searches().size(), 0);
        QVERIFY(m_ui.ok()->isEnabled());
    }

    // Descriptions

    void descriptionOfThePack_data()
    {
        // The extra fields are added to the project answer. The text only has to occur somewhere
        // in the description, while the anchors, written "text -> address", and the markup have to
        // match completely and in order.
        QTest::addColumn<QJsonObject>("extra");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("anchors");
        QTest::addColumn<QStringList>("markup");
        const QString archived = QStringLiteral(
            "This project has been archived. It will not receive any further updates unless the author decides to unarchive the project.");
        // These two links stand at the head of every description, so each row starts from them and
        // adds its own.
        const QStringList named{"Big Pack -> https://modrinth.com/mod/bigpack", "maker -> https://modrinth.com/user/maker"};
        QTest::newRow("plain") << QJsonObject{} << "Big Pack\nby maker\n\nBig bold body\nA big pack" << named << QStringList{"bold"};
        QTest::newRow("archived") << QJsonObject{{"status", "archived"}} << "by maker\n\n" + archived << named
                                  << QStringList{archived, "bold"};
        QTest::newRow("discord only") << QJsonObject{{"discord_url", "https://discord.gg/x"}}
                                      << "by maker\n\nExternal links:\n- Discord: https://discord.gg/x\n"
                                      << named + QStringList{"https://discord.gg/x -> https://discord.gg/x"} << QStringList{"bold"};
        // A donation link shows the platform's name, unlike the Discord link, whose text is the
        // address itself.
        QTest::newRow("donations") << QJsonObject{{"donation_urls",
                                                   QJsonArray{QJsonObject{
                                                       {"id", "ko-fi"}, {"platform", "Ko-fi"}, {"url", "https://ko-fi.com/x"}}}}}
                                   << "by maker\n\nDonate information: Ko-fi" << named + QStringList{"Ko-fi -> https://ko-fi.com/x"}
                                   << QStringList{"bold"};
    }

    // The name links to the pack's page and the author to theirs; the notices and links follow, then the
    // body after a rule and the summary.
    void descriptionOfThePack()
    {
        QFETCH(QJsonObject, extra);
        QFETCH(QString, text);
        QFETCH(QStringList, anchors);
        QFETCH(QStringList, markup);
        serveTwoPacks(extra);
        m_ui.open();
        QVERIFY(m_ui.listed(2));
        m_ui.select(0);
        auto* description = m_ui.child<ProjectDescriptionPage>("packDescription");
        // The body comes with the project answer, so its presence shows the full description has
        // arrived. It was served as "Big **bold** body", and the missing asterisks show that the
        // Markdown was rendered.
        QTRY_VERIFY(description->toPlainText().contains(QStringLiteral("Big bold body")));
        QVERIFY2(description->toPlainText().contains(text), qPrintable(description->toPlainText()));
        QCOMPARE(anchorsOf(description->document()), anchors);
        QCOMPARE(markupOf(description->document()), markup);
        QVERIFY(description->toHtml().contains(QStringLiteral("<hr")));
        // With both settings off the text browser follows no link itself and only emits
        // anchorClicked, which leaves the page to decide what opens.
        QVERIFY(!description->openLinks() && !description->openExternalLinks());
    }

    // Names, author names and addresses from the platform are text, and only web links open.
    void remoteTextAddsNoMarkup()
    {
        // Put into an href as it is, the quote and bracket would end the tag, and the rest would
        // become a bold x.
        const QString sneaky = QStringLiteral(R"("><b>x</b>)");
        const QJsonObject hit = modrinthHit(QStringLiteral("evil"), QStringLiteral("<img src=x>"), QStringLiteral("Summary"));
        server().serve(QStringLiteral("/v2/search"), Reply::ok(json(QJsonObject{{"hits", QJsonArray{hit}}})));
        server().serve(
            QStringLiteral("/v2/project/evil"),
            Reply::ok(json(modrinthProject(hit, QStringLiteral("Body"), {{"discord_url", sneaky}, {"issues_url", "file:///etc/passwd"}}))));
        serveVersions(QStringLiteral("evil"), {});
        m_ui.open();
        QVERIFY(m_ui.listed(1));
        m_ui.select(0);
        auto* description = m_ui.child<ProjectDescriptionPage>("packDescription");
        QTRY_VERIFY(description->toPlainText().contains(QStringLiteral("Body")));
        QVERIFY(description->toPlainText().startsWith(QStringLiteral("<img src=x>")));
        QCOMPARE(markupOf(description->document()), QStringList{});
        // The file address and the odd text remain visible as links; what matters is that their
        // characters stay text and that a click on the file link opens nothing.
        QCOMPARE(anchorsOf(description->document()),
                 (QStringList{"<img src=x> -> https://modrinth.com/mod/evil", "maker -> https://modrinth.com/user/maker",
                              "file:///etc/passwd -> file:///etc/passwd", sneaky + " -> " + sneaky}));

        // Both schemes are watched, so an opened file link would turn up in the list next to the
        // web link and fail the comparison.
        UrlSpy spy({QStringLiteral("file"), QStringLiteral("https")});
        emit description->anchorClicked(QUrl(QStringLiteral("file:///etc/passwd")));
        emit description->anchorClicked(QUrl(QStringLiteral("https://modrinth.com/mod/evil")));
        QCOMPARE(spy.opened, QList<QUrl>{QUrl(QStringLiteral("https://modrinth.com/mod/evil"))});
    }

    // End to end

    // OK on a chosen version: its archive is fetched from the server and handed to the Modrinth pack
    // import with the pack's ids, trusted.
    void chosenVersionIsImported()
    {
        serveTwoPacks();
        const QString archive = m_ui.data().path(QStringLiteral("big-2.0.mrpack"));
        // The index holds just enough for the archive to be recognised as a Modrinth pack. The
        // test waits for the import to finish and does not ask whether it succeeded.
        ArchiveFixtures::write(archive, {ArchiveFixtures::makeFile("modrinth.index.json", R"({"formatVersion": 1, "game": "minecraft"})")});
        server().serve(QStringLiteral("/files/big-2.0.mrpack"), Reply::ok(TestSupport::readFile(archive)));
        m_ui.open();
        QVERIFY(m_ui.listed(2));
        m_ui.select(0);
        QVERIFY(m_ui.versionsShown(2));
        QVERIFY(m_ui.logoShown(QColor(0x1b, 0xd9, 0x6a)));
        m_ui.dialog()->accept();
        std::unique_ptr<InstanceTask> task = m_ui.dialog()->extractTask();
        // This plain pointer is kept because the task is moved into the wrapping task below. It is
        // good only as long as run keeps that task alive.
        auto* import = dynamic_cast<InstanceImportTask*>(task.get());
        QVERIFY(import);
        // The name and icon are read here because task is empty after the move.
        QCOMPARE(task->name(), QStringLiteral("Big Pack"));
        QCOMPARE(task->iconKey(), QStringLiteral("modrinth_bigpack"));
        const Task::Ptr run = launcherApplication()->instances()->wrapInstanceTask(std::move(task));
        // The spy is connected before start(), so even an import that ends at once is noticed.
        QSignalSpy finished(run.get(), &Task::finished);
        run->start();
        QVERIFY(finished.wait(20000));
        QCOMPARE(server().hits(QStringLiteral("/files/big-2.0.mrpack")), 1);
        QCOMPARE(import->detectedType(), ModpackType::Modrinth);
        // The import makes a second task for the pack type it found. The ids, the trust and the
        // names set by the page have to be passed on to that one, and the checks below read them
        // there.
        const auto* creation = dynamic_cast<const ModrinthCreationTask*>(import->creationTask());
        QVERIFY(creation);
        QCOMPARE(creation->managedPackId(), big);
        QCOMPARE(creation->managedPackVersionId(), QStringLiteral("v2"));
        QVERIFY(creation->isTrustedSource());
        QCOMPARE(creation->originalName(), QStringLiteral("Big Pack"));
        QCOMPARE(creation->version(), QStringLiteral("Big Pack"));
    }
};

int main(int argc, char** argv)
{
    // The tests use launcherApplication() for settings and instances, so the launcher's own
    // Application is created here in place of the plain one QTEST_MAIN would make. It has to exist
    // before any widget.
    Application app(argc, argv);
    TestSupport::useBuiltInIconTheme();
    ModrinthPageTest test;
    // qExec() returns the number of failed tests, so the process ends with 0 only when none
    // failed.
    return QTest::qExec(&test, argc, argv);
}
#include "ModrinthPageTest.moc"
