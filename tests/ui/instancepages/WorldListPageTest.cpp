/*
 * Drives the worlds page of an instance through its own actions and checks what the user would
 * see, along with the saves folder on disk, the clipboard and the started launch. Before each test
 * the saves folder is rebuilt with the same five worlds, so a test may rename, add or delete
 * worlds freely. A test shows a page, waits until the list has read its worlds, selects rows by
 * folder name and triggers actions, with answers for blocking dialogs set up beforehand. The
 * instance and the application settings are shared by the tests, so what a test changes there is
 * put back after it.
 */
#include "ui/instancepages/WorldListPage.h"

#include "ArchiveFixtures.h"
#include "FileFixtures.h"
#include "ModalAnswers.h"
#include "PageTestSupport.h"
#include "Screenshot.h"
#include "TestSupport.h"
#include "WorldFixtures.h"
#include "app/Application.h"
#include "components/PackProfile.h"
#include "instances/MinecraftInstance.h"
#include "instances/MinecraftTarget.h"
#include "launch/LaunchController.h"
#include "settings/SettingsObject.h"
#include "ui/framework/GuiUtil.h"
#include "ui/framework/PageContainer.h"
#include "ui/framework/PageDialog.h"
#include "ui/framework/WideBar.h"
#include "ui/instancepages/DataPackPage.h"
#include "worlds/World.h"
#include "worlds/WorldList.h"
#include "worlds/nbt/nbt_tags.h"

#include <QAction>
#include <QClipboard>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QTreeView>

namespace {

// Where the pictures for reviewers go.
QString reviewFolder()
{
    // Without the variable the path is relative to the current folder, because an empty QDir path
    // means just that.
    return QDir(qEnvironmentVariable("QUOR_BINARY_DIR")).filePath(QStringLiteral("screenshots"));
}

QByteArray levelDatWithSeed(const QString& name, qint64 seed)
{
    // The seed is a 64-bit tag and keeps its sign, which the test with -42 depends on. Game type 1
    // is creative.
    return WorldFixtures::levelDat(nbt::tag_compound{
        {"Data",
         nbt::tag_compound{{"LevelName", name.toStdString()}, {"RandomSeed", nbt::tag_long(seed)}, {"GameType", nbt::tag_int(1)}}}});
}

QStringList texts(const QList<QAction*>& actions)
{
    // Separators are kept as "|", so one list comparison covers the order of the entries and their
    // grouping.
    QStringList names;
    for (const QAction* action : actions)
        names.append(action->isSeparator() ? QStringLiteral("|") : action->text());
    return names;
}

}  // namespace

