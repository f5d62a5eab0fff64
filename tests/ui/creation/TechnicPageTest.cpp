// The Technic page of the new-instance dialog over a loopback server that answers as the Technic API and a
// Solder server do: the list and single-pack addresses, what the lists keep, the details and builds of a
// chosen pack, the task it suggests, and the instance that task makes when the dialog's choice is run.

#include "../mainwindow/GridTestSupport.h"
#include "ArchiveFixtures.h"
#include "CreationPageChecks.h"
#include "GameMetadataFixture.h"
#include "ImageFixtures.h"
#include "ModalAnswers.h"
#include "Screenshot.h"
#include "StatusServer.h"
#include "TaskFixtures.h"
#include "TestHttpServer.h"
#include "TestNetEnvironment.h"
#include "instances/InstanceList.h"
#include "meta/Index.h"
#include "modpacks/technic/SingleZipPackInstallTask.h"
#include "modpacks/technic/SolderPackInstallTask.h"
#include "settings/SettingsObject.h"
#include "ui/creation/TechnicListModel.h"
#include "ui/creation/TechnicPage.h"
#include "ui/dialogs/NewInstanceDialog.h"
#include "ui/framework/PageContainer.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QUrlQuery>

using Reply = TestHttpServer::Reply;

namespace {

// Where the pictures for reviewers go.
QString reviewFolder()
{
    // With the variable unset the path becomes relative to the working directory.
    return QDir(qEnvironmentVariable("QUOR_BINARY_DIR")).filePath(QStringLiteral("screenshots"));
}

// The rest is put in last, so the words SLUG and NAME inside it would be left alone. It has to
// hold at least one JSON member and no outer braces, because a comma stands before it.
QByteArray packAnswer(const QByteArray& slug, const QByteArray& name, const QByteArray& rest)
{
    return QByteArray(R"({"name": "SLUG", "displayName": "NAME", REST})").replace("SLUG", slug).replace("NAME", name).replace("REST", rest);
}

// The Technic API at the server's root, a Solder server under "/api" and one logo.
void serveTechnic(TestHttpServer& server)
{
    // The address carries a query on purpose: the stored file must be named after the pack's slug,
    // "tekkit.png", and not after the end of the address.
    const QByteArray logo = server.url(QStringLiteral("/logos/logo.png")).toString().toUtf8() + "?x=1";
    server.serve(QStringLiteral("/logos/logo.png"), Reply::ok(TestSupport::solidImage(QSize(16, 16), Qt::red)));
    // Four packs are answered but the page is expected to show three, as the entry "vanilla" is
    // left out. The null icon addresses test that a missing logo is not turned into a request.
    server.serve(QStringLiteral("/trending"), Reply::ok(QByteArray(R"({"modpacks": [)"
                                                                   R"({"name": "Tekkit <Classic>", "slug": "tekkit", "iconUrl": "LOGO"},)"
                                                                   R"({"name": "Vanilla", "slug": "vanilla", "iconUrl": null},)"
                                                                   R"({"name": "Blightfall", "slug": "blightfall", "iconUrl": null},)"
                                                                   R"({"name": "Slow Pack", "slug": "slowpack", "iconUrl": null}]})")
                                                            .replace("LOGO", logo)));
    // The answer is worked out per request and repeats the decoded term in the pack's name. A row
    // "Found sky" therefore proves which search filled the list, and "Found a&b#c" that the term
    // arrived whole.
    server.serve(QStringLiteral("/search"), [](const TestHttpServer::Received& request) {
        const QString term = QUrlQuery(request.url).queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded);
        // This entry has no slug, which the page has to treat as an answer it cannot read.
        if (term == QLatin1String("broken"))
            return Reply::ok(R"({"modpacks": [{"name": "No Slug", "iconUrl": null}]})");
        const QByteArray answer =
            QByteArray(R"({"modpacks": [{"name": "Found TERM", "slug": "found", "iconUrl": null}]})").replace("TERM", term.toUtf8());
        // A search that is still on its way when the next term comes.
        if (term == QLatin1String("held"))
            return Reply::slow(answer, 4, 300);
        return Reply::ok(answer);
    });
    // The texts are chosen to tell plain text from HTML: the name and the user contain angle
    // brackets to be shown as typed, while the description holds markup and an entity to be
    // rendered. The link has an ampersand that must survive.
    server.serve(QStringLiteral("/modpack/tekkit"),
                 Reply::ok(packAnswer("tekkit", "Tekkit <Classic>",
                                      R"("url": "http://packs.example/tekkit.zip", "minecraft": "1.2.5",)"
                                      R"("platformUrl": "https://www.technicpack.net/modpack/tekkit?a=1&b=2",)"
                                      R"("user": "<i>Kakermix</i>", "description": "<p>Machines &amp; magic</p>",)"
                                      R"("version": "3.1.2")")));
    // The null url together with a Solder address makes this a pack with builds. The address ends
    // in two slashes, and the tests expect it to be used as /api with the surplus slashes gone.
    server.serve(QStringLiteral("/modpack/blightfall"),
                 Reply::ok(packAnswer(
                     "blightfall", "Blightfall",
                     QByteArray(R"("url": null, "solder": "SOLDER", "minecraft": "1.7.10", "description": "Survive.", "version": "1")")
                         .replace("SOLDER", server.url(QStringLiteral("/api//")).toString().toUtf8()))));
    // The recommended build differs from the latest and is neither first nor last, so a test can
    // tell which rule picked the current entry.
    server.serve(QStringLiteral("/api/modpack/blightfall"), Reply::ok(R"({"recommended": "2", "latest": "3", "builds": ["1", "2", "3"]})"));
    // The details of this pack come slowly, so that another pack can be chosen while they are
    // still on their way.
    server.serve(QStringLiteral("/modpack/slowpack"),
                 Reply::slow(packAnswer("slowpack", "Slow Pack", R"("url": "http://packs.example/slow.zip", "version": "9")"), 8, 100));
    // The answer has neither an archive address nor a Solder address, so there is nothing to
    // install from.
    server.serve(QStringLiteral("/modpack/nourl"), Reply::ok(packAnswer("nourl", "No URL", R"("version": "1")")));
}

}  // namespace

class TechnicPageTest : public QObject {
    Q_OBJECT

    GridTests::AppData m_data;
    QString m_work;
    TestHttpServer m_server;
    TestNetEnvironment m_environment;
    std::unique_ptr<NewInstanceDialog> m_dialog;

    // The page and its widgets are looked up on each call because init() makes a new dialog for
    // each test. A stored pointer would outlive its dialog, and these helpers work only between
    // init() and cleanup().
    TechnicPage* page() const { return m_dialog->findChild<TechnicPage*>(); }
    QListView* list() const { return page()->findChild<QListView*>(QStringLiteral("packView")); }
    QComboBox* builds() const { return page()->findChild<QComboBox*>(QStringLiteral("versionSelectionBox")); }
    QTextBrowser* description() const { return page()->findChild<QTextBrowser*>(QStringLiteral("packDescription")); }
    // The port is known once the server runs, so addresses with a host are put together at run
    // time.
    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(m_server.port()); }

    QStringList rows() const
    {
        QStringList names;
        for (int row = 0; row < list()->model()->rowCount(); ++row)
            names.append(list()->model()->index(row, 0).data().toString());
        return names;
    }
    QStringList boxEntries() const
    {
        QStringList entries;
        for (int i = 0; i < builds()->count(); ++i)
            entries.append(builds()->itemText(i));
        return entries;
    }
    // What reached the server apart from the metadata and logos, as path and query.
    QStringList sent() const
    {
        // Metadata and logo requests arrive at times the tests do not control, so they are left
        // out. What remains can be compared as an exact list, which also catches a request sent
        // twice.
        QStringList addresses;
        for (const TestHttpServer::Received& request : m_server.received()) {
            const QString path = request.url.path(QUrl::FullyEncoded);
            if (path.startsWith(QLatin1String("/meta/")) || path.startsWith(QLatin1String("/logos/")))
                continue;
            // Path and query stay percent-encoded, so a slug sent as a%2F..%2Fb can be told from
            // one that was split into several path segments.
            addresses.append(request.url.hasQuery() ? path + QStringLiteral("?") + request.url.query(QUrl::FullyEncoded) : path);
        }
        return addresses;
    }
    void search(const QString& term)
    {
        // Calling the search by its method name skips the pause the page leaves after typing. The
        // method therefore has to stay known to Qt's meta-object system under this name.
        page()->setSearchTerm(term);
        QMetaObject::invokeMethod(page(), "triggerSearch");
    }
    void choose(const QString& name)
    {
        // The row is found by its full text, so a pack can be chosen only after the list has been
        // filled. Tests wait for rows() first.
        const int row = rows().indexOf(name);
        QVERIFY2(row >= 0, qPrintable(name));
        list()->setCurrentIndex(list()->model()->index(row, 0));
    }
    void open()
    {
        // Clearing first makes sent() begin with the request that opening the page causes.
        m_server.clearReceived();
        m_dialog->findChild<PageContainer*>()->selectPage(QStringLiteral("technic"));
    }
    // The offered task, made by the dialog; the caller owns it.
    template <typename T>
    std::unique_ptr<T> offered()
    {
        // The dialog gives the task away. If there is none, or it is of another type, the cast
        // yields null and the task is destroyed on return, so a caller gets either the expected
        // type or null.
        std::unique_ptr<InstanceTask> task = m_dialog->extractTask();
        if (!dynamic_cast<T*>(task.get()))
            return nullptr;
        // The type is proven by the cast above. release() hands the object over without deleting
        // it, so one owner remains.
        return std::unique_ptr<T>(static_cast<T*>(task.release()));
    }
    // The walk goes through the blocks and their text fragments and stops at the first link, which
    // is the one from the pack's heading in the test that uses it. Without a link the result is
    // empty.
    QString anchor() const
    {
        for (QTextBlock block = description()->document()->begin(); block.isValid(); block = block.next()) {
            for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
                if (fragment.fragment().charFormat().isAnchor())
                    return fragment.fragment().charFormat().anchorHref();
            }
        }
        return {};
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The starting folder is kept once, before any test prepares its data, and each prepare()
        // is given the same one.
        m_work = QDir::currentPath();
        // The server has to run before the answers are registered, because some of them contain
        // its own address and so its port.
        QVERIFY(m_server.start());
        GameMetadataFixture::serve(m_server);
        serveTechnic(m_server);
        // The base address ends in a slash, and the API's paths such as "trending" follow it
        // directly.
        m_environment.addresses.technicApiBaseUrl = m_server.url(QStringLiteral("/")).toString();
        // This value comes back as the build parameter in the expected addresses.
        m_environment.addresses.technicApiBuild = QStringLiteral("tarvoss");
        m_environment.addressOverrides.insert(QStringLiteral("MetaURLOverride"), m_server.url(QStringLiteral("/meta/")).toString());
    }

