// The legacy FTB page of the new-instance dialog over a loopback server that serves the public, "3rd Party"
// and private pack lists and their logos: what the first opening fetches, the description and versions of a
// chosen pack, the private codes added, remembered and removed, and the install suggestion.

#include "../mainwindow/GridTestSupport.h"
#include "ArchiveFixtures.h"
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
#include "modpacks/legacyftb/PackInstallTask.h"
#include "ui/creation/LegacyFtbPage.h"
#include "ui/dialogs/NewInstanceDialog.h"
#include "ui/framework/PageContainer.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTreeView>

using Reply = TestHttpServer::Reply;

namespace {

// Folder for the pictures the tests save. The variable is read on each call; when it is not set,
// the path is relative to the current directory.
QString reviewFolder()
{
    return QDir(qEnvironmentVariable("QUOR_BINARY_DIR")).filePath(QStringLiteral("screenshots"));
}

const QString publicPath = QStringLiteral("/FTB2/static/modpacks.xml");
const QString thirdPartyPath = QStringLiteral("/FTB2/static/thirdparty.xml");

// Three packs with different game versions, so that their order is known: Yellow, Direwolf, Broken
// Pack. Direwolf's author, description and mods hold escaped markup, which is real markup once the
// XML is read. Broken Pack names no version at all, and Yellow's old versions have an empty entry
// between two semicolons.
QByteArray publicList()
{
    return R"(<modpacks>
  <modpack name="Direwolf" author="Dire &lt;img src=x&gt;" version="1.2" oldVersions="1.0;1.1" mcVersion="1.7.10"
     dir="Direwolf" url="Direwolf.zip" description="Tech &lt;a href='file:///etc/passwd'&gt;and&lt;/a&gt; magic" mods="Buildcraft;Forestry &lt;b&gt;" logo="FTBMyPack.png"/>
  <modpack name="Broken Pack" mcVersion="1.6.4" logo="broken.png"/>
  <modpack name="Yellow" version="2" oldVersions="1;;2" mcVersion="1.12.2" logo="x.png"/>
</modpacks>)";
}

// The single name contains "third", which no public pack does, so one search term can tell the two
// tabs apart.
QByteArray thirdPartyList()
{
    return R"(<modpacks><modpack name="Third One" version="1" mcVersion="1.7.10" logo="third.png"/></modpacks>)";
}

// The names go into the XML as they are, so they must need no escaping. The second pack has the
// older game version: by version it follows the first whatever the names are, and by name it may
// come before it.
QByteArray privateList(const QByteArray& name1, const QByteArray& name2 = {})
{
    QByteArray xml = "<modpacks><modpack name=\"" + name1 + "\" version=\"1\" mcVersion=\"1.7.10\"/>";
    if (!name2.isEmpty())
        xml += "<modpack name=\"" + name2 + "\" version=\"1\" mcVersion=\"1.6.4\"/>";
    return xml + "</modpacks>";
}

// A file that can't be opened gives a marker text instead of empty content, so a comparison can
// tell a missing file from an emptied one.
QByteArray fileContent(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

}  // namespace

// One server and one network environment last for the whole run, while init gives each test, and
// each row of a data-driven test, newly prepared application data and a new dialog. The page
// fetches its lists when it is first opened and saves the private codes when the dialog is
// destroyed, so tests write the codes file before opening and read it after resetting m_dialog. A
// test that changes a shared reply or address has to put it back.
class LegacyFtbPageTest : public QObject {
    Q_OBJECT

    GridTests::AppData m_data;
    // The working directory as it was before the first test; init hands the same one to m_data
    // each time.
    QString m_work;
    TestHttpServer m_server;
    TestNetEnvironment m_environment;
    // Tests reset it themselves when they need what closing does, such as saving the codes.
    std::unique_ptr<NewInstanceDialog> m_dialog;

