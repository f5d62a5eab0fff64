// The ATLauncher page of the new-instance dialog over a loopback server that serves an ATLauncher pack
// index: which packs are listed, the sort orders and the search, the versions of a chosen pack, the task it
// suggests with the pack's logo, and that task's honest failure when the dialog's choice is run.

#include "../mainwindow/GridTestSupport.h"
#include "CreationPageChecks.h"
#include "GameMetadataFixture.h"
#include "ImageFixtures.h"
#include "ModalAnswers.h"
#include "Screenshot.h"
#include "TaskFixtures.h"
#include "TestHttpServer.h"
#include "TestNetEnvironment.h"
#include "instances/BaseInstance.h"
#include "instances/InstanceList.h"
#include "meta/Index.h"
#include "modpacks/atlauncher/PackInstallTask.h"
#include "ui/creation/AtlPage.h"
#include "ui/dialogs/NewInstanceDialog.h"
#include "ui/framework/PageContainer.h"

#include <QComboBox>
#include <QCryptographicHash>
#include <QDialogButtonBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTreeView>

#include <numeric>

using Reply = TestHttpServer::Reply;

namespace {

// Where the pictures for reviewers go.
QString reviewFolder()
{
    // If the variable is not set, the folder is relative to the current directory.
    return QDir(qEnvironmentVariable("QUOR_BINARY_DIR")).filePath(QStringLiteral("screenshots"));
}

// Lies below the /atl/ root that initTestCase() sets as the download server; the two have to
// change together.
const QString indexPath = QStringLiteral("/atl/launcher/json/packsnew.json");

// Builds a public pack with two versions for the same game version, 3.0 before 2.0. The position
// is the rank for the popularity order and is independent of the id.
QJsonObject pack(int id, int position, const QString& name, const QString& minecraft, const QJsonObject& extra = {})
{
    QJsonObject entry{{"id", id},
                      {"position", position},
                      {"name", name},
                      {"type", "public"},
                      {"versions", QJsonArray{QJsonObject{{"version", "3.0"}, {"minecraft", minecraft}},
                                              QJsonObject{{"version", "2.0"}, {"minecraft", minecraft}}}}};
    // Inserting an existing key replaces its value, so an extra "type" or "versions" overrides the
    // default above, while "description" is simply added.
    for (auto key = extra.begin(); key != extra.end(); ++key)
        entry.insert(key.key(), key.value());
    return entry;
}

QByteArray index(const QJsonArray& packs)
{
    return QJsonDocument(packs).toJson();
}

// Five listed packs and three that are not: a private one, a system one and one without versions.
QByteArray mixedIndex()
{
    // Blue Sky checks how strict the filter is: "Private" with a capital letter and the string
    // "yes" for system do not hide it, whereas "private" and a boolean true hide packs 3 and 4. By
    // position the listed packs are Blue Sky 1, Sky Block 5, Pack 10 6, Pack 9 7 and Best Pack 2!
    // 8.
    return index({pack(1, 5, "Sky Block", "1.12.2", {{"description", "Islands\nin the <b>sky</b>"}}),
                  pack(2, 1, "Blue Sky", "1.16.5", {{"type", "Private"}, {"system", "yes"}}),
                  pack(3, 2, "Hidden", "1.16.5", {{"type", "private"}}), pack(4, 3, "System", "1.16.5", {{"system", true}}),
                  pack(5, 4, "Empty", "1.16.5", {{"versions", QJsonArray{}}}), pack(42, 6, "Pack 10", "1.20.1"),
                  pack(52, 7, "Pack 9", "1.7.10"), pack(8, 8, "Best Pack 2!", "1.18.2")});
}

}  // namespace

// Each test gets a new dialog on fresh application data, while the server and the environment are
// shared by the whole run. A test that changes a served path or an address therefore affects those
// after it unless the change is undone or init() sets it again.
class AtlPageTest : public QObject {
    Q_OBJECT