// Qt Test runs the private slots in the order they are declared, and the last one depends on that.
// The helpers above the slots are not run as tests.
class WorldListPageTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_data;
    // Lies outside the instance, so the linked world really leads out of the saves folder. It is
    // not emptied between tests; the shared level file is just written again.
    QTemporaryDir m_elsewhere;
    // Null until initTestCase has found it, and not owned here. If that lookup fails, Qt Test runs
    // none of the test functions.
    MinecraftInstance* m_instance = nullptr;

    // Asked from the list instead of being put together here, so the tests write exactly where the
    // page reads.
    QString saves() const { return m_instance->worldList()->dir().absolutePath(); }
    QString world(const QString& folder) const { return saves() + QLatin1Char('/') + folder; }

    // The saves folder of these worlds: four real ones (one with its icon), one with a negative seed and
    // one linked from elsewhere.
    void writeWorlds()
    {
        // Needed for more than tidiness: QFile::copy and QFile::link fail when the target already
        // exists. Qt removes the link to the shared world as a link and does not go into the
        // folder behind it.
        QDir(saves()).removeRecursively();
        QVERIFY(TestSupport::writeFile(world("Old/level.dat"), WorldFixtures::realNbt("level.1.13-spongenbt.dat")));
        QVERIFY(TestSupport::writeFile(world("Rush/level.dat"), WorldFixtures::realNbt("level.1.21.10-shulker-rush.dat")));
        QVERIFY(QFile::copy(TestSupport::fixturePath("real/nbt/world-icon.shulker-rush.png"), world("Rush/icon.png")));
        QVERIFY(TestSupport::writeFile(world("Pastry/level.dat"), WorldFixtures::realNbt("level.26.2-pastry-panic.dat")));
        // Filler bytes, not a real region; they make this folder far larger than its level file
        // alone.
        QVERIFY(TestSupport::writeFile(world("Pastry/region/r.0.0.mca"), QByteArray(300000, 'r')));
        QVERIFY(TestSupport::writeFile(world("Negative/level.dat"), levelDatWithSeed("Negative", -42)));
        QVERIFY(TestSupport::writeFile(m_elsewhere.filePath("Shared/level.dat"), WorldFixtures::levelDatNamed("Shared World")));
        QVERIFY(QFile::link(m_elsewhere.filePath("Shared"), world("Shared")));
    }

    // Left as the instance window leaves a page: closed first.
    struct Closing {
        // unique_ptr does not call this for a null page. As it runs on scope exit, a test that
        // returns early from a failed check still closes its page before deleting it.
        void operator()(WorldListPage* page) const
        {
            page->closed();
            delete page;
        }
    };
    using Page = std::unique_ptr<WorldListPage, Closing>;

    // Without an argument the page shows the shared instance. The caller owns the page, and
    // resetting the pointer closes it at once.
    Page shownPage(MinecraftInstance* instance = nullptr)
    {
        instance = instance ? instance : m_instance;
        Page page(new WorldListPage(instance, instance->worldList()));
        page->resize(900, 560);
        page->show();
        page->opened();
        // QTRY_VERIFY contains a plain return, which would not compile in a function that returns
        // a page, so it sits in a lambda below. After a timeout the test is marked as failed, but
        // the page is still handed back. The row count is tested first because last() must not be
        // called on an empty list.
        WorldList* list = instance->worldList();
        // Every row read.
        [&] { QTRY_VERIFY(list->rowCount() > 0 && list->allWorlds().last().metadataRead()); }();
        return page;
    }

    // Child widgets and actions are found by object name, so renaming one in the page makes these
    // lookups return null.
    static QTreeView* view(WorldListPage& page) { return page.findChild<QTreeView*>("worldTreeView"); }
    static QAction* action(WorldListPage& page, const char* name) { return page.findChild<QAction*>(name); }
    // The menu hangs on its action, so tests can trigger its entries without popping it up.
    static QMenu* toolsMenu(WorldListPage& page) { return action(page, "actionWorldTools")->menu(); }

    // Selects the rows whose folder names are given.
    void select(WorldListPage& page, const QStringList& folders)
    {
        // Ranges are collected first and applied together. Names that match no row are ignored, so
        // a list without a match clears the selection.
        QItemSelection rows;
        QAbstractItemModel* model = view(page)->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            const QString folder = QFileInfo(model->index(row, 0).data(WorldList::FolderPathRole).toString()).fileName();
            // selectedRows() reports a row only when all its columns are selected, so the range
            // runs over columns 0 to 3.
            if (folders.contains(folder))
                rows.select(model->index(row, 0), model->index(row, 3));
        }
        // One call replaces the old selection, so the page does not pass through states with only
        // some of the rows selected.
        view(page)->selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect);
    }

    // Disabled actions are left out of the result, so comparing it with a full list checks both
    // what is on and what is off.
    QStringList enabled(WorldListPage& page)
    {
        QStringList names;
        // The result keeps this order, not that of the toolbar, and the expected lists in the
        // tests have to follow it.
        for (const char* name : {"actionAdd", "actionJoin", "actionRename", "actionCopy", "actionRemove", "actionData_Packs",
                                 "actionWorldTools", "actionReset_Icon", "actionCopy_Seed", "actionRefresh", "actionView_Folder"})
            if (action(page, name)->isEnabled())
                names.append(name);
        return names;
    }

    // An instance whose game offers joining a world at launch.
    MinecraftInstance* quickPlayInstance()
    {
        // Failures are returned as null, since the QVERIFY macros cannot be used in a function
        // with a return value. The caller checks the pointer.
        const QString folder = m_data.filePath("instances/Quick");
        // The trait is what sets this game apart: the shared instance has no such component and
        // offers no join. The description lies in the instance's own patches folder, so the
        // offline reload below can find it without the network.
        const QByteArray component = R"({"formatVersion": 1, "uid": "net.minecraft", "name": "Minecraft", "version": "1.20.1",
            "type": "release", "mainClass": "Game", "+traits": ["feature:is_quick_play_singleplayer"]})";
        const QByteArray pack = R"({"formatVersion": 1, "components": [{"uid": "net.minecraft", "version": "1.20.1", "important": true}]})";
        if (!TestSupport::writeFile(folder + "/instance.cfg", "InstanceType=OneSix\nname=Quick\n") ||
            !TestSupport::writeFile(folder + "/patches/net.minecraft.json", component) ||
            !TestSupport::writeFile(folder + "/tvs-pack.json", pack))
            return nullptr;
        // The folder was written after the application had started, so the list is loaded again
        // before the instance is looked up.
        launcherApplication()->instances()->loadList();
        MinecraftInstance* instance = PageTests::instance("Quick");
        if (!instance || !instance->getPackProfile()->reload(Net::Mode::Offline))
            return nullptr;
        return instance;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Set before the application starts, so times shown on the page do not depend on the zone
        // of the machine.
        qputenv("TZ", "UTC");
        TestSupport::useBuiltInIconTheme();
        QVERIFY(PageTests::startApplication(m_data, {{"Alpha", "InstanceType=OneSix\nname=Alpha\n"}}));
        m_instance = PageTests::instance("Alpha");
        QVERIFY(m_instance);
    }

    // Runs before each test function and also before each data row, so both seed rows get fresh
    // worlds. A failed check in writeWorlds returns only from that helper, but Qt Test then skips
    // the test function.
    void init() { writeWorlds(); }

    // Runs after failed tests too. The running flag and the tools setting belong to shared
    // objects, and a leftover value would change which questions and menu entries the next test
    // meets.
    void cleanup()
    {
        m_instance->setRunning(false);
        launcherApplication()->settings()->set("WorldTools", "{}");
    }

    // Goes from no selection to one world and then two, and uses the pair for an action that is
    // declined and one that is carried out.
    void actionsFollowTheSelection()
    {
        auto page = shownPage();
        QCOMPARE(page->id(), "worlds");
        QCOMPARE(page->displayName(), "Worlds");
        QCOMPARE(page->helpPage(), "Worlds");
        QCOMPARE(view(*page)->model()->rowCount(), 5);
        // With nothing selected, only the actions that need no world are left.
        QCOMPARE(enabled(*page), (QStringList{"actionAdd", "actionRefresh", "actionView_Folder"}));

        select(*page, {"Rush"});
        QCOMPARE(enabled(*page),
                 (QStringList{"actionAdd", "actionRename", "actionCopy", "actionRemove", "actionData_Packs", "actionWorldTools",
                              "actionReset_Icon", "actionCopy_Seed", "actionRefresh", "actionView_Folder"}));
        // This world has no icon.png, which is all that turns the action off here.
        select(*page, {"Old"});
        QVERIFY(!action(*page, "actionReset_Icon")->isEnabled());
        // Actions for a single world drop out. Reset Icon is on again because one icon among the
        // selected worlds is enough.
        select(*page, {"Old", "Rush"});
        QCOMPARE(enabled(*page), (QStringList{"actionAdd", "actionRemove", "actionReset_Icon", "actionRefresh", "actionView_Folder"}));

        QString question;
        // The answers must exist before the trigger, as the trigger does not return until the
        // question is closed.
        ModalAnswers answers({ModalAnswers::click(QMessageBox::No, &question)});
        action(*page, "actionRemove")->trigger();
        QCOMPARE(question, "You are about to delete 2 world(s).\nThese worlds may be gone forever (A LONG TIME).\n\nAre you sure?");
        QCOMPARE(view(*page)->model()->rowCount(), 5);

        // Works on the pair that survived the declined deletion. Once the icon file is gone no
        // selected world has one, so the action turns off although the selection did not change.
        action(*page, "actionReset_Icon")->trigger();
        QVERIFY(!QFileInfo::exists(world("Rush/icon.png")));
        QVERIFY(!action(*page, "actionReset_Icon")->isEnabled());
    }

    void copySeedPutsTheDecimalSeedOnTheClipboard_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("seed");
        // 4294967295 is 2^32 - 1. A seed squeezed into a signed 32-bit number would come out as
        // -1.
        QTest::newRow("the real 1.13 file") << "Old"
                                            << "4294967295";
        // Read as unsigned, this seed would come out as 18446744073709551574.
        QTest::newRow("negative") << "Negative"
                                  << "-42";
    }
    void copySeedPutsTheDecimalSeedOnTheClipboard()
    {
        QFETCH(QString, folder);
        QFETCH(QString, seed);
        auto page = shownPage();
        select(*page, {folder});
        // The seed comes with the level data, read off the GUI thread after the row appears.
        QTRY_VERIFY(static_cast<const World*>(
                        view(*page)->selectionModel()->selectedRows().value(0).data(WorldList::WorldPointerRole).value<void*>())
                        ->metadataRead());
        action(*page, "actionCopy_Seed")->trigger();
        // The clipboard keeps its text from one data row to the next, but the two seeds differ, so
        // a stale copy cannot pass.
        QCOMPARE(QGuiApplication::clipboard()->text(), seed);
    }

    void theToolsMenuFollowsTheSetting()
    {
        SettingsObject* settings = launcherApplication()->settings();
        // The entry without a name gets no menu item. Names are sorted by character code, so the
        // capital B stands before the small a.
        settings->set("WorldTools", R"({"B":"x","a":"y","":"z"})");
        auto page = shownPage();
        QCOMPARE(texts(toolsMenu(*page)->actions()), (QStringList{"B", "a"}));
        // Changed while the page is open: the menu has to follow without the page being shown
        // again. With no tools left, a disabled placeholder takes their place.
        settings->set("WorldTools", "{}");
        QCOMPARE(texts(toolsMenu(*page)->actions()), (QStringList{"No Tools Added", "|", "Open Settings"}));
        QVERIFY(!toolsMenu(*page)->actions().first()->isEnabled());

        QString opened;
        // Runs while the settings dialog blocks the trigger below. The page id is copied out
        // before the dialog is rejected, which lets the trigger return.
        ModalAnswers answers({[&](QWidget* dialog) {
            opened = dialog->findChild<PageContainer*>()->selectedPage()->id();
            qobject_cast<QDialog*>(dialog)->reject();
        }});
        toolsMenu(*page)->actions().last()->trigger();
        QCOMPARE(opened, "external-tools");
    }

    void aToolRunsInTheWorldFolderWithItsPathAsOneArgument()
    {
        // The space and the quotes in the folder name would split or break the command if the path
        // were pasted into it as text.
        QVERIFY(TestSupport::writeFile(world("My \"World\"/level.dat"), WorldFixtures::levelDatNamed("My World")));
        // After JSON unescaping, sh takes x as $0 and the world path as $1. It writes its working
        // folder with a line break, then the argument without one. The second tool's command is
        // only blanks.
        launcherApplication()->settings()->set(
            "WorldTools", R"({"Probe":"sh -c 'pwd > \"$1/out\"; printf %s \"$1\" >> \"$1/out\"' x ${WORLD_PATH}","Empty":"  "})");
        auto page = shownPage();
        select(*page, {"My \"World\""});
        // Tools are sorted by name, so "Empty" is entry 0 and "Probe" is entry 1.
        toolsMenu(*page)->actions().at(1)->trigger();
        const QString out = world("My \"World\"/out");
        // The tool is a process of its own and writes in two steps, so the file is polled until
        // both paths are in it.
        QTRY_COMPARE(TestSupport::readFile(out), (world("My \"World\"") + "\n" + world("My \"World\"")).toUtf8());

        QString title;
        QString text;
        // The title is read before the click, which closes the box.
        ModalAnswers answers({[&](QWidget* box) {
            title = box->windowTitle();
            ModalAnswers::click(QMessageBox::Ok, &text)(box);
        }});
        toolsMenu(*page)->actions().at(0)->trigger();
        QCOMPARE(title, "Invalid command");
        QCOMPARE(text, "The tool command is empty.");
    }

    void changesWhileTheGameRunsAreQuestioned()
    {
        // The tool must have a real command, so that the question about the running game is what
        // stops it.
        launcherApplication()->settings()->set("WorldTools", R"({"Tool":"true"})");
        auto page = shownPage();
        select(*page, {"Old"});
        m_instance->setRunning(true);
        QStringList titles;
        // Records the title of each question in turn and answers No, so one list shows both which
        // questions came and in what order.
        auto declined = [&](QWidget* box) {
            titles.append(box->windowTitle());
            ModalAnswers::click(QMessageBox::No)(box);
        };
        {
            // One answer for each of the five triggers; an action that asked twice would use up
            // the answer of the next.
            ModalAnswers answers({declined, declined, declined, declined, declined});
            action(*page, "actionRename")->trigger();
            action(*page, "actionCopy")->trigger();
            action(*page, "actionData_Packs")->trigger();
            toolsMenu(*page)->actions().first()->trigger();
            // Delete asks its own question only.
            action(*page, "actionRemove")->trigger();
        }
        QCOMPARE(titles, (QStringList{"Rename World", "Copy World", "Manage Data Packs", "Tool", "Confirm Deletion"}));
        // The linked world counts as a folder here. Still five means that the declined rename,
        // copy and deletion left the folders alone.
        QCOMPARE(QDir(saves()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 5);
    }

    // One world goes through all three steps: Negative becomes Positive, Positive is copied to
    // Twin, and Twin is deleted, with the row count going from 5 to 6 and back.
    void renameCopyAndDelete()
    {
        auto page = shownPage();
        select(*page, {"Negative"});
        {
            ModalAnswers answers({ModalAnswers::enter("Positive")});
            action(*page, "actionRename")->trigger();
        }
        // Renaming changes the folder as well as the level name stored in the file, so both are
        // checked, and the list must show the new path before the world can be selected again.
        QTRY_VERIFY(QFileInfo::exists(world("Positive/level.dat")));
        QTRY_VERIFY(
            !view(*page)->model()->match(view(*page)->model()->index(0, 0), WorldList::FolderPathRole, world("Positive")).isEmpty());
        const auto root = WorldFixtures::readLevelDat(TestSupport::readFile(world("Positive/level.dat")));
        QCOMPARE(QString::fromStdString(std::string(root->at("Data").at("LevelName"))), "Positive");

        QTRY_COMPARE(view(*page)->model()->rowCount(), 5);
        select(*page, {"Positive"});
        {
            ModalAnswers answers({ModalAnswers::enter("Twin")});
            action(*page, "actionCopy")->trigger();
        }
        // Checked without waiting: the copy is complete when the trigger returns. Only the row
        // count may lag behind.
        QVERIFY(QFileInfo::exists(world("Twin/level.dat")));
        QTRY_COMPARE(view(*page)->model()->rowCount(), 6);
        // While the page is open its list watches the saves folder, and a copy has to leave it
        // that way.
        QVERIFY(m_instance->worldList()->isWatching());

        select(*page, {"Twin"});
        {
            ModalAnswers answers({ModalAnswers::click(QMessageBox::Yes)});
            // Takes the key instead of the action, so the shortcut is tested too. One Yes is
            // enough, as the game is not running.
            QTest::keyClick(view(*page), Qt::Key_Delete);
        }
        QVERIFY(!QFileInfo::exists(world("Twin")));
        QTRY_COMPARE(view(*page)->model()->rowCount(), 5);

        // An empty name changes nothing; unreadable level data is never rewritten.
        QVERIFY(TestSupport::writeFile(world("Broken/level.dat"), "not level data"));
        m_instance->worldList()->update();
        [&] { QTRY_VERIFY(m_instance->worldList()->allWorlds().first().metadataRead()); }();
        // The folder must still be called Broken after the first round, or the second could not
        // select it.
        for (const QString& name : {QString(), QStringLiteral("Fixed")}) {
            select(*page, {"Broken"});
            ModalAnswers answers({ModalAnswers::enter(name)});
            action(*page, "actionRename")->trigger();
            QCOMPARE(TestSupport::readFile(world("Broken/level.dat")), QByteArray("not level data"));
        }
    }

    // Opens the dialog twice: first at its default size, then at the size it was closed with.
    void dataPacksOpenInADialogOfTheirOwn()
    {
        SettingsObject* settings = launcherApplication()->settings();
        // Cleared so that no size saved earlier hides the default one.
        settings->set("DataPackDownloadGeometry", "");
        auto page = shownPage();
        select(*page, {"Rush"});
        // The title names the level, read off the GUI thread after the row appears.
        QTRY_COMPARE(view(*page)->selectionModel()->selectedRows().value(0).data(WorldList::LevelNameRole).toString(), "Shulker Rush II");
        // The folder is missing at first, so its presence after the trigger shows that opening the
        // dialog creates it.
        QVERIFY(!QFileInfo::exists(world("Rush/datapacks")));
        action(*page, "actionData_Packs")->trigger();
        // The trigger returns while the dialog is open, so no prepared answers are needed.
        // QPointer turns null when the dialog deletes itself after closing, which is polled for
        // below.
        QPointer<QDialog> dialog = page->findChild<QDialog*>();
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(dialog->windowTitle(), "Data packs for Shulker Rush II");
        QCOMPARE(dialog->windowModality(), Qt::WindowModal);
        QCOMPARE(dialog->size(), QSize(450, 420));
        auto* packs = dialog->findChild<DataPackPage*>();
        QVERIFY(packs && packs->isVisible());
        QVERIFY(QFileInfo(world("Rush/datapacks")).isDir());
        QVERIFY(!dialog->findChild<QListView*>()->isVisible());
        TestSupport::grabToPng(dialog, "world-datapacks-dialog", QSize(700, 450), reviewFolder());
        // Differs from the default of 450 by 420, so the second opening can tell a restored size
        // from a fresh one.
        dialog->resize(700, 450);
        dialog->close();
        QTRY_VERIFY(!dialog);
        const QString geometry = settings->get("DataPackDownloadGeometry").toString();
        QVERIFY(!geometry.isEmpty());

        action(*page, "actionData_Packs")->trigger();
        // The first dialog is known to be gone by now, so this finds the new one.
        dialog = page->findChild<QDialog*>();
        QVERIFY(dialog);
        QCOMPARE(dialog->size(), QSize(700, 450));
        dialog->close();
    }

    void addInstallsEveryChosenArchive()
    {
        // The two archives differ in layout: one keeps its world in a folder A, the other at the
        // top level. Both end up in folders named after the level, "From A" and "From B".
        QTemporaryDir downloads;
        ArchiveFixtures::write(downloads.filePath("a.zip"),
                               {ArchiveFixtures::makeFile("A/level.dat", WorldFixtures::levelDatNamed("From A"))});
        ArchiveFixtures::write(downloads.filePath("b.zip"),
                               {ArchiveFixtures::makeFile("level.dat", WorldFixtures::levelDatNamed("From B"))});
        auto page = shownPage();
        GuiUtil::FileChooserRequest asked;
        // Stands in for the file chooser, keeps the request for the checks below and answers with
        // both archives.
        GuiUtil::setFileChooserHook([&](const GuiUtil::FileChooserRequest& request) {
            asked = request;
            return GuiUtil::FileChooserAnswer{{downloads.filePath("a.zip"), downloads.filePath("b.zip")}, {}};
        });
        action(*page, "actionAdd")->trigger();
        // Removed before the first check, because a failed check returns at once and would leave
        // behind a hook that refers to dead locals.
        GuiUtil::setFileChooserHook({});
        QCOMPARE(asked.caption, "Select a Minecraft world zip");
        QCOMPARE(asked.filter, "Minecraft World Zip File (*.zip)");
        QCOMPARE(asked.mode, GuiUtil::FileChooserRequest::Mode::Files);
        QVERIFY(QFileInfo::exists(world("From A/level.dat")) && QFileInfo::exists(world("From B/level.dat")));
        QVERIFY(m_instance->worldList()->isWatching());
        // Five prepared worlds and the two installed ones.
        QTRY_COMPARE(view(*page)->model()->rowCount(), 7);
        // Closes the page through its deleter, which is what ends the watching.
        page.reset();
        QVERIFY(!m_instance->worldList()->isWatching());
    }

    void screenshotWithTheToolsMenu()
    {
        launcherApplication()->settings()->set("WorldTools", R"({"Amulet":"amulet ${WORLD_PATH}","MCA Selector":"mcaselector"})");
        auto page = shownPage();
        select(*page, {"Rush"});
        QImage picture = TestSupport::grabToPng(page.get(), "worlds-page", QSize(900, 560));
        QMenu* menu = toolsMenu(*page);
        // popup() returns at once, unlike exec(), so the test can go on and take the picture.
        menu->popup(page->mapToGlobal(QPoint(560, 250)));
        QTRY_VERIFY(menu->isVisible());
        {
            // The menu is a window of its own and so missing from the picture of the page. It is
            // painted in at its place, and the scope ends the painter before the picture is saved.
            QPainter painter(&picture);
            painter.drawPixmap(page->mapFromGlobal(menu->pos()), menu->grab());
        }
        menu->hide();
        picture.save(QCoreApplication::applicationDirPath() + "/screenshots/worlds-page.png");
        // QImage::save does not create missing folders.
        QDir().mkpath(reviewFolder());
        picture.save(reviewFolder() + "/worlds-page.png");
    }

    // Last: the launch it starts leaves the application as a real launch does.
    void joinNeedsQuickPlay()
    {
        auto page = shownPage();
        // Created without a parent, so the pointer has to own it. The list below has no Join
        // entry, as this game cannot join a world at launch.
        std::unique_ptr<QMenu> menu(page->findChild<WideBar*>("toolBar")->createContextMenu(nullptr, "Context menu"));
        QCOMPARE(texts(menu->actions()), (QStringList{"Add", "|", "Rename", "Copy", "Delete", "Data Packs", "Tools", "Reset Icon", "|",
                                                      "Copy Seed", "|", "Refresh", "View Folder"}));
        select(*page, {"Old"});
        QVERIFY(!action(*page, "actionJoin")->isEnabled());
        // A double click must not get round the disabled action, so no launch may exist
        // afterwards.
        const QRect cell = view(*page)->visualRect(view(*page)->model()->index(0, 0));
        QTest::mouseDClick(view(*page)->viewport(), Qt::LeftButton, {}, cell.center());
        QVERIFY(!m_instance->launchController());

        MinecraftInstance* quick = quickPlayInstance();
        QVERIFY(quick);
        // Folder and level name differ on purpose: the launch has to be given the folder name.
        QVERIFY(TestSupport::writeFile(QDir(quick->worldList()->dir().absolutePath()).filePath("My World/level.dat"),
                                       WorldFixtures::levelDatNamed("Shown Name")));
        auto joining = shownPage(quick);
        menu.reset(joining->findChild<WideBar*>("toolBar")->createContextMenu(nullptr, "Context menu"));
        QCOMPARE(texts(menu->actions()).mid(0, 3), (QStringList{"Add", "|", "Join"}));
        select(*joining, {"My World"});
        QVERIFY(action(*joining, "actionJoin")->isEnabled());
        action(*joining, "actionJoin")->trigger();
        LaunchController* controller = quick->launchController();
        QVERIFY(controller);
        QVERIFY(controller->targetToJoin());
        QCOMPARE(controller->targetToJoin()->world, "My World");
        QCOMPARE(int(controller->launchMode()), 0);
        // Whatever the launch asks without an account is declined, and it ends.
        ModalAnswers declined({});
        declined.alwaysReject("QDialog");
        // The launch may already have dropped its controller, so that is asked first and the old
        // pointer is used only while one is still there.
        QTRY_VERIFY_WITH_TIMEOUT(!quick->launchController() || controller->isFinished(), 20000);
    }
};

// Written out because the tests need the launcher's own Application object, which has to exist
// before the test object uses it.
int main(int argc, char** argv)
{
    Application app(argc, argv);
    WorldListPageTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "WorldListPageTest.moc"
