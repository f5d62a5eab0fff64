// The FTB page of the new-instance dialog over a loopback server that answers as the FTB modpack API: the
// catalogue fetched one pack at a time, what it lists, search and order, leaving the page mid-fetch, the
// versions and logo of a chosen pack, and the instance its install task makes.

#include "../../modpacks/FtbFixtures.h"
#include "../mainwindow/GridTestSupport.h"
#include "CreationPageChecks.h"
#include "GameMetadataFixture.h"
#include "ImageFixtures.h"
#include "ModalAnswers.h"
#include "Screenshot.h"
#include "TaskFixtures.h"
#include "TestHttpServer.h"
#include "TestNetEnvironment.h"
#include "instances/InstanceList.h"
#include "meta/Index.h"
#include "modpacks/ftb/PackInstallTask.h"
#include "ui/creation/FtbFilterModel.h"
#include "ui/creation/FtbListModel.h"
#include "ui/creation/FtbPage.h"
#include "ui/dialogs/NewInstanceDialog.h"
#include "ui/framework/PageContainer.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTest>
#include <QTextBrowser>
#include <QTreeView>

using Reply = TestHttpServer::Reply;

namespace {

// One description of a test pack feeds both forms it takes: packJson() turns it into an API answer
// and record() into an in-memory pack. Installs are not stored but worked out as 100 minus plays,
// so ordering by plays and by installs gives opposite results.
struct PackSpec {
    int id;
    QString name;
    int plays;
    QStringList versions;
    // Pairs of art type and address, in the order the answer lists them. A type may occur more
    // than once.
    QList<std::pair<QString, QString>> art;
};

// Sets just the fields that the sort orders read, which is enough for the model test; versions and
// art of the spec are ignored here.
FTB::Modpack record(const PackSpec& spec)
{
    FTB::Modpack pack;
    pack.id = spec.id;
    pack.name = spec.name;
    pack.plays = spec.plays;
    pack.installs = 100 - spec.plays;
    return pack;
}

// Builds the answer to "/modpack/<id>". Every version gets the id 1 whatever its name, which is
// why the install test serves its manifest under "/ftb/modpack/4/1".
QByteArray packJson(const PackSpec& spec)
{
    QJsonArray versions;
    for (const QString& name : spec.versions)
        versions.append(QJsonObject{{"id", 1},
                                    {"name", name},
                                    {"type", "release"},
                                    {"updated", 1},
                                    {"specs", QJsonObject{{"id", 1}, {"minimum", 1}, {"recommended", 1}}}});
    // Keeps the order of the spec, because the logo test depends on which square art comes first.
    QJsonArray art;
    for (const auto& [type, url] : spec.art)
        art.append(QJsonObject{
            {"id", 1}, {"url", url}, {"type", type}, {"width", 1}, {"height", 1}, {"compressed", false}, {"sha1", ""}, {"updated", 1}});
    // The synopsis comes back as the tooltip of the row, and the Markdown description as the rich
    // text beside the list, so both carry the pack's name to tell packs apart.
    const QJsonObject pack{{"id", spec.id},
                           {"name", spec.name},
                           {"synopsis", QStringLiteral("About %1").arg(spec.name)},
                           {"description", QStringLiteral("## %1\n\nA *pack* with [a link](https://feed-the-beast.com).").arg(spec.name)},
                           {"type", "modpack"},
                           {"featured", false},
                           {"installs", 100 - spec.plays},
                           {"plays", spec.plays},
                           {"updated", 1},
                           {"art", art},
                           {"authors", QJsonArray()},
                           {"versions", versions},
                           {"tags", QJsonArray()}};
    return QJsonDocument(pack).toJson(QJsonDocument::Compact);
}

}  // namespace

// The server and the network environment live for the whole run, while init() gives each test new
// application data and a new dialog. A test sets what the server shall answer, calls open() to
// select the page and start the fetch, then compares the rows with the requests logged. The
// server's handlers read members of this class when a request arrives, so a test can change
// answers without registering routes again.
class FtbPageTest : public QObject {
    Q_OBJECT