    GridTests::AppData m_data;
    QString m_work;
    TestHttpServer m_server;
    TestNetEnvironment m_environment;
    std::unique_ptr<NewInstanceDialog> m_dialog;

    // Looked up on each call, since the page belongs to the dialog, which init() replaces.
    AtlPage* page() const { return m_dialog->findChild<AtlPage*>(); }
    QTreeView* view() const { return page()->findChild<QTreeView*>(QStringLiteral("packView")); }
    QComboBox* box(const char* name) const { return page()->findChild<QComboBox*>(QLatin1String(name)); }
    // Reads the texts in the order of the box, so comparisons check the order along with the
    // content.
    static QStringList entries(QComboBox* box)
    {
        QStringList texts;
        for (int i = 0; i < box->count(); ++i)
            texts.append(box->itemText(i));
        return texts;
    }
    // Reads the names through the view's own model, so they come in the order and selection that
    // the sorting and the search leave.
    QStringList rows() const
    {
        QStringList names;
        for (int row = 0; row < view()->model()->rowCount(); ++row)
            names.append(view()->model()->index(row, 0).data().toString());
        return names;
    }
    // Selecting the ATLauncher page is what makes it fetch the pack index, so a test must serve a
    // changed index or set a changed address before this call.
    void open(const QString& id = QStringLiteral("atl")) { m_dialog->findChild<PageContainer*>()->selectPage(id); }
    // Works on the rows currently shown, so the list must be loaded first. A missing name records
    // a failure, but the macro returns from this helper and not from the calling test.
    void choose(const QString& name)
    {
        const int row = rows().indexOf(name);
        QVERIFY2(row >= 0, qPrintable(name));
        view()->setCurrentIndex(view()->model()->index(row, 0));
    }
    void filter(const QString& text) { page()->findChild<QLineEdit*>(QStringLiteral("searchEdit"))->setText(text); }

private Q_SLOTS:
    void initTestCase()
    {
        m_work = QDir::currentPath();
        QVERIFY(m_server.start());
        GameMetadataFixture::serve(m_server);
        // The file name is derived from the pack name: "Best Pack 2!" becomes "bestpack2", in
        // lower case and without spaces and punctuation.
        m_server.serve(QStringLiteral("/atl/launcher/images/bestpack2.png"), Reply::ok(TestSupport::solidImage(QSize(16, 16), Qt::blue)));
        m_environment.addresses.atlDownloadServerUrl = m_server.url(QStringLiteral("/atl/")).toString();
        m_environment.addresses.atlApiBaseUrl = m_server.url(QStringLiteral("/atlapi/")).toString();
        m_environment.addressOverrides.insert(QStringLiteral("MetaURLOverride"), m_server.url(QStringLiteral("/meta/")).toString());
    }

    void init()
    {
        QVERIFY(m_data.prepare(m_work));
        m_environment.cache = launcherApplication()->metacache();
        // Served again for each test because some of them replace the index with one of their own.
        m_server.serve(indexPath, Reply::ok(mixedIndex()));
        m_dialog = std::make_unique<NewInstanceDialog>(QString());
        m_dialog->resize(900, 600);
        m_dialog->show();
        // The dialog loads the Minecraft versions on its own after it opens. Waiting for that
        // before clearing the requests keeps this traffic out of the counts that the tests make.
        QTRY_VERIFY(launcherApplication()->metadataIndex()->get(QStringLiteral("net.minecraft"))->isLoaded());
        m_server.clearReceived();
    }

    // The dialog has to go before the next init() prepares new application data under it.
    void cleanup() { m_dialog.reset(); }