    void init()
    {
        // The order matters: the data is prepared first, then the cache of the application is
        // borrowed, and the dialog is made last so that it starts with both in place.
        QVERIFY(m_data.prepare(m_work));
        m_environment.cache = launcherApplication()->metacache();
        m_dialog = std::make_unique<NewInstanceDialog>(QString());
        m_dialog->resize(900, 600);
        m_dialog->show();
        // The game's version list is awaited here, so that its loading does not run into the steps
        // of a test.
        QTRY_VERIFY(launcherApplication()->metadataIndex()->get(QStringLiteral("net.minecraft"))->isLoaded());
    }

    // The dialog goes before the next test prepares new data, so no page is left working on the
    // old one.
    void cleanup() { m_dialog.reset(); }

    void openingListsTrendingPacksWithoutTheGame()
    {
        open();
        // The server's order is kept and the entry for the plain game is missing from between the
        // first and second pack.
        QTRY_COMPARE(rows(), (QStringList{"Tekkit <Classic>", "Blightfall", "Slow Pack"}));
        QCOMPARE(sent(), QStringList{"/trending?build=tarvoss"});
        // The logo is asked for under its own name; a pack without one keeps the placeholder.
        QTRY_COMPARE(m_server.hits(QStringLiteral("/logos/logo.png")), 1);
        // The file name is made from the slug and the ending .png, although the address ends in
        // logo.png?x=1.
        QTRY_VERIFY(QFileInfo::exists(m_data.path(QStringLiteral("cache/TechnicPacks/logos/tekkit.png"))));
        const QIcon none = list()->model()->index(1, 0).data(Qt::DecorationRole).value<QIcon>();
        QCOMPARE(none.name(), QStringLiteral("screenshot-placeholder"));
        // A null icon address read carelessly as text would show up here as a path containing
        // "null".
        for (const TestHttpServer::Received& request : m_server.received())
            QVERIFY(!request.url.path().contains(QLatin1String("null")));
    }