    GridTests::AppData m_data;
    // Taken once before the first test, so that every prepare() gets the same path.
    QString m_work;
    TestHttpServer m_server;
    TestNetEnvironment m_environment;
    // Declared after the server and the environment and therefore destroyed before them, even if
    // cleanup() did not run.
    std::unique_ptr<NewInstanceDialog> m_dialog;
    // What "/modpack/all" answers now; the list rows seen when each pack was asked for.
    QByteArray m_catalogue;
    QList<int> m_rowsAtRequest;
    // Zero answers at once; any other value makes pack answers slow. It is read for each request,
    // so a change counts from the next one.
    int m_packDelayMs = 0;

    // The widgets are looked up again on each call, since each test has its own dialog and a kept
    // pointer would dangle.
    FtbPage* page() const { return m_dialog->findChild<FtbPage*>(); }
    Ftb::ListModel* listModel() const { return page()->findChild<Ftb::ListModel*>(); }
    // Found by object name, so renaming the widget in the page breaks this lookup.
    QTreeView* list() const { return page()->findChild<QTreeView*>(QStringLiteral("packView")); }
    QComboBox* versions() const { return page()->findChild<QComboBox*>(QStringLiteral("versionSelectionBox")); }
    QComboBox* sortBox() const { return page()->findChild<QComboBox*>(QStringLiteral("sortByBox")); }
    QLineEdit* searchEdit() const { return page()->findChild<QLineEdit*>(QStringLiteral("searchEdit")); }

    // Read from the view's model, that is after search and order. The rows of listModel() are
    // those before filtering.
    QStringList rows() const { return CreationPageChecks::displayedRows(list()->model()); }
    QStringList comboEntries(QComboBox* box) const
    {
        QStringList entries;
        for (int i = 0; i < box->count(); ++i)
            entries.append(box->itemText(i));
        return entries;
    }
    // Leaves out logo and metadata requests to the same server and cuts the four characters
    // "/ftb", so "/ftb/modpack/1" becomes "/modpack/1".
    QStringList sent() const
    {
        QStringList paths;
        for (const TestHttpServer::Received& request : m_server.received()) {
            if (request.url.path().startsWith(QLatin1String("/ftb/")))
                paths.append(request.url.path().mid(4));
        }
        return paths;
    }
    // Goes by displayed position, so the result depends on the search and order in force. An
    // unknown name records a failure and leaves the selection as it was.
    void choose(const QString& name)
    {
        const int row = rows().indexOf(name);
        QVERIFY2(row >= 0, qPrintable(name));
        list()->setCurrentIndex(list()->model()->index(row, 0));
    }
    void open()
    {
        // Both logs are emptied before the page is selected, because selecting it starts the fetch
        // and clearing later could drop its first request.
        m_server.clearReceived();
        m_rowsAtRequest.clear();
        m_dialog->findChild<PageContainer*>()->selectPage(QStringLiteral("ftb"));
    }
    void setCatalogue(const QList<int>& ids)
    {
        QJsonArray packs;
        for (int id : ids)
            packs.append(id);
        m_catalogue = QJsonDocument(QJsonObject{{"packs", packs}}).toJson(QJsonDocument::Compact);
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_work = QDir::currentPath();
        QVERIFY(m_server.start());
        GameMetadataFixture::serve(m_server);
        const QString logo = m_server.url(QStringLiteral("/logos/")).toString();
        // Each pack has a part to play: "Pack 10" and "Pack 9" tell number-aware name order from
        // plain text order, "Empty" has no versions and must be left out, and "Zero" is what an id
        // that is no number leads to. The first has three arts, of which just one may become its
        // logo.
        const QList<PackSpec> packs{
            {1,
             "Skyfactory 4",
             50,
             {"1.0", "1.1", "2.0"},
             {{"Square", logo + "capital.png"}, {"square", logo + "sky.png"}, {"square", logo + "second.png"}}},
            {2, "Pack 10", 90, {"1"}, {}},
            {3, "Empty", 70, {}, {}},
            {4, "Pack 9", 10, {"1"}, {{"square", logo + "nine.png"}}},
            {0, "Zero", 5, {"1"}, {}},
        };
        for (const PackSpec& spec : packs) {
            // Captured by value below, as the handler outlives both this variable and the list of
            // specs.
            const QByteArray answer = packJson(spec);
            m_server.serve(QStringLiteral("/ftb/modpack/%1").arg(spec.id), [this, answer](const TestHttpServer::Received&) {
                // Counts the rows of the source model at the moment the request arrives, which
                // shows whether the pack before has already been added. It needs the dialog, so
                // pack requests have to come while one exists.
                m_rowsAtRequest.append(page()->findChild<Ftb::ListModel*>()->rowCount());
                return m_packDelayMs ? Reply::slow(answer, 64, m_packDelayMs) : Reply::ok(answer);
            });
        }
        // The request itself succeeds and the failure lies in the body, which is a different path
        // from a server that cannot be reached.
        m_server.serve(QStringLiteral("/ftb/modpack/99"), Reply::ok("not json"));
        // A handler rather than a fixed reply, so that it sends the catalogue of the running test.
        m_server.serve(QStringLiteral("/ftb/modpack/all"), [this](const TestHttpServer::Received&) { return Reply::ok(m_catalogue); });
        for (const QString& name : {"capital.png", "sky.png", "second.png", "nine.png"})
            m_server.serve(QStringLiteral("/logos/") + name, Reply::ok(TestSupport::solidImage(QSize(64, 64), Qt::darkGreen)));
        // Given without a slash at the end: the page asks for "/ftb/modpack/all" under it.
        m_environment.addresses.ftbApiBaseUrl = m_server.url(QStringLiteral("/ftb")).toString();
        m_environment.addressOverrides.insert(QStringLiteral("MetaURLOverride"), m_server.url(QStringLiteral("/meta/")).toString());
    }