    void indexIsReadOnceAndListsPublicPacksWithVersions()
    {
        open();
        QTRY_COMPARE(rows(), (QStringList{"Blue Sky", "Sky Block", "Pack 10", "Pack 9", "Best Pack 2!"}));
        QCOMPARE(m_server.hits(indexPath), 1);
        // Leaving the page and coming back must not read the index a second time. The short wait
        // that follows gives an unwanted request the chance to arrive before the count is
        // repeated.
        open(QStringLiteral("vanilla"));
        open();
        QTest::qWait(100);
        QCOMPARE(m_server.hits(indexPath), 1);
        QVERIFY(page()->findChild<QLabel*>(QStringLiteral("label_2"))->font().italic());
        QVERIFY(page()
                    ->findChild<QLabel*>(QStringLiteral("label_2"))
                    ->text()
                    .startsWith(QStringLiteral("Warning: This is still a work in progress.")));
    }

    void versionWithoutGameVersionListsNothing()
    {
        // The one version lacks its "minecraft" entry, and that is enough to refuse the whole
        // index: the list stays empty and the page shows its notice.
        m_server.serve(indexPath,
                       Reply::ok(R"([{"id": 1, "position": 1, "name": "A", "type": "public", "versions": [{"version": "1"}]}])"));
        // Registered before the page is opened, as the warning is logged while the answer is read.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^Error while reading pack manifest from ATLauncher:.*minecraft")));
        open();
        // The page says that the index could not be read.
        CatalogueNotice* notice = CreationPageChecks::shownNotice(page());
        QVERIFY(notice);
        QCOMPARE(notice->text(), QStringLiteral("The packs of ATLauncher could not be loaded.\nIts answer could not be read."));
        QCOMPARE(m_server.hits(indexPath), 1);
        QCOMPARE(rows(), QStringList{});
    }

    // Offline the page says so itself, with no box or retry question over the dialog, and tries again when asked.
    void unreachablePlatformIsSaidOnThePage()
    {
        // Kept so that the address can be put back. init() does not reset it, so a closed address
        // left behind would break the tests that follow.
        const QString live = m_environment.addresses.atlDownloadServerUrl;
        m_environment.addresses.atlDownloadServerUrl = CreationPageChecks::closedAddress(QStringLiteral("/atl/"));
        // Created before the page opens, so that a box appearing during the failed load is
        // counted.
        CreationPageChecks::Boxes boxes;
        open();
        CatalogueNotice* notice = CreationPageChecks::shownNotice(page());
        // Restored ahead of the checks, because a failing check leaves the function at once.
        m_environment.addresses.atlDownloadServerUrl = live;
        QVERIFY(notice);
        QVERIFY2(notice->text().startsWith(QStringLiteral("ATLauncher could not be reached.\n")), qPrintable(notice->text()));
        QCOMPARE(boxes.shown(), 0);
        QCOMPARE(m_environment.reports.size(), 0);
        QVERIFY(!TestSupport::grabToPng(m_dialog.get(), QStringLiteral("new-instance-atlauncher-offline"), QSize(900, 600)).isNull());

        // With the address working again, the retry fills the list and hides the notice. The
        // failed attempt went to the closed address, so the server has seen one request.
        CreationPageChecks::tryAgain(notice);
        QTRY_COMPARE(rows().size(), 5);
        QVERIFY(notice->isHidden());
        QCOMPARE(m_server.hits(indexPath), 1);
    }

    void sortOrders_data()
    {
        QTest::addColumn<QString>("sorting");
        QTest::addColumn<QStringList>("order");
        // The expected orders can be worked out from mixedIndex(). Popularity follows the
        // position. The natural name order puts Pack 9 before Pack 10, which a plain text
        // comparison would reverse. Game versions run from newest to oldest by number: 1.20.1,
        // 1.18.2, 1.16.5, 1.12.2, 1.7.10, with 1.7.10 last although as text it is greater than
        // 1.12.2.
        QTest::newRow("popularity") << "Sort by Popularity" << QStringList{"Blue Sky", "Sky Block", "Pack 10", "Pack 9", "Best Pack 2!"};
        QTest::newRow("name, natural") << "Sort by Name" << QStringList{"Best Pack 2!", "Blue Sky", "Pack 9", "Pack 10", "Sky Block"};
        QTest::newRow("game version") << "Sort by Game Version"
                                      << QStringList{"Pack 10", "Best Pack 2!", "Blue Sky", "Sky Block", "Pack 9"};
    }