    void clientIdGoesWithTheList()
    {
        // The client ID has to be set before the page opens, because opening it sends the request
        // at once. The ID follows the build as the cid parameter.
        m_data.settings()->set(QStringLiteral("TechnicClientID"), QStringLiteral("abc"));
        open();
        QTRY_COMPARE(rows().size(), 3);
        QCOMPARE(sent(), QStringList{"/trending?build=tarvoss&cid=abc"});
    }

    // An empty address means that no request may be sent. "<host>" is filled in by the test with
    // the server's address and port, both in the term and in the results.
    void searchAddresses_data()
    {
        QTest::addColumn<QString>("term");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("words") << "sky"
                               << "/search?build=tarvoss&q=sky" << QStringList{"Found sky"};
        // Unescaped, the ampersand would start a new parameter and the hash would end the query.
        // Encoded as %26 and %23, both stay inside the value of q.
        QTest::newRow("term is one value") << "a&b#c"
                                           << "/search?build=tarvoss&q=a%26b%23c" << QStringList{"Found a&b#c"};
        QTest::newRow("slug") << "#tekkit"
                              << "/modpack/tekkit?build=tarvoss" << QStringList{"Tekkit <Classic>"};
        // A term beginning with a hash names a slug. Its slashes are sent as %2F, so the two dots
        // cannot climb to another address. The server has no such pack, so the list ends empty.
        QTest::newRow("slug is one segment") << "#a/../b"
                                             << "/modpack/a%2F..%2Fb?build=tarvoss" << QStringList{};
        // Two dots alone have no character to encode and would still mean the parent folder, so
        // nothing is sent and the list is emptied.
        QTest::newRow("a step up is no slug") << "#.."
                                              << "" << QStringList{};
        // The slug is taken from the pasted address and asked for with the build parameter, so the
        // result is the same as for "#tekkit".
        QTest::newRow("pasted address") << "http://<host>/modpack/tekkit"
                                        << "/modpack/tekkit?build=tarvoss" << QStringList{"Tekkit <Classic>"};
        // Only the lower-case scheme is taken as an address here. In capitals the same text goes
        // to the search as one encoded value.
        QTest::newRow("capital scheme is text")
            << "HTTP://<host>/modpack/tekkit"
            << "/search?build=tarvoss&q=HTTP%3A%2F%2F<host>%2Fmodpack%2Ftekkit" << QStringList{"Found HTTP://<host>/modpack/tekkit"};
    }