    // Puts back the delay and catalogue that a former test may have changed, and takes the
    // metadata cache anew once the application data has been prepared.
    void init()
    {
        QVERIFY(m_data.prepare(m_work));
        m_environment.cache = launcherApplication()->metacache();
        m_packDelayMs = 0;
        setCatalogue({1, 2, 3, 4});
        m_dialog = std::make_unique<NewInstanceDialog>(QString());
        m_dialog->resize(900, 600);
        m_dialog->show();
        // Holds the test until the game's metadata is there, since it comes from the same server
        // as the packs.
        QTRY_VERIFY(launcherApplication()->metadataIndex()->get(QStringLiteral("net.minecraft"))->isLoaded());
    }

    void cleanup() { m_dialog.reset(); }

    void catalogueFillsOnePackAtATime()
    {
        // Must be set before the message is logged. Qt Test also fails a test whose expected
        // message never comes, so this line checks that the pack without versions is reported.
        QTest::ignoreMessage(QtWarningMsg, "FTB Pack 3 ignored. reason: lacking any versions");
        open();
        QTRY_COMPARE(rows().size(), 3);
        // Pack 3 is asked for like the others, as its lack of versions shows only in its answer.
        // It adds no row, so pack 4 is requested while the list still has two.
        QCOMPARE(sent(), (QStringList{"/modpack/all", "/modpack/1", "/modpack/2", "/modpack/3", "/modpack/4"}));
        // Each pack is asked for only once the one before it has its row: never two at a time.
        QCOMPARE(m_rowsAtRequest, (QList<int>{0, 1, 2, 2}));
        // Checked without waiting: once the last row is there, the fetch has to be over.
        QVERIFY(!listModel()->isRunning());
        // Most played first.
        QCOMPARE(rows(), (QStringList{"Pack 10", "Skyfactory 4", "Pack 9"}));
        QCOMPARE(comboEntries(sortBox()), (QStringList{"Sort by Installs", "Sort by Name", "Sort by Plays"}));
        QCOMPARE(sortBox()->currentText(), QStringLiteral("Sort by Plays"));
        // Row 1 is "Skyfactory 4", whose 50 plays come after the 90 of "Pack 10".
        QCOMPARE(list()->model()->index(1, 0).data(Qt::ToolTipRole).toString(), QStringLiteral("About Skyfactory 4"));
        // A default QModelIndex has row -1, and that number appears in the text.
        QCOMPARE(listModel()->data(QModelIndex(), Qt::DisplayRole).toString(), QStringLiteral("INVALID INDEX -1"));
    }