    void sortOrders()
    {
        QFETCH(QString, sorting);
        QFETCH(QStringList, order);
        open();
        QTRY_COMPARE(rows().size(), 5);
        QCOMPARE(entries(box("sortByBox")), (QStringList{"Sort by Game Version", "Sort by Name", "Sort by Popularity"}));
        // Popularity is the order at the start even though it is the last entry in the box. The
        // row for it therefore changes nothing, and checks the initial order.
        QCOMPARE(box("sortByBox")->currentText(), QStringLiteral("Sort by Popularity"));
        box("sortByBox")->setCurrentText(sorting);
        // Compared without waiting: sorting works on packs already loaded and takes effect at
        // once.
        QCOMPARE(rows(), order);
    }

    // Two hundred equal names are used because a handful could keep their order by luck even under
    // a sort that is not stable.
    void packsOfOneNameKeepTheIndexOrder()
    {
        QJsonArray packs;
        // As 37 and 200 have no common factor, each position from 0 to 199 occurs once, but
        // scattered: the first packs get 0, 37, 74, 111, 148, 185 and then 22. The popularity
        // order thus differs from the index order, and a sort by name that kept the previous order
        // of equal rows would be noticed.
        for (int i = 0; i < 200; ++i)
            packs.append(pack(i + 1, (i * 37) % 200, "Same", "1.20.1"));
        m_server.serve(indexPath, Reply::ok(index(packs)));
        open();
        QTRY_COMPARE(rows().size(), 200);
        box("sortByBox")->setCurrentText(QStringLiteral("Sort by Name"));
        QList<int> ids;
        for (int row = 0; row < 200; ++row)
            ids.append(view()->model()->index(row, 0).data(Qt::UserRole).value<ATLauncher::IndexedPack>().id);
        // The ids were given out in index order, so the numbers 1 to 200 in sequence mean that the
        // index order was kept.
        QList<int> expected(200);
        std::iota(expected.begin(), expected.end(), 1);
        QCOMPARE(ids, expected);
    }

    void search_data()
    {
        QTest::addColumn<QString>("term");
        QTest::addColumn<QStringList>("shown");
        // A leading "#" searches by id: "#42" finds Pack 10, whose name does not contain 42. The
        // sign alone matches nothing instead of listing everything. Other terms are looked for
        // anywhere in the name without regard to case, so "sky" finds both Blue Sky and Sky Block.
        QTest::newRow("an id") << "#42" << QStringList{"Pack 10"};
        QTest::newRow("another id") << "#52" << QStringList{"Pack 9"};
        QTest::newRow("no id") << "#" << QStringList{};
        QTest::newRow("name contains") << "sky" << QStringList{"Blue Sky", "Sky Block"};
    }

    void search()
    {
        QFETCH(QString, term);
        QFETCH(QStringList, shown);
        open();
        QTRY_COMPARE(rows().size(), 5);
        filter(term);
        // The order stays the one by popularity; the search just removes rows.
        QCOMPARE(rows(), shown);
    }