    void searchAddresses()
    {
        QFETCH(QString, term);
        QFETCH(QString, address);
        QFETCH(QStringList, found);
        term.replace(QLatin1String("<host>"), host());
        // Inside the query the host appears encoded as well: the colon before the port becomes
        // %3A. The term and the found name hold it as typed.
        address.replace(QLatin1String("<host>"), QString::fromLatin1(QUrl::toPercentEncoding(host())));
        found.replaceInStrings(QLatin1String("<host>"), host());
        open();
        // The trending list has to be complete before the requests are cleared, or its request
        // could be counted with the search.
        QTRY_COMPARE(rows().size(), 3);
        m_server.clearReceived();
        search(term);
        if (address.isEmpty()) {
            // Nothing can be waited for when no request is expected, so a mistaken one is given
            // 200 ms to arrive.
            QTest::qWait(200);
            QCOMPARE(sent(), QStringList{});
        } else {
            QTRY_COMPARE(sent(), QStringList{address});
        }
        QTRY_COMPARE(rows(), found);
    }

    void typingSearchesOnceAfterTheLastKey()
    {
        open();
        QTRY_COMPARE(rows().size(), 3);
        m_server.clearReceived();
        // Three keys are typed without a pause between them, so searches for "s" or "sk" would
        // show in the requests if each key started one.
        QTest::keyClicks(page()->findChild<QLineEdit*>(QStringLiteral("searchEdit")), QStringLiteral("sky"));
        QTRY_COMPARE(rows(), QStringList{"Found sky"});
        // The extra wait after the result would reveal a second search that was started late.
        QTest::qWait(400);
        QCOMPARE(sent(), QStringList{"/search?build=tarvoss&q=sky"});
    }