    // An empty "told" means that the notice has to stay hidden.
    void catalogueEdgeCases_data()
    {
        QTest::addColumn<QByteArray>("catalogue");
        QTest::addColumn<QStringList>("requested");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QString>("told");
        QTest::newRow("empty") << QByteArray("{\"packs\": []}") << QStringList{"/modpack/all"} << QStringList{} << QString();
        // A missing list and a value of the wrong type both count as no packs, without a message
        // to the user.
        QTest::newRow("missing") << QByteArray("{}") << QStringList{"/modpack/all"} << QStringList{} << QString();
        QTest::newRow("not an array") << QByteArray("{\"packs\": 5}") << QStringList{"/modpack/all"} << QStringList{} << QString();
        // A string read as a number gives 0, so pack 0 is requested and listed like any other.
        QTest::newRow("string id") << QByteArray("{\"packs\": [\"x\"]}") << QStringList{"/modpack/all", "/modpack/0"} << QStringList{"Zero"}
                                   << QString();
        // A pack answer that is not JSON ends the catalogue, and the page says so; the packs before it stay.
        QTest::newRow("unreadable pack") << QByteArray("{\"packs\": [2, 99, 4]}")
                                         << QStringList{"/modpack/all", "/modpack/2", "/modpack/99"} << QStringList{"Pack 10"}
                                         << "The packs of FTB could not be loaded.\nIts answer could not be read.";
    }

    void catalogueEdgeCases()
    {
        QFETCH(QByteArray, catalogue);
        QFETCH(QStringList, requested);
        QFETCH(QStringList, listed);
        m_catalogue = catalogue;
        // Limited to the one row that causes these warnings, because an expected message that does
        // not come would fail the others.
        if (catalogue.contains("99")) {
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Error while parsing JSON response from FTB: ")));
            QTest::ignoreMessage(QtWarningMsg, "\"not json\"");
        }
        open();
        QTRY_COMPARE(sent(), requested);
        QTRY_VERIFY(!listModel()->isRunning());
        // Leaves time for a surplus request to arrive, which the second comparison would then
        // show; after the unreadable pack 99 that would be "/modpack/4".
        QTest::qWait(100);
        QCOMPARE(sent(), requested);
        QCOMPARE(rows(), listed);
        auto* notice = page()->findChild<CatalogueNotice*>();
        QFETCH(QString, told);
        QCOMPARE(notice->isVisible(), !told.isEmpty());
        if (!told.isEmpty())
            QCOMPARE(notice->text(), told);
    }

    // Offline the page says so itself, with no box or retry question over the dialog, and tries again when asked.
    void unreachablePlatformIsSaidOnThePage()
    {
        // The environment is shared by all tests, so the working address has to be kept and put
        // back.
        const QString live = m_environment.addresses.ftbApiBaseUrl;
        m_environment.addresses.ftbApiBaseUrl = CreationPageChecks::closedAddress(QStringLiteral("/ftb"));
        CreationPageChecks::Boxes boxes;
        open();
        CatalogueNotice* notice = CreationPageChecks::shownNotice(page());
        // Restored before the first check that can end the test early; otherwise a failure here
        // would leave later tests with a closed address.
        m_environment.addresses.ftbApiBaseUrl = live;
        QVERIFY(notice);
        QVERIFY2(notice->text().startsWith(QStringLiteral("FTB could not be reached.\n")), qPrintable(notice->text()));
        QCOMPARE(boxes.shown(), 0);
        QCOMPARE(m_environment.reports.size(), 0);
        QVERIFY(!TestSupport::grabToPng(m_dialog.get(), QStringLiteral("new-instance-ftb-offline"), QSize(900, 600)).isNull());

        // Expected only from here on, since the failed first attempt never got as far as pack 3.
        QTest::ignoreMessage(QtWarningMsg, "FTB Pack 3 ignored. reason: lacking any versions");
        CreationPageChecks::tryAgain(notice);
        QTRY_COMPARE(rows().size(), 3);
        QVERIFY(notice->isHidden());
    }