    void chosenPackIsSuggestedWithItsFirstVersion()
    {
        open();
        QTRY_COMPARE(rows().size(), 5);
        choose(QStringLiteral("Sky Block"));
        // The versions keep the order of the index, and the first is chosen without any action by
        // the user.
        QCOMPARE(entries(box("versionSelectionBox")), (QStringList{"3.0", "2.0"}));
        QCOMPARE(box("versionSelectionBox")->currentText(), QStringLiteral("3.0"));
        // The index's descriptions are text.
        QCOMPARE(page()->findChild<QTextBrowser*>(QStringLiteral("packDescription"))->toPlainText(),
                 QStringLiteral("Islands\nin the <b>sky</b>"));
        const QImage picture =
            TestSupport::grabToPng(m_dialog.get(), QStringLiteral("new-instance-atlauncher"), QSize(900, 600), reviewFolder());
        QVERIFY(!picture.isNull());

        // The dialog hands the suggested task over to the caller, who owns it from here on. The
        // cast shows that it is the ATLauncher install and not some other kind of creation task.
        std::unique_ptr<InstanceTask> task = m_dialog->extractTask();
        auto* atl = dynamic_cast<ATLauncher::PackInstallTask*>(task.get());
        QVERIFY(atl);
        QCOMPARE(task->originalName(), QStringLiteral("Sky Block"));
        QCOMPARE(task->version(), QStringLiteral("3.0"));
        QCOMPARE(atl->packName(), QStringLiteral("Sky Block"));
        QCOMPARE(atl->versionName(), QStringLiteral("3.0"));
        QCOMPARE(atl->installMode(), ATLauncher::InstallMode::Install);
        // The install puts its questions, such as the choice of optional mods, through this
        // object, so the page has to supply it with the task.
        QVERIFY(atl->userInteractionSupport());
    }

    void logoIsFetchedAndBecomesTheIcon()
    {
        open();
        QTRY_COMPARE(rows().size(), 5);
        choose(QStringLiteral("Best Pack 2!"));
        QTRY_COMPARE(m_server.hits(QStringLiteral("/atl/launcher/images/bestpack2.png")), 1);
        // The downloaded logo is stored under the same shortened name, and the icon key expected
        // below is that name with the prefix "atl_".
        QTRY_VERIFY(QFileInfo::exists(m_data.path(QStringLiteral("cache/ATLauncherPacks/logos/bestpack2.png"))));
        // Changes the version after the logo has been stored, so the icon must also be right for
        // the renewed choice. The polling below repeats importIconNow() before each look at the
        // key.
        box("versionSelectionBox")->setCurrentText(QStringLiteral("2.0"));
        // The logo reaches the suggestion once the loader has taken the stored file in, which may be a turn later.
        QTRY_VERIFY((m_dialog->importIconNow(), m_dialog->iconKey() == QStringLiteral("atl_bestpack2")));
    }