    void entryWithoutSlugGivesNoRows()
    {
        open();
        QTRY_COMPARE(rows().size(), 3);
        // The expected message has to be announced before the search that causes it. QtTest also
        // fails the test when the message never comes. The pattern leaves the end open because the
        // details of the error follow there.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("^Couldn't parse technic search results:")));
        search(QStringLiteral("broken"));
        // The page says that the answer could not be read.
        CatalogueNotice* notice = CreationPageChecks::shownNotice(page());
        QVERIFY(notice);
        QCOMPARE(notice->text(), QStringLiteral("The packs of Technic could not be loaded.\nIts answer could not be read."));
        // An answer that cannot be read is not asked for again, and the trending packs do not stay
        // behind under the notice.
        QCOMPARE(m_server.hits(QStringLiteral("/search")), 1);
        QCOMPARE(rows(), QStringList{});
    }

    void newTermWhileASearchRunsIsSearched()
    {
        open();
        QTRY_COMPARE(rows().size(), 3);
        search(QStringLiteral("held"));
        // The second term may come only when the first request is at the server. Otherwise the
        // test would not cover a running search being replaced.
        QTRY_COMPARE(m_server.hits(QStringLiteral("/search")), 1);
        search(QStringLiteral("sky"));
        QTRY_COMPARE(rows(), QStringList{"Found sky"});
        // After this pause the rows are compared again, so a late answer to "held" that overwrote
        // the new result would be seen.
        QTest::qWait(300);
        QCOMPARE(rows(), QStringList{"Found sky"});
    }

    // The search for a term that replaced a running one is sent once: when the platform refuses it too, the
    // search ends there.
    void failedRestartEndsTheSearch()
    {
        open();
        QTRY_COMPARE(rows().size(), 3);
        search(QStringLiteral("held"));
        QTRY_COMPARE(m_server.hits(QStringLiteral("/search")), 1);
        const QString live = m_environment.addresses.technicApiBaseUrl;
        // The address changes while "held" is still running, so that search has started normally
        // and just the one that replaces it meets a closed port.
        m_environment.addresses.technicApiBaseUrl = QStringLiteral("http://127.0.0.1:%1/").arg(StatusServer::closedPort());
        auto* model = page()->findChild<Technic::ListModel*>();
        // The spy starts after the trending list and the first search, so it counts the resets
        // from the new term onwards.
        QSignalSpy cleared(model, &QAbstractItemModel::modelReset);
        search(QStringLiteral("sky"));
        // The outcome is stored and not checked yet. A failing check leaves the test at once, and
        // the closed address would then stay in the shared environment for the tests that follow.
        const bool ended = QTest::qWaitFor([model] { return !model->activeSearchJob(); }, 10000);
        m_environment.addresses.technicApiBaseUrl = live;
        QVERIFY(ended);
        // A single reset means that the failed search was not started over, since a further round
        // would clear the list again.
        QCOMPARE(cleared.count(), 1);
        QCOMPARE(rows(), QStringList{});
    }

    // Offline the page says so itself, with no box or retry question over the dialog, and tries again when asked.
    void unreachablePlatformIsSaidOnThePage()
    {
        const QString live = m_environment.addresses.technicApiBaseUrl;
        m_environment.addresses.technicApiBaseUrl = CreationPageChecks::closedAddress(QStringLiteral("/"));
        // The watcher for boxes has to exist before the page opens, so that one shown during the
        // first request is counted.
        CreationPageChecks::Boxes boxes;
        open();
        CatalogueNotice* notice = CreationPageChecks::shownNotice(page());
        // The working address is put back before the first check, so a failure cannot leave it
        // changed. The second try further down needs it too.
        m_environment.addresses.technicApiBaseUrl = live;
        QVERIFY(notice);
        QVERIFY2(notice->text().startsWith(QStringLiteral("Technic could not be reached.\n")), qPrintable(notice->text()));
        QCOMPARE(rows(), QStringList{});
        QCOMPARE(boxes.shown(), 0);
        QCOMPARE(m_environment.reports.size(), 0);
        QVERIFY(!TestSupport::grabToPng(m_dialog.get(), QStringLiteral("new-instance-technic-offline"), QSize(900, 600)).isNull());

        CreationPageChecks::tryAgain(notice);
        QTRY_COMPARE(rows().size(), 3);
        QVERIFY(notice->isHidden());
        // The first attempt went to the closed address, so this server has seen one request: the
        // one made by trying again.
        QCOMPARE(sent(), QStringList{"/trending?build=tarvoss"});
    }