    // This and the finders below look the widget up anew on each call, by type or object name,
    // because the dialog is replaced between tests and once within a test. They need a dialog to
    // be there.
    LegacyFTB::Page* page() const { return m_dialog->findChild<LegacyFTB::Page*>(); }
    QTreeView* list(const char* name) const { return page()->findChild<QTreeView*>(QLatin1String(name)); }
    QTextBrowser* browser(const char* name) const { return page()->findChild<QTextBrowser*>(QLatin1String(name)); }
    QComboBox* box(const char* name) const { return page()->findChild<QComboBox*>(QLatin1String(name)); }
    QTabWidget* tabs() const { return page()->findChild<QTabWidget*>(QStringLiteral("tabWidget")); }
    // Goes through the container, as a click in the page list would, so the page gets its opening
    // step. Without an id it opens the legacy FTB page.
    void open(const QString& id = QStringLiteral("legacy_ftb")) { m_dialog->findChild<PageContainer*>()->selectPage(id); }
    // Reads the view's own model, so the names come filtered and in the order shown.
    static QStringList rows(QTreeView* view)
    {
        QStringList names;
        for (int row = 0; row < view->model()->rowCount(); ++row)
            names.append(view->model()->index(row, 0).data().toString());
        return names;
    }
    static QStringList entries(QComboBox* box)
    {
        QStringList texts;
        for (int i = 0; i < box->count(); ++i)
            texts.append(box->itemText(i));
        return texts;
    }
    // Takes the first row of that name among those shown, so a pack hidden by the search can't be
    // chosen. A missing name records a failure but returns only from this helper, not from the
    // test.
    static void choose(QTreeView* view, const QString& name)
    {
        const int row = rows(view).indexOf(name);
        QVERIFY2(row >= 0, qPrintable(name));
        view->setCurrentIndex(view->model()->index(row, 0));
    }
    // The dialog may hold several button boxes, and button() returns null for one without an OK
    // button, so the search goes on to the first box that has it.
    QPushButton* ok() const
    {
        for (auto* buttons : m_dialog->findChildren<QDialogButtonBox*>()) {
            if (QPushButton* button = buttons->button(QDialogButtonBox::Ok))
                return button;
        }
        return nullptr;
    }
    // Waits for the public and 3rd Party lists alone. Private lists come by their own requests,
    // and a test that has stored codes waits for those rows itself.
    void openAndWaitForLists()
    {
        open();
        QTRY_COMPARE(rows(list("publicPackList")).size(), 3);
        QTRY_COMPARE(rows(list("thirdPartyPackList")).size(), 1);
    }
    // Call it before the page is first opened. The dialog already exists by then, which is soon
    // enough: the codes are read on opening and not when the dialog is built.
    void remember(const QByteArray& codes) { QVERIFY(TestSupport::writeFile(m_data.path(QStringLiteral("private_packs.txt")), codes)); }

private Q_SLOTS:
    void initTestCase()
    {
        m_work = QDir::currentPath();
        QVERIFY(m_server.start());
        GameMetadataFixture::serve(m_server);
        m_server.serve(publicPath, Reply::ok(publicList()));
        m_server.serve(thirdPartyPath, Reply::ok(thirdPartyList()));
        // A private code is the name of its list file: abc leads to static/abc.xml with two packs,
        // def to one with a single pack. The code gone, used further down, has no reply here and
        // so fails.
        m_server.serve(QStringLiteral("/FTB2/static/abc.xml"), Reply::ok(privateList("Secret A", "Secret B")));
        m_server.serve(QStringLiteral("/FTB2/static/def.xml"), Reply::ok(privateList("Other D")));
        m_server.serve(QStringLiteral("/FTB2/static/FTBMyPack.png"), Reply::ok(TestSupport::solidImage(QSize(16, 16), Qt::blue)));
        // The slow reply leaves time to ask for the icon while the logo is still on its way.
        m_server.serve(QStringLiteral("/FTB2/static/x.png"), Reply::slow(TestSupport::solidImage(QSize(16, 16), Qt::red), 64, 300));
        m_environment.retryLimit = 0;
        // The base address ends in a slash; the paths of lists, logos and archives follow it.
        m_environment.addresses.legacyFtbBaseUrl = m_server.url(QStringLiteral("/FTB2/")).toString();
        m_environment.addressOverrides.insert(QStringLiteral("MetaURLOverride"), m_server.url(QStringLiteral("/meta/")).toString());
    }