    void chosenPackFetchesItsManifestAndAFailureLeavesNoInstance()
    {
        open();
        QTRY_COMPARE(rows().size(), 5);
        // The manifest path drops the space but keeps the capital letter, giving "Pack9", unlike
        // the lower-case names of the logos.
        choose(QStringLiteral("Pack 9"));
        InstanceList* instances = launcherApplication()->instances();
        auto staging = instances->wrapInstanceTask(m_dialog->extractTask());
        // A true result from runToEnd() means that the task finished, not that it succeeded;
        // success is checked separately.
        QVERIFY(TestSupport::runToEnd(*staging));
        QVERIFY(!staging->wasSuccessful());
        // The test server has no manifest for the chosen version: the install asks for it and fails.
        QVERIFY2(staging->failReason().contains(QLatin1String("/packs/Pack9/versions/3.0/Configs.json")),
                 qPrintable(staging->failReason()));
        // A failed install has to leave neither files in the instances folder nor an entry in the
        // list.
        QCOMPARE(TestSupport::leftInstanceFiles(m_data.path(QStringLiteral("instances"))), QStringList{});
        QCOMPARE(instances->rowCount(), 0);
    }
    // A file the platform serves only through its web page is found by the blocked-files dialog in the
    // downloads folder, which accepts by itself; without it, Cancel stops the install.
    void aBlockedFileIsTakenFromTheDownloadsFolder_data()
    {
        QTest::addColumn<bool>("supplied");
        QTest::newRow("in the downloads folder") << true;
        QTest::newRow("missing, cancelled") << false;
    }
    void aBlockedFileIsTakenFromTheDownloadsFolder()
    {
        QFETCH(bool, supplied);
        const QString downloads = m_data.path(QStringLiteral("Downloads"));
        QVERIFY(QDir().mkpath(downloads));
        // Set before the install starts, so that the blocked-files dialog looks in the folder of
        // this test and not in the user's real one.
        launcherApplication()->settings()->set(QStringLiteral("DownloadsDir"), downloads);
        if (supplied)
            QVERIFY(TestSupport::writeFile(QDir(downloads).filePath(QStringLiteral("b.jar")), "B"));
        // The "browser" download type marks a file the installer cannot fetch itself. Name and MD5
        // describe the one-byte file "B" written above, and have to be changed together with it.
        const QJsonObject blocked{{"name", "B"},
                                  {"version", "1"},
                                  {"url", "https://example.org/b"},
                                  {"file", "b.jar"},
                                  {"md5", QString::fromLatin1(QCryptographicHash::hash("B", QCryptographicHash::Md5).toHex())},
                                  {"download", "browser"},
                                  {"type", "mods"},
                                  {"client", true}};
        // The install also needs the metadata of the game version, which must be the one the
        // manifest below names.
        GameMetadataFixture::serveGameVersion(m_server, QStringLiteral("/meta/"), QStringLiteral("1.20.1"),
                                              QStringLiteral("2023-06-12T13:25:51+00:00"));
        // The manifest goes with noConfigs because the test serves no configuration archive for
        // this pack.
        m_server.serve(
            QStringLiteral("/atl/packs/Pack10/versions/3.0/Configs.json"),
            Reply::ok(
                QJsonDocument(QJsonObject{{"version", "3.0"}, {"minecraft", "1.20.1"}, {"noConfigs", true}, {"mods", QJsonArray{blocked}}})
                    .toJson()));
        open();
        QTRY_COMPARE(rows().size(), 5);
        choose(QStringLiteral("Pack 10"));
        InstanceList* instances = launcherApplication()->instances();
        auto staging = instances->wrapInstanceTask(m_dialog->extractTask());
        QStringList titles;
        // With the file there, nobody answers: the dialog must accept by itself.
        std::optional<ModalAnswers> answers;
        // Set up only for the row without the file. In the other row a dialog that failed to
        // accept by itself would have nobody to close it.
        if (!supplied)
            answers.emplace(QList<ModalAnswers::Handler>{[&titles](QWidget* dialog) {
                titles.append(dialog->windowTitle());
                dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
            }});
        QVERIFY(TestSupport::runToEnd(*staging));
        if (!supplied) {
            QCOMPARE(titles, QStringList{"Blocked mods found"});
            // Cancelling leaves the file unresolved, and the install then stops at the download
            // type it cannot handle. The reason names that type and not the cancelling.
            QCOMPARE(staging->failReason(), QStringLiteral("Unknown download type: browser"));
            QCOMPARE(instances->rowCount(), 0);
            return;
        }
        QVERIFY2(staging->wasSuccessful(), qPrintable(staging->failReason()));
        QCOMPARE(instances->rowCount(), 1);
        BaseInstance* instance = instances->getInstanceByManagedName(QStringLiteral("Pack 10"));
        QVERIFY(instance);
        const QString game = QDir(instance->instanceRoot()).filePath(QStringLiteral("minecraft"));
        QCOMPARE(TestSupport::readFile(QDir(game).filePath(QStringLiteral("mods/b.jar"))), QByteArray("B"));
        // The file is copied into the instance and not moved, so it must still be in the downloads
        // folder.
        QVERIFY(QFileInfo::exists(QDir(downloads).filePath(QStringLiteral("b.jar"))));
    }
};

// The launcher's Application has to exist before the tests ask launcherApplication() for its
// services, and it outlives the test object declared after it.
int main(int argc, char** argv)
{
    Application app(argc, argv);
    TestSupport::useBuiltInIconTheme();
    AtlPageTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "AtlPageTest.moc"