    void singleArchivePackIsSuggestedWithItsVersion()
    {
        // The client ID is set to show where it does not go: the address of a single pack, checked
        // below, carries the build parameter alone.
        m_data.settings()->set(QStringLiteral("TechnicClientID"), QStringLiteral("abc"));
        open();
        QTRY_COMPARE(rows().size(), 3);
        m_server.clearReceived();
        choose(QStringLiteral("Tekkit <Classic>"));
        QTRY_COMPARE(boxEntries(), QStringList{"3.1.2"});
        QCOMPARE(sent(), QStringList{"/modpack/tekkit?build=tarvoss"});
        // Name and author are the platform's text, shown as typed; the description is its HTML.
        const QString shown = description()->toPlainText();
        // The brackets in name and author appear literally in the plain text, so they were escaped
        // before being put into the HTML. The entity in the description has become a single "&",
        // so that part was rendered.
        QVERIFY2(shown.startsWith(QStringLiteral("Tekkit <Classic>\nby <i>Kakermix</i>\n\n")), qPrintable(shown));
        QVERIFY(shown.endsWith(QStringLiteral("Machines & magic")));
        QCOMPARE(anchor(), QStringLiteral("https://www.technicpack.net/modpack/tekkit?a=1&b=2"));

        // Opening the page again lists the version once, and brings the logo that has loaded meanwhile.
        QTRY_VERIFY(QFileInfo::exists(m_data.path(QStringLiteral("cache/TechnicPacks/logos/tekkit.png"))));
        // Leaving for another page and coming back runs the opening code a second time with the
        // pack still chosen. A version added again would make two entries in the box.
        m_dialog->findChild<PageContainer*>()->selectPage(QStringLiteral("vanilla"));
        open();
        QCOMPARE(boxEntries(), QStringList{"3.1.2"});
        // The stored logo reaches the suggestion once the loader has taken it in, which may be a turn later.
        QTRY_VERIFY((m_dialog->importIconNow(), m_dialog->iconKey() == QStringLiteral("technic_tekkit")));

        // The task is taken last, since extracting it takes it away from the dialog and the icon
        // checks above need the suggestion in place.
        auto task = offered<Technic::SingleZipPackInstallTask>();
        QVERIFY(task);
        QCOMPARE(task->sourceUrl(), QUrl(QStringLiteral("http://packs.example/tekkit.zip")));
        QCOMPARE(task->minecraftVersion(), QStringLiteral("1.2.5"));
        QCOMPARE(task->originalName(), QStringLiteral("Tekkit <Classic>"));
        QCOMPARE(task->version(), QStringLiteral("3.1.2"));
    }

    void solderPackListsItsBuildsWithTheRecommendedCurrent()
    {
        open();
        QTRY_COMPARE(rows().size(), 3);
        m_server.clearReceived();
        choose(QStringLiteral("Blightfall"));
        // The server lists the builds as 1, 2, 3 and the box shows them in reverse, so the newest
        // stands on top. The current entry is still the recommended 2, not the top one.
        QTRY_COMPARE(boxEntries(), (QStringList{"3", "2", "1"}));
        // The pack's details come first because they hold the Solder address. The request to
        // Solder goes to a different service and carries no build parameter.
        QCOMPARE(sent(), (QStringList{"/modpack/blightfall?build=tarvoss", "/api/modpack/blightfall"}));
        QCOMPARE(builds()->currentText(), QStringLiteral("2"));
        // The short wait lets the dialog finish laying out and painting before the picture is
        // taken.
        QTest::qWait(50);
        const QImage picture =
            TestSupport::grabToPng(m_dialog.get(), QStringLiteral("new-instance-technic"), QSize(900, 600), reviewFolder());
        QVERIFY(!picture.isNull());

        auto task = offered<Technic::SolderPackInstallTask>();
        QVERIFY(task);
        // The address was served with two slashes at its end, and the task must hold it without
        // them.
        QCOMPARE(task->solderUrl(), m_server.url(QStringLiteral("/api")));
        QCOMPARE(task->pack(), QStringLiteral("blightfall"));
        QCOMPARE(task->build(), QStringLiteral("2"));
        // The version is that of the chosen build. The pack's own answer says "1", which must not
        // be used for a Solder pack.
        QCOMPARE(task->version(), QStringLiteral("2"));
        QCOMPARE(task->minecraftVersion(), QStringLiteral("1.7.10"));
    }