    // The data must be prepared before the dialog is built on it, and the environment takes the
    // cache that belongs to this data.
    void init()
    {
        QVERIFY(m_data.prepare(m_work));
        m_environment.cache = launcherApplication()->metacache();
        m_dialog = std::make_unique<NewInstanceDialog>(QString());
        m_dialog->resize(900, 600);
        m_dialog->show();
        // Waiting for the game's version list here keeps its loading out of the tests.
        QTRY_VERIFY(launcherApplication()->metadataIndex()->get(QStringLiteral("net.minecraft"))->isLoaded());
        // Comes last, so that the hit counts in a test start at zero and leave out requests made
        // while the dialog was starting.
        m_server.clearReceived();
    }

    // A test that has already reset the dialog loses nothing here: resetting an empty pointer does
    // nothing.
    void cleanup() { m_dialog.reset(); }

    void firstOpeningFetchesOnce()
    {
        // The blank line is no code: three rows are expected, two from abc and one from def. It
        // also shows whether the file gets rewritten, since a saved list would lose it.
        remember("abc\n\ndef");
        QCOMPARE(tabs()->tabText(0), QStringLiteral("Public"));
        QCOMPARE(tabs()->tabText(1), QStringLiteral("3rd Party"));
        QCOMPARE(tabs()->tabText(2), QStringLiteral("Private"));
        openAndWaitForLists();
        QTRY_COMPARE(rows(list("privatePackList")).size(), 3);
        // Game version is the starting order, newest first: 1.12.2, 1.7.10, 1.6.4.
        QCOMPARE(rows(list("publicPackList")), (QStringList{"Yellow", "Direwolf", "Broken Pack"}));
        // The private lists arrive in any order; game version order then keeps each arrival's order.
        QStringList privateRows = rows(list("privatePackList"));
        privateRows.sort();
        QCOMPARE(privateRows, (QStringList{"Other D", "Secret A", "Secret B"}));
        // Leaves the page and comes back; the second opening must use the lists it already has.
        open(QStringLiteral("vanilla"));
        open();
        // Gives a needless second request time to reach the server before the hits are counted.
        QTest::qWait(100);
        QCOMPARE(m_server.hits(publicPath), 1);
        QCOMPARE(m_server.hits(thirdPartyPath), 1);
        QCOMPARE(m_server.hits(QStringLiteral("/FTB2/static/abc.xml")), 1);
        // Closing the dialog is the moment at which changed codes are saved, so the file is read
        // only after it.
        m_dialog.reset();
        // Nothing changed, so the file stays as the user had it.
        QCOMPARE(fileContent(m_data.path(QStringLiteral("private_packs.txt"))), QByteArray("abc\n\ndef"));
    }

    // Offline the page says so itself, with no box or retry question over the dialog, and fetches again when asked.
    void unreachableListsAreSaidOnThePage()
    {
        // Kept because the environment is shared by all tests and because trying again needs the
        // working address.
        const QString live = m_environment.addresses.legacyFtbBaseUrl;
        m_environment.addresses.legacyFtbBaseUrl = CreationPageChecks::closedAddress(QStringLiteral("/FTB2/"));
        // Must exist before the page opens, so that a box shown by the failing fetch is counted.
        CreationPageChecks::Boxes boxes;
        open();
        CatalogueNotice* notice = CreationPageChecks::shownNotice(page());
        // Put back before the first check: a failed QVERIFY leaves the test at once, and the tests
        // after it would then run against the closed address.
        m_environment.addresses.legacyFtbBaseUrl = live;
        QVERIFY(notice);
        QVERIFY2(notice->text().startsWith(QStringLiteral("FTB Legacy could not be reached.\n")), qPrintable(notice->text()));
        QCOMPARE(boxes.shown(), 0);
        QCOMPARE(m_environment.reports.size(), 0);
        QVERIFY(!TestSupport::grabToPng(m_dialog.get(), QStringLiteral("new-instance-legacy-ftb-offline"), QSize(900, 600)).isNull());

        // The same page and dialog go on from here; the retry alone has to fill both lists and
        // hide the notice.
        CreationPageChecks::tryAgain(notice);
        QTRY_COMPARE(rows(list("publicPackList")).size(), 3);
        QTRY_COMPARE(rows(list("thirdPartyPackList")).size(), 1);
        QVERIFY(notice->isHidden());
    }