    void searchAndOrder()
    {
        QTest::ignoreMessage(QtWarningMsg, "FTB Pack 3 ignored. reason: lacking any versions");
        open();
        QTRY_COMPARE(rows().size(), 3);
        // Typed with blanks around it and in capitals: the search ignores both.
        QTest::keyClicks(searchEdit(), QStringLiteral("  SKY "));
        QCOMPARE(rows(), QStringList{"Skyfactory 4"});
        // Return filters and leaves the dialog open.
        searchEdit()->clear();
        QTest::keyClicks(searchEdit(), QStringLiteral("pack"));
        QTest::keyClick(searchEdit(), Qt::Key_Return);
        QVERIFY(m_dialog->isVisible());
        // Accepting the dialog would make this 1.
        QCOMPARE(m_dialog->result(), 0);
        QCOMPARE(rows(), (QStringList{"Pack 10", "Pack 9"}));
        sortBox()->setCurrentText(QStringLiteral("Sort by Name"));
        // Numbers in names compare by value, so 9 comes before 10; by characters alone "Pack 10"
        // would be first. The search for "pack" still applies.
        QCOMPARE(rows(), (QStringList{"Pack 9", "Pack 10"}));
        sortBox()->setCurrentText(QStringLiteral("Sort by Installs"));
        // Most installs first: "Pack 9" has 100 - 10 = 90 and "Pack 10" has 100 - 90 = 10.
        QCOMPARE(rows(), (QStringList{"Pack 9", "Pack 10"}));
    }

    void equalPacksKeepTheirOrder_data()
    {
        QTest::addColumn<int>("sorting");
        QTest::newRow("plays") << int(Ftb::FilterModel::ByPlays);
        QTest::newRow("installs") << int(Ftb::FilterModel::ByInstalls);
        QTest::newRow("name") << int(Ftb::FilterModel::ByName);
    }

    void equalPacksKeepTheirOrder()
    {
        QFETCH(int, sorting);
        QStandardItemModel source;
        // All records are equal in name, plays and installs, and only the text holds the place of
        // insertion. With so many rows an unstable sort is unlikely to keep them in place by luck.
        for (int i = 0; i < 200; ++i) {
            auto* item = new QStandardItem(QString::number(i));
            item->setData(QVariant::fromValue(record({i, "Same", 7, {}, {}})), Qt::UserRole);
            source.appendRow(item);
        }
        Ftb::FilterModel filter;
        filter.setSourceModel(&source);
        filter.setSorting(Ftb::FilterModel::Sorting(sorting));
        // Descending must not turn equal packs round: a plain reversal would put 199 in the first
        // row.
        filter.sort(0, Qt::DescendingOrder);
        for (int row = 0; row < 200; ++row)
            QCOMPARE(filter.index(row, 0).data().toString(), QString::number(row));
    }

    void leavingMidFetchStartsAgainOnReturn()
    {
        QTest::ignoreMessage(QtWarningMsg, "FTB Pack 3 ignored. reason: lacking any versions");
        // The delay keeps the answer for pack 1 pending while the test changes pages.
        m_packDelayMs = 150;
        open();
        QTRY_COMPARE(m_server.hits(QStringLiteral("/ftb/modpack/1")), 1);
        m_dialog->findChild<PageContainer*>()->selectPage(QStringLiteral("vanilla"));
        // No waiting here: changing the page has to stop the fetch before selectPage() returns.
        QVERIFY(listModel()->wasAborted());
        QVERIFY(!listModel()->isRunning());
        QTest::qWait(400);
        QCOMPARE(m_server.hits(QStringLiteral("/ftb/modpack/2")), 0);

        m_packDelayMs = 0;
        // This empties the request log, so the comparison below shows a fetch that begins again
        // with the catalogue instead of going on at pack 2, and three rows mean that nothing was
        // added twice.
        open();
        QTRY_COMPARE(rows().size(), 3);
        QCOMPARE(sent(), (QStringList{"/modpack/all", "/modpack/1", "/modpack/2", "/modpack/3", "/modpack/4"}));
        QCOMPARE(rows(), (QStringList{"Pack 10", "Skyfactory 4", "Pack 9"}));
    }