    void answerWithoutUrlFillsNothing()
    {
        open();
        QTRY_COMPARE(rows().size(), 3);
        // The warning is expected, so it is announced before the search that reads the answer.
        QTest::ignoreMessage(QtWarningMsg, "Json doesn't contain an url key");
        search(QStringLiteral("#nourl"));
        QTRY_COMPARE(rows(), QStringList{"No URL"});
        choose(QStringLiteral("No URL"));
        // Two requests are right here: one from the search by slug and one for the details after
        // the pack is chosen. The second has to be answered before the empty box means anything.
        QTRY_COMPARE(m_server.hits(QStringLiteral("/modpack/nourl")), 2);
        QTest::qWait(100);
        QCOMPARE(boxEntries(), QStringList{});
        // Without a source there is no suggestion, so the dialog must have no task to give.
        QVERIFY(!m_dialog->extractTask());
    }

    void detailsOfAnEarlierChoiceAreNotShownForTheNext()
    {
        open();
        QTRY_COMPARE(rows().size(), 3);
        // Both choices are made without returning to the event loop, so the request for the slow
        // pack is overtaken by the next choice.
        choose(QStringLiteral("Slow Pack"));
        choose(QStringLiteral("Tekkit <Classic>"));
        QTRY_COMPARE(boxEntries(), QStringList{"3.1.2"});
        // The same entries are compared again after a longer wait, so that a late answer for the
        // slow pack would be caught if it replaced the box, the text or the task.
        QTest::qWait(1200);
        QCOMPARE(boxEntries(), QStringList{"3.1.2"});
        QVERIFY(description()->toPlainText().startsWith(QStringLiteral("Tekkit <Classic>")));
        QCOMPARE(m_dialog->extractTask()->originalName(), QStringLiteral("Tekkit <Classic>"));
    }

    void chosenSolderPackBecomesAnInstance()
    {
        // The folder deletes itself at the end of the test. The archive is read into the server's
        // answer before the installation begins.
        QTemporaryDir archives;
        const QString archive = archives.filePath(QStringLiteral("mods.zip"));
        // One file in a subfolder is enough to show that the archive is unpacked with its paths
        // kept.
        ArchiveFixtures::write(archive, {ArchiveFixtures::makeFile("config/a.cfg", "a")});
        m_server.serve(QStringLiteral("/files/mods.zip"), Reply::ok(TestSupport::readFile(archive)));
        const QByteArray build = QByteArray(R"({"minecraft": "1.7.10", "mods": [{"name": "m", "md5": "", "url": "URL"}]})")
                                     .replace("URL", m_server.url(QStringLiteral("/files/mods.zip")).toString().toUtf8());
        // The path ends in 2 because the recommended build is the one preselected. Another choice
        // in the box would ask for an address that is not served.
        m_server.serve(QStringLiteral("/api/modpack/blightfall/2"), Reply::ok(build));
        // The setting is changed before the task is made, so that the creation needs the pack's
        // own files and not the game's.
        launcherApplication()->settings()->set(QStringLiteral("DownloadGameFilesDuringInstanceCreation"), false);
        open();
        QTRY_COMPARE(rows().size(), 3);
        choose(QStringLiteral("Blightfall"));
        // The task depends on the current build, so the box has to be filled before the task is
        // extracted.
        QTRY_COMPARE(boxEntries(), (QStringList{"3", "2", "1"}));
        InstanceList* instances = launcherApplication()->instances();
        QString failure;
        // The helper runs the task against the real instance list and returns the folder it made.
        // An empty folder means failure, and the reason is then printed from the string it fills.
        const QString folder =
            CreationPageChecks::installedFolder(*instances, m_dialog->extractTask(), m_data.path(QStringLiteral("instances")), &failure);
        QVERIFY2(!folder.isEmpty(), qPrintable(failure));
        QCOMPARE(instances->rowCount(), 1);
        // The path in the archive must appear below the game folder "minecraft" of the new
        // instance, so config/a.cfg keeps its subfolder.
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/minecraft/config/a.cfg")));
    }
};

int main(int argc, char** argv)
{
    // The launcher's own application class is needed here, because the tests reach the settings,
    // the cache and the instances through launcherApplication(). It must exist before the theme is
    // set and before the test object is made.
    Application app(argc, argv);
    TestSupport::useBuiltInIconTheme();
    TechnicPageTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "TechnicPageTest.moc"