    // A page that was not opened has not read the codes, so saving its empty list on closing would
    // wipe out what the user had stored.
    void pageNeverOpenedLeavesTheCodesFile()
    {
        remember("abc");
        m_dialog.reset();
        QCOMPARE(m_server.hits(publicPath), 0);
        QCOMPARE(fileContent(m_data.path(QStringLiteral("private_packs.txt"))), QByteArray("abc"));
    }

    void chosenPackIsDescribedAndSuggested()
    {
        openAndWaitForLists();
        choose(list("publicPackList"), QStringLiteral("Direwolf"));
        // The old versions come first and the current one last: "1.0;1.1" and "1.2" make three
        // entries. The first is preselected, which is why the task below carries 1.0 and not the
        // current 1.2.
        QCOMPARE(entries(box("versionSelectionBox")), (QStringList{"1.0", "1.1", "1.2"}));
        QTextBrowser* description = browser("publicPackDescription");
        // The author and the mod names are text; the description is the list's HTML.
        QVERIFY(description->toPlainText().startsWith(QStringLiteral("Pack by Dire <img src=x>\nMinecraft 1.7.10\n\nTech and magic")));
        QVERIFY(description->toPlainText().contains(QStringLiteral("Forestry <b>")));
        // The author's tag must not survive as markup, or the browser would treat it as an image
        // to load.
        QVERIFY(!description->toHtml().contains(QStringLiteral("<img")));
        // The browser must not open links by itself, or they would go past the page's own filter.
        QVERIFY(!description->openExternalLinks());

        // The caller takes over the task. The cast below only looks at it, and the unique pointer
        // stays the owner.
        std::unique_ptr<InstanceTask> task = m_dialog->extractTask();
        auto* legacy = dynamic_cast<LegacyFTB::PackInstallTask*>(task.get());
        QVERIFY(legacy);
        QCOMPARE(task->originalName(), QStringLiteral("Direwolf"));
        QCOMPARE(task->version(), QStringLiteral("1.0"));
        QCOMPARE(legacy->version(), QStringLiteral("1.0"));
        // In the pack each semicolon has become "</li><li>", ready to stand in an HTML list, and
        // the names are still unescaped. Escaping is left to the description, where "Forestry <b>"
        // shows up as text.
        QCOMPARE(legacy->pack().mods, QStringLiteral("Buildcraft</li><li>Forestry <b>"));
        QVERIFY(legacy->network());
    }