    void chosenPackOffersItsNewestVersionAndLogo()
    {
        QTest::ignoreMessage(QtWarningMsg, "FTB Pack 3 ignored. reason: lacking any versions");
        open();
        QTRY_COMPARE(rows().size(), 3);
        // Only the first square art is fetched; a capital "Square" is no logo.
        QTRY_COMPARE(m_server.hits(QStringLiteral("/logos/sky.png")), 1);
        // The hit is counted when the request arrives, the file is there only later. The file name
        // is the pack's name in lower case without its blank.
        QTRY_VERIFY(QFileInfo::exists(m_data.path(QStringLiteral("cache/FTBPacks/logos/skyfactory4.png"))));
        choose(QStringLiteral("Skyfactory 4"));
        // The answer lists the versions oldest first; the box shows them the other way round and
        // selects its first entry.
        QCOMPARE(comboEntries(versions()), (QStringList{"2.0", "1.1", "1.0"}));
        QCOMPARE(versions()->currentText(), QStringLiteral("2.0"));
        const QString shown = page()->findChild<QTextBrowser*>(QStringLiteral("packDescription"))->toPlainText();
        // Compared as plain text, in which the heading, emphasis and link marks of the Markdown
        // are gone.
        QVERIFY2(shown.startsWith(QStringLiteral("Skyfactory 4\nA pack with a link.")), qPrintable(shown));
        QTest::qWait(50);
        QVERIFY(!TestSupport::grabToPng(m_dialog.get(), QStringLiteral("new-instance-ftb"), QSize(900, 600)).isNull());
        QCOMPARE(m_server.hits(QStringLiteral("/logos/capital.png")), 0);
        QCOMPARE(m_server.hits(QStringLiteral("/logos/second.png")), 0);

        m_dialog->importIconNow();
        // The key is "ftb_" followed by the base name of the logo file.
        QCOMPARE(m_dialog->iconKey(), QStringLiteral("ftb_skyfactory4"));
        std::unique_ptr<InstanceTask> offered = m_dialog->extractTask();
        // The cast only looks at the task, which still belongs to "offered".
        auto* task = dynamic_cast<FTB::PackInstallTask*>(offered.get());
        QVERIFY(task);
        QCOMPARE(task->pack().id, 1);
        QCOMPARE(task->pack().name, QStringLiteral("Skyfactory 4"));
        QCOMPARE(task->packVersion(), QStringLiteral("2.0"));
        QCOMPARE(task->version(), QStringLiteral("2.0"));
        QCOMPARE(task->parentWidget(), page());

        // No current row: nothing is offered.
        list()->selectionModel()->clearCurrentIndex();
        QVERIFY(!m_dialog->extractTask());
    }

    void chosenPackBecomesAnInstance()
    {
        m_server.serve(QStringLiteral("/files/a.jar"), Reply::ok("A"));
        const QJsonArray files{
            FtbFixtures::file(1, "mods/", "a.jar", "", {{"url", m_server.url(QStringLiteral("/files/a.jar")).toString()}})};
        // The path is pack id, then version id: pack 4, and the 1 that packJson() gives each
        // version.
        m_server.serve(
            QStringLiteral("/ftb/modpack/4/1"),
            Reply::ok(FtbFixtures::manifest(1, 4, QStringLiteral("1"), {FtbFixtures::target("game", "minecraft", "1.20.1")}, files)));
        launcherApplication()->settings()->set(QStringLiteral("DownloadGameFilesDuringInstanceCreation"), false);
        QTest::ignoreMessage(QtWarningMsg, "FTB Pack 3 ignored. reason: lacking any versions");
        open();
        QTRY_COMPARE(rows().size(), 3);
        choose(QStringLiteral("Pack 9"));
        InstanceList* instances = launcherApplication()->instances();
        QString failure;
        // The task is handed over for good. An empty folder means that the install failed, with
        // the reason in "failure".
        const QString folder =
            CreationPageChecks::installedFolder(*instances, m_dialog->extractTask(), m_data.path(QStringLiteral("instances")), &failure);
        QVERIFY2(!folder.isEmpty(), qPrintable(failure));
        QCOMPARE(instances->rowCount(), 1);
        // The manifest's folder "mods/" and name "a.jar" end up below the game folder of the new
        // instance.
        QCOMPARE(TestSupport::readFile(folder + QStringLiteral("/.minecraft/mods/a.jar")), QByteArray("A"));
    }
};

// Written out because the tests need the launcher's own Application, which has to exist before
// launcherApplication() is used.
int main(int argc, char** argv)
{
    Application app(argc, argv);
    TestSupport::useBuiltInIconTheme();
    FtbPageTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "FtbPageTest.moc"