    // A description link to a file opens nothing; the browser hands links to the web-link filter.
    void descriptionLinksOpenOnlyWebPages()
    {
        QList<QUrl> opened;
        // The handlers take the place of the desktop's for these two schemes, so nothing really
        // opens. The slot is found by its name, so the text has to match recordOpened below.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "recordOpened");
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "recordOpened");
        m_opened = &opened;
        openAndWaitForLists();
        QTextBrowser* description = browser("publicPackDescription");
        // Emitting the signal stands in for a click; the link need not appear in the text.
        emit description->anchorClicked(QUrl(QStringLiteral("file:///etc/passwd")));
        emit description->anchorClicked(QUrl(QStringLiteral("https://example.invalid/")));
        // Handlers are global and m_opened points to a local list, so both are cleared before the
        // check, which may leave the test early.
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        m_opened = nullptr;
        QCOMPARE(opened, QList<QUrl>{QUrl(QStringLiteral("https://example.invalid/"))});
    }

    void versionChoiceRenewsTheSuggestion()
    {
        openAndWaitForLists();
        choose(list("publicPackList"), QStringLiteral("Direwolf"));
        // If the choice did not renew the suggestion, the task would still carry 1.0, the entry
        // preselected with the pack.
        box("versionSelectionBox")->setCurrentText(QStringLiteral("1.2"));
        std::unique_ptr<InstanceTask> task = m_dialog->extractTask();
        QVERIFY(task);
        QCOMPARE(task->originalName(), QStringLiteral("Direwolf"));
        QCOMPARE(task->version(), QStringLiteral("1.2"));
    }

    void brokenPackDisablesOk()
    {
        openAndWaitForLists();
        // A sound pack goes first, so that OK is known to be enabled and its later state can only
        // come from choosing the broken one.
        choose(list("publicPackList"), QStringLiteral("Direwolf"));
        QVERIFY(ok()->isEnabled());
        choose(list("publicPackList"), QStringLiteral("Broken Pack"));
        QCOMPARE(list("publicPackList")->currentIndex().data(Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 50));
        QVERIFY(!ok()->isEnabled());
    }

    void logoBecomesTheIconOnceLoaded_data()
    {
        QTest::addColumn<QString>("pack");
        QTest::addColumn<QString>("logoPath");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("slow");
        // The icon key is the logo's file name without its ending. "FTBMyPack" already starts with
        // FTB and stays as it is, while "x" becomes "ftb_x".
        QTest::newRow("ftb prefix kept") << "Direwolf"
                                         << "/FTB2/static/FTBMyPack.png"
                                         << "FTBMyPack" << false;
        QTest::newRow("prefixed, slow logo") << "Yellow"
                                             << "/FTB2/static/x.png"
                                             << "ftb_x" << true;
    }

    void logoBecomesTheIconOnceLoaded()
    {
        QFETCH(QString, pack);
        QFETCH(QString, logoPath);
        QFETCH(QString, key);
        QFETCH(bool, slow);
        openAndWaitForLists();
        const QString before = m_dialog->iconKey();
        choose(list("publicPackList"), pack);
        // The count rises once the request arrives, not when the reply is complete, so in the slow
        // row the logo is still being sent at this point.
        QTRY_COMPARE(m_server.hits(logoPath), 1);
        if (slow) {
            // Still arriving: no icon.
            m_dialog->importIconNow();
            QCOMPARE(m_dialog->iconKey(), before);
        }
        // The logo is stored under the last part of its address: /FTB2/static/x.png becomes x.png
        // in the logos folder.
        const QString cached = m_data.path(QStringLiteral("cache/FTBPacks/logos/") + QFileInfo(logoPath).fileName());
        QTRY_VERIFY(QFileInfo::exists(cached));
        // Only a logo the loader has taken in is offered, which may be a turn after the file is stored: the
        // pack is chosen again until it is.
        const auto chosenAgainGivesTheKey = [&] {
            // Another pack has to come in between, since setting the current index to the row it
            // already has signals no change and would renew nothing.
            choose(list("publicPackList"), QStringLiteral("Broken Pack"));
            choose(list("publicPackList"), pack);
            m_dialog->importIconNow();
            return m_dialog->iconKey() == key;
        };
        // The lambda runs again and again with events handled in between, which lets the loader
        // finish its work.
        QTRY_VERIFY(chosenAgainGivesTheKey());
    }

    void tabSwitchClearsTheChoiceAndCarriesTheSearch()
    {
        openAndWaitForLists();
        choose(list("publicPackList"), QStringLiteral("Direwolf"));
        QVERIFY(ok()->isEnabled());
        const QImage picture =
            TestSupport::grabToPng(m_dialog.get(), QStringLiteral("new-instance-legacy-ftb"), QSize(900, 600), reviewFolder());
        QVERIFY(!picture.isNull());
        // Only the list of the current tab takes the term, and no public pack has "third" in its
        // name.
        page()->findChild<QLineEdit*>(QStringLiteral("searchEdit"))->setText(QStringLiteral("third"));
        QCOMPARE(rows(list("publicPackList")), QStringList{});
        // The switch passes the text in the search box on to the newly shown list and drops the
        // old choice, so selection, OK and versions are all empty.
        tabs()->setCurrentIndex(1);
        QCOMPARE(rows(list("thirdPartyPackList")), QStringList{"Third One"});
        QVERIFY(!list("thirdPartyPackList")->currentIndex().isValid());
        QVERIFY(!ok()->isEnabled());
        QVERIFY(box("versionSelectionBox")->count() == 0);
        // Clears the term while the 3rd Party tab is current, so the public list is not told.
        page()->findChild<QLineEdit*>(QStringLiteral("searchEdit"))->setText(QString());
        // The tab left behind keeps its term.
        QCOMPARE(rows(list("publicPackList")), QStringList{});
    }

    void sortChoiceAppliesToAllLists()
    {
        remember("abc");
        openAndWaitForLists();
        QTRY_COMPARE(rows(list("privatePackList")).size(), 2);
        QCOMPARE(entries(box("sortByBox")), (QStringList{"Sort by Game Version", "Sort by Name"}));
        // By game version Secret A (1.7.10) precedes Secret B (1.6.4), and by name the result is
        // the same. These two can't show that the private list follows the choice, hence the
        // second round with other names.
        QCOMPARE(rows(list("privatePackList")), (QStringList{"Secret A", "Secret B"}));
        box("sortByBox")->setCurrentText(QStringLiteral("Sort by Name"));
        QCOMPARE(rows(list("publicPackList")), (QStringList{"Broken Pack", "Direwolf", "Yellow"}));
        QCOMPARE(rows(list("privatePackList")), (QStringList{"Secret A", "Secret B"}));
        // Zed now has the newer game version and Alpha the older, so the version order is Zed,
        // Alpha and the name order is the reverse.
        m_server.serve(QStringLiteral("/FTB2/static/abc.xml"), Reply::ok(privateList("Zed", "Alpha")));
        m_dialog.reset();
        // Called by hand for newly prepared data and a second dialog in the same test, which is
        // why the codes file has to be written again.
        init();
        remember("abc");
        openAndWaitForLists();
        QTRY_COMPARE(rows(list("privatePackList")).size(), 2);
        box("sortByBox")->setCurrentText(QStringLiteral("Sort by Name"));
        QCOMPARE(rows(list("privatePackList")), (QStringList{"Alpha", "Zed"}));
        // The server is shared, and later tests expect the usual two packs under abc.
        m_server.serve(QStringLiteral("/FTB2/static/abc.xml"), Reply::ok(privateList("Secret A", "Secret B")));
    }

    void addedCodeIsFetchedAndRemembered()
    {
        openAndWaitForLists();
        tabs()->setCurrentIndex(2);
        // Stands ready before the click, so that the question for the code finds its answer when
        // it opens. The picture is taken first, while the field is still empty.
        ModalAnswers answers({[this](QWidget* widget) {
            TestSupport::grabToPng(widget->window(), QStringLiteral("legacy-ftb-add-pack"), QSize(), reviewFolder());
            ModalAnswers::enter(QStringLiteral("abc"))(widget);
        }});
        page()->findChild<QPushButton*>(QStringLiteral("addPackBtn"))->click();
        QTRY_COMPARE(rows(list("privatePackList")).size(), 2);
        QCOMPARE(answers.answered(), 1);
        // value(0) gives an empty request if none arrived, so the comparison fails instead of
        // reading past the end.
        QCOMPARE(m_server.received(QStringLiteral("/FTB2/static/abc.xml")).value(0).method, QByteArray("GET"));
        const QImage picture =
            TestSupport::grabToPng(m_dialog.get(), QStringLiteral("legacy-ftb-private"), QSize(900, 600), reviewFolder());
        QVERIFY(!picture.isNull());
        m_dialog.reset();
        // A single code is saved without a line end.
        QCOMPARE(fileContent(m_data.path(QStringLiteral("private_packs.txt"))), QByteArray("abc"));
    }

    void failedCodeAsksToForgetIt_data()
    {
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<QByteArray>("kept");
        QTest::newRow("yes") << QMessageBox::Yes << QByteArray("abc");
        // The marker stands for the whole original file, both codes included; the test puts that
        // text in when it compares.
        QTest::newRow("no") << QMessageBox::No << QByteArray("<unchanged>");
    }

    void failedCodeAsksToForgetIt()
    {
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(QByteArray, kept);
        remember("abc\ngone");
        openAndWaitForLists();
        // The question opens without waiting, over the dialog that is itself modal.
        QTRY_VERIFY(ModalAnswers::shownBox(QStringLiteral("FTB private packs")));
        QMessageBox* box = ModalAnswers::shownBox(QStringLiteral("FTB private packs"));
        QCOMPARE(box->text(), QStringLiteral("Failed to download pack information for code gone.\nShould it be removed now?"));
        box->button(answer)->click();
        // The failed code must not hold up the other one: both packs of abc arrive whichever
        // answer is given.
        QTRY_COMPARE(rows(list("privatePackList")).size(), 2);
        m_dialog.reset();
        QCOMPARE(fileContent(m_data.path(QStringLiteral("private_packs.txt"))), kept == "<unchanged>" ? QByteArray("abc\ngone") : kept);
    }

    void removingAFilteredPackRemovesTheOneShown_data()
    {
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::newRow("yes") << QMessageBox::Yes;
        QTest::newRow("no") << QMessageBox::No;
    }

    void removingAFilteredPackRemovesTheOneShown()
    {
        QFETCH(QMessageBox::StandardButton, answer);
        remember("abc\ndef");
        openAndWaitForLists();
        QTRY_COMPARE(rows(list("privatePackList")).size(), 3);
        tabs()->setCurrentIndex(2);
        // Leaves one row, so the pack is row 0 in the view, while its row in the list behind
        // depends on which private list arrived first. The removal has to translate the row; using
        // the view's number directly could take out a pack of abc.
        page()->findChild<QLineEdit*>(QStringLiteral("searchEdit"))->setText(QStringLiteral("#def"));
        QCOMPARE(rows(list("privatePackList")), QStringList{"Other D"});
        choose(list("privatePackList"), QStringLiteral("Other D"));
        QString text;
        ModalAnswers answers({ModalAnswers::click(answer, &text)});
        page()->findChild<QPushButton*>(QStringLiteral("removePackBtn"))->click();
        QTRY_COMPARE(answers.answered(), 1);
        QCOMPARE(text, QStringLiteral("Are you sure you want to remove pack Other D?"));
        page()->findChild<QLineEdit*>(QStringLiteral("searchEdit"))->setText(QString());
        m_dialog.reset();
        const QByteArray file = fileContent(m_data.path(QStringLiteral("private_packs.txt")));
        // The pack was the only one under def, so its code leaves the file with it. Answering no
        // keeps both codes.
        QCOMPARE(file, answer == QMessageBox::Yes ? QByteArray("abc") : QByteArray("abc\ndef"));
    }

    void chosenPackBecomesAnInstance()
    {
        QTemporaryDir archives;
        const QString archive = archives.filePath(QStringLiteral("pack.zip"));
        ArchiveFixtures::write(
            archive, {ArchiveFixtures::makeFile("minecraft/pack.json",
                                                R"({"libraries": [{"name": "net.minecraftforge:forge:1.7.10-10.13.4.1614-1.7.10"}]})"),
                      ArchiveFixtures::makeFile("minecraft/config/a.cfg", "a")});
        // In the archive's address the dots of a version turn into underscores, 1.0 into 1_0. All
        // three versions are served, so the test does not depend on which one is preselected.
        for (const char* version : {"1_0", "1_1", "1_2"})
            m_server.serve(QStringLiteral("/FTB2/modpacks/Direwolf/%1/Direwolf.zip").arg(QLatin1String(version)),
                           Reply::ok(TestSupport::readFile(archive)));
        // Keeps the download of game files out of the creation; the test is about the pack's own
        // content.
        launcherApplication()->settings()->set(QStringLiteral("DownloadGameFilesDuringInstanceCreation"), false);
        openAndWaitForLists();
        choose(list("publicPackList"), QStringLiteral("Direwolf"));
        InstanceList* instances = launcherApplication()->instances();
        QString failure;
        // The extracted task is handed over and run; an empty folder name means that it failed,
        // with the reason in failure.
        const QString folder =
            CreationPageChecks::installedFolder(*instances, m_dialog->extractTask(), m_data.path(QStringLiteral("instances")), &failure);
        QVERIFY2(!folder.isEmpty(), qPrintable(failure));
        QCOMPARE(instances->rowCount(), 1);
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/minecraft/config/a.cfg")));
    }

public Q_SLOTS:
    // A public slot, because Qt Test runs the private slots as tests. It records nothing while no
    // test has set a list.
    void recordOpened(const QUrl& url)
    {
        if (m_opened)
            m_opened->append(url);
    }

private:
    // Points to a local list of the link test while that runs and is null otherwise.
    QList<QUrl>* m_opened = nullptr;
};

// The tests reach settings, cache and instances through the launcher's own application object, so
// it is created here in place of the plain one from QTEST_MAIN. It comes before the test object
// and, as a local declared earlier, outlives it.
int main(int argc, char** argv)
{
    Application app(argc, argv);
    TestSupport::useBuiltInIconTheme();
    LegacyFtbPageTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "LegacyFtbPageTest.moc"
