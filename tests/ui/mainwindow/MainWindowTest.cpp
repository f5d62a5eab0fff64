// The main window over a data directory of the test's own, outside the system temp folder: its form, the
// selection and the instance actions, accounts, play time, news, keys, closing and the start-up check.

#include "../../app/TinyGameLaunches.h"
#include "ArchiveFixtures.h"
#include "FakeGame.h"
#include "GameMetadataFixture.h"
#include "GridTestSupport.h"
#include "ModalAnswers.h"
#include "PlatformsAtLoopback.h"
#include "Screenshot.h"
#include "ScriptedQuestions.h"
#include "TestHttpServer.h"
#include "TestNetEnvironment.h"
#include "UrlSpy.h"
#include "accounts/AccountList.h"
#include "components/Component.h"
#include "components/PackProfile.h"
#include "filesystem/FileOps.h"
#include "filesystem/platform/DesktopEntry.h"
#include "instances/MinecraftInstance.h"
#include "launch/LaunchController.h"
#include "launch/LaunchTask.h"
#include "net/HttpMetaCache.h"
#include "resources/ModFolderModel.h"
#include "tasks/Task.h"
#include "themes/ThemeManager.h"
#include "ui/dialogs/ImportResourceDialog.h"
#include "ui/framework/BasePage.h"
#include "ui/framework/EditableLabel.h"
#include "ui/framework/PageContainer.h"
#include "ui/framework/WideBar.h"
#include "ui/mainwindow/InstanceView.h"
#include "ui/mainwindow/InstanceWindow.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/ViewLogWindow.h"
#include "worlds/WorldList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QMimeData>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

namespace {

using Reply = TestHttpServer::Reply;

// Wraps the entries in a small Atom feed. They are pasted in as they are, so callers pass finished
// XML.
QByteArray feed(const QByteArray& entries)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<feed xmlns=\"http://www.w3.org/2005/Atom\">\n<title>Quor news</title>\n" +
           entries + "</feed>\n";
}

// Entries differ in their title alone, which is what the news line shows. The title is not escaped
// and must hold no markup characters.
QByteArray entry(const QByteArray& title)
{
    return "<entry><title>" + title + "</title><content>Text</content><id>https://quorlauncher.org/news</id></entry>\n";
}

// A task that runs until it is told to end.
class PendingTask : public Task {
public:
    // The task has to be marked abortable, because abort() is the way the test ends it.
    PendingTask() : Task(true) { setAbortable(true); }

protected:
    // Returns without reporting success or failure, so a started task stays running.
    void executeTask() override {}
};

// Refuses to store its pages, as a page with an invalid entry does.
class RefusingInstanceWindow : public InstanceWindow {
public:
    using InstanceWindow::InstanceWindow;
    bool saveAll() override { return false; }
};

// Turns a menu into a list that can be compared whole, with "|" for a separator. The ampersands of
// the mnemonics stay in the texts.
QStringList texts(const QList<QAction*>& actions)
{
    QStringList result;
    for (const QAction* action : actions)
        result.append(action->isSeparator() ? QStringLiteral("|") : action->text());
    return result;
}

}  // namespace

// Each test gets a data folder of its own from init(), opens windows through openWindow() and
// leaves closing them to cleanup(). The handlers in ModalAnswers have to be in place before the
// step that opens a dialog. The news server, the URL spy and the platform server are shared by the
// whole run, so a test that opens links clears the spy's list when it is done.
class MainWindowTest : public QObject {
    Q_OBJECT

    GridTests::AppData m_data;
    // The directory the run started in, handed to prepare() before each test. Paths such as
    // quorlauncher.cfg are read relative to the current directory.
    QString m_work;
    TestHttpServer m_feed;
    UrlSpy m_urls{{QStringLiteral("file"), QStringLiteral("http"), QStringLiteral("https")}};
    // A closed window deletes itself a little later. The guarded pointer then turns null, so
    // cleanup() does not delete it twice.
    QList<QPointer<MainWindow>> m_windows;
    // The new-instance dialog's catalogues ask their platforms as soon as they are made. One server for the
    // whole run: a request of a closed dialog may still be under way when a test ends.
    PlatformsAtLoopback m_platforms;

    Application* app() const { return launcherApplication(); }
    InstanceList* list() const { return m_data.list(); }
    SettingsObject* settings() const { return m_data.settings(); }

    // The window is remembered for cleanup(). Its fixed size matters to tests that use fixed
    // points in the grid, such as (400, 600) for empty space.
    MainWindow* openWindow(const Config& build = BuildConfig)
    {
        auto* window = new MainWindow(build, nullptr);
        m_windows.append(window);
        window->resize(1000, 700);
        window->show();
        return window;
    }

    // Looks the action up by its object name. An unknown name gives null, and callers use the
    // result at once, so a renamed action stops its tests.
    static QAction* action(MainWindow* window, const char* name) { return window->findChild<QAction*>(QLatin1String(name)); }
    template <typename T>
    static T* child(MainWindow* window, const char* name)
    {
        return window->findChild<T*>(QLatin1String(name));
    }
    // The label keeps its text in a text edit of its own, so the shown name is read from there.
    static QString nameLabelText(MainWindow* window)
    {
        return child<EditableLabel>(window, "nameLabel")->findChild<QTextEdit*>()->toPlainText();
    }
    static QString playTime(MainWindow* window) { return child<QLabel>(window, "statusCenter")->text(); }

    // Null for an unknown id, which the tests also use to see whether an instance is gone.
    MinecraftInstance* instance(const QString& id) const { return qobject_cast<MinecraftInstance*>(list()->getInstanceById(id)); }
    // Without a name the instance is named after its id, so tests can compare a shown name with an
    // id. The config bytes carry further settings lines, such as the play time.
    bool addInstance(const QString& id, const QString& name = QString(), const QString& group = QString(), const QByteArray& config = {})
    {
        return m_data.addInstance(id, name.isEmpty() ? id : name, group, config);
    }
    // Takes the id as the folder's name below instances/, so after a rename that moves the folder
    // the new id has to be passed.
    QString instancePath(const QString& id) const { return m_data.path(QStringLiteral("instances/") + id); }

    // The instance plays the tiny game, which waits until it is killed.
    bool runGame(MinecraftInstance* game)
    {
        // Both are static: the jar is built once for the whole run, and its folder lasts until the
        // program ends, because later launches use it too.
        static QTemporaryDir gameDir;
        static const QString jar = FakeGame::buildJar(gameDir.path());
        TinyGameLaunches::prepare(app());
        // The order counts. The game's files come first, then the mode file that makes it wait,
        // and the launch last, as the game has to find both. The first step that fails ends the
        // chain.
        if (!FakeGame::makeGame(game->instanceRoot(), QDir::current().absoluteFilePath(QStringLiteral("libraries")), jar) ||
            !TestSupport::writeFile(QDir(game->gameRoot()).filePath(QStringLiteral("fakegame-mode")), "hold") ||
            !TinyGameLaunches::launch(app(), game))
            return false;
        // A launch task exists before its process does. The process id shows that the game really
        // runs, which may take up to 60 seconds.
        return QTest::qWaitFor([game] { return game->getLaunchTask() && game->getLaunchTask()->pid() > 0; }, 60000);
    }
    void stopGame(MinecraftInstance* game)
    {
        ScriptedQuestions killAnswer;  // "Kill Minecraft?": its default, Yes
        // The kill asks a question, so the scripted answer above must live until this helper ends.
        // The wait then covers the time the process needs to go away.
        app()->kill(game);
        QTRY_VERIFY_WITH_TIMEOUT(!game->isRunning(), 30000);
    }

    // The window shows the confirmation of deleting the selected instance; the handlers answer it and what follows.
    void deleteSelected(MainWindow* window, QList<ModalAnswers::Handler> answers)
    {
        // The question blocks trigger() until it is answered, so the handlers are installed first.
        // Comparing the counts afterwards catches a question that did not come.
        ModalAnswers modal(answers);
        action(window, "actionDeleteInstance")->trigger();
        QCOMPARE(modal.answered(), answers.size());
    }

    // The grid's menu as a right click at the viewport point opens it.
    static QMenu* contextMenuAt(MainWindow* window, const QPoint& point)
    {
        QWidget* viewport = child<InstanceView>(window, "instanceView")->viewport();
        // The event is sent directly and the menu opens without blocking, so it can be looked up
        // by name right after. The result is null when no menu opened.
        QContextMenuEvent event(QContextMenuEvent::Mouse, point, viewport->mapToGlobal(point));
        QApplication::sendEvent(viewport, &event);
        return child<QMenu>(window, "instanceContextMenu");
    }
    static QPoint groupHeader(MainWindow* window, const QString& group)
    {
        auto* view = child<InstanceView>(window, "instanceView");
        // The header's position is computed with the layout, so the layout is brought up to date
        // before it is read. The point lies 3 pixels below the header's top; an unknown group
        // gives a null point.
        view->updateGeometries();
        const VisualGroup* header = view->category(group);
        return header ? QPoint(60, header->verticalPosition() + 3) : QPoint();
    }
    // Compares the full text with its mnemonic, for example "&Rename group". Null means that the
    // menu has no such entry.
    static QAction* menuEntry(QMenu* menu, const QString& text)
    {
        for (QAction* action : menu->actions()) {
            if (action->text() == text)
                return action;
        }
        return nullptr;
    }
    // Chooses the entry of the group's menu, as a right click on its header and a click on the entry do.
    static void chooseGroupEntry(MainWindow* window, const QString& group, const QString& text)
    {
        QMenu* menu = contextMenuAt(window, groupHeader(window, group));
        QVERIFY(menu);
        QAction* entry = menuEntry(menu, text);
        QVERIFY(entry);
        // Triggering an entry from code does not close the menu as a click would, so it is closed
        // by hand. It is deleted a little later, and the wait keeps the next lookup by name from
        // finding the old one.
        entry->trigger();
        menu->close();
        QTRY_VERIFY(!child<QMenu>(window, "instanceContextMenu"));
    }

    // Answers a message box with the button and notes "<title>: <text>", marked when it is not plain text.
    static ModalAnswers::Handler noteBox(QStringList& seen, QMessageBox::StandardButton button = QMessageBox::Ok)
    {
        // The handler keeps a reference to the list, so the list has to outlive it. A widget that
        // is no message box is left unanswered.
        return [&seen, button](QWidget* widget) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (!box)
                return;
            // The mark makes an exact comparison fail when a box would render its text as markup,
            // without a separate check in each test.
            seen.append(box->windowTitle() + QStringLiteral(": ") + box->text() +
                        (box->textFormat() == Qt::PlainText ? QString() : QStringLiteral(" (not plain)")));
            box->button(button)->click();
        };
    }
    // Notes the page the new-instance dialog opened on with what it shows there (the import's source or the
    // catalogue's search) and rejects it.
    static ModalAnswers::Handler noteImport(QStringList& seen)
    {
        // A dialog without a selected page is noted as "(no page)", and a page without the field
        // leaves the part after the colon empty. A link to a Modrinth pack gives "modrinth:
        // #fabulously-optimized".
        return [&seen](QWidget* widget) {
            auto* pages = widget->findChild<PageContainer*>();
            BasePage* shown = pages ? pages->selectedPage() : nullptr;
            // BasePage is no QWidget, so reaching the widget side of the page takes a dynamic_cast
            // across the two bases.
            auto* page = dynamic_cast<QWidget*>(shown);
            auto* field = page ? page->findChild<QLineEdit*>(shown->id() == QLatin1String("import") ? QStringLiteral("modpackEdit")
                                                                                                    : QStringLiteral("searchEdit"))
                               : nullptr;
            seen.append((shown ? shown->id() : QStringLiteral("(no page)")) + QStringLiteral(": ") + (field ? field->text() : QString()));
            qobject_cast<QDialog*>(widget)->reject();
        };
    }
    // Notes the instances the resource import dialog offers and accepts its choice.
    static ModalAnswers::Handler noteChoice(QStringList& seen)
    {
        return [&seen](QWidget* widget) {
            auto* dialog = qobject_cast<ImportResourceDialog*>(widget);
            if (!dialog)
                return;
            // The rows come from the model of the dialog's own view, so what is noted is what the
            // user could pick. Two offers A and B give "choose: A,B".
            const QAbstractItemModel* model = dialog->findChild<QListView*>(QStringLiteral("instanceView"))->model();
            QStringList ids;
            for (int row = 0; row < model->rowCount(); ++row)
                ids.append(model->index(row, 0).data(InstanceList::InstanceIDRole).toString());
            seen.append(QStringLiteral("choose: ") + ids.join(QLatin1Char(',')));
            // Accepting without a click takes whatever the dialog has selected by itself.
            dialog->accept();
        };
    }
    QString writeArchive(const QString& name, const QList<ArchiveFixtures::Entry>& entries)
    {
        const QString path = m_data.path(QStringLiteral("Downloads/") + name);
        // A fresh data folder has no Downloads folder, so it is made before the archive is
        // written.
        QDir().mkpath(QFileInfo(path).path());
        ArchiveFixtures::write(path, entries);
        return path;
    }
    // The metadata of a small Fabric mod. Packed as fabric.mod.json, it makes an archive count as
    // a mod.
    static QByteArray modJar() { return R"({"schemaVersion": 1, "id": "example", "version": "1.0", "name": "Example"})"; }
    QString cachePath(const QString& relative) const
    {
        // The path is made absolute, so it can be compared with the paths that dialogs show.
        return QDir(launcherApplication()->metacache()->getBasePath(QStringLiteral("general"))).absoluteFilePath(relative);
    }
    // Runs the links and waits for the answers to every dialog they show.
    void dispatch(MainWindow* window, const QList<QUrl>& urls, QList<ModalAnswers::Handler> answers)
    {
        // The handlers come first, as a link may open its dialog before processURLs() returns.
        // Others appear once a download has ended, which the retried comparison waits for.
        ModalAnswers modal(answers);
        window->processURLs(urls);
        QTRY_COMPARE(modal.answered(), answers.size());
        // Nothing more shows up.
        QTest::qWait(50);
        QCOMPARE(modal.answered(), answers.size());
        QVERIFY(!QApplication::activeModalWidget());
    }

    MinecraftAccountPtr addAccount(const QString& name)
    {
        // An offline account needs no sign-in, so nothing is asked of a server.
        MinecraftAccountPtr account = MinecraftAccount::createOffline(name);
        app()->accounts()->addAccount(account);
        return account;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Taken before the first prepare(), while the current directory is still the one the run
        // started in.
        m_work = QDir::currentPath();
        // A tracked window stays open, so a game that ends does not end the program and its event loops.
        app()->showLogWindow()->hide();
        // The server must be listening before url() is asked for addresses, which init() does for
        // each test.
        QVERIFY(m_feed.start());
        // The feed has two entries, so a test can tell that the first one is shown. The failing
        // and the slow feed are picked by tests that set their address before opening a window.
        m_feed.serve(QStringLiteral("/feed.xml"), Reply::ok(feed(entry("Quor 12 is out") + entry("Older news"))));
        m_feed.serve(QStringLiteral("/broken.xml"), Reply::withStatus(500));
        m_feed.serve(QStringLiteral("/slow.xml"), Reply::slow(feed(entry("Slow news")), 64, 20));
    }

    void init()
    {
        // Comes first, since the paths and settings below belong to the data folder it makes.
        QVERIFY(m_data.prepare(m_work));
        // Each data folder has its own trash, so a test that breaks it leaves the others theirs.
        qputenv("XDG_DATA_HOME", m_data.path(QStringLiteral("share")).toUtf8());
        // A window starts loading its news when it is made, so the address has to be set before a
        // test opens one.
        app()->setNewsFeedUrl(m_feed.url(QStringLiteral("/feed.xml")).toString());
        settings()->set(QStringLiteral("DownloadGameFilesDuringInstanceCreation"), false);
        // Metadata a new instance asks for comes from the loopback server, which has none.
        settings()->set(QStringLiteral("MetaURLOverride"), m_feed.url(QStringLiteral("/meta/")).toString());
        // Again, as a test that set an environment of its own ended with none.
        QVERIFY(m_platforms.isListening());
        Net::Environment::setCurrent(&m_platforms);
    }

    void cleanup()
    {
        // The next test's services replace the network, which must have no download left running.
        for (MainWindow* window : m_windows) {
            // A null entry is a window that the test has closed or deleted itself. The others must
            // have left the loading text, whether the feed arrived or failed.
            if (window)
                QTRY_VERIFY(child<QToolButton>(window, "newsButton")->text() != QStringLiteral("Loading news..."));
        }
        qDeleteAll(m_windows);
        m_windows.clear();
        // The new-instance dialog's pages load the game's versions from a server that has none.
        QVERIFY(GridTests::waitForGameVersionLoads());
    }

    // Form

    void formHasTheTextsAndShortcutsOfItsActions()
    {
        MainWindow* window = openWindow();
        // The ampersands are part of the texts and mark the mnemonic letters.
        QCOMPARE(action(window, "actionAbout")->text(), QStringLiteral("&About Quor Launcher"));
        QCOMPARE(action(window, "actionAbout")->toolTip(), QStringLiteral("View information about Quor Launcher."));
        QCOMPARE(action(window, "actionKillInstance")->shortcut(), QKeySequence(QStringLiteral("Ctrl+K")));
        QCOMPARE(action(window, "actionExportInstanceZip")->text(), QStringLiteral("Quor Launcher (zip)"));
        QCOMPARE(texts(window->menuBar()->actions()), (QStringList{"&File", "&Edit", "&View", "F&olders", "&Accounts", "&Help"}));

        QMenu* helpButtonMenu = action(window, "actionHelpButton")->menu();
        // The help button offers the Help menu's entries without the update check, which stays in
        // the menu bar's Help menu.
        QVERIFY(!helpButtonMenu->actions().contains(action(window, "actionCheckUpdate")));
        QVERIFY(helpButtonMenu->actions().contains(action(window, "actionAbout")));
        QVERIFY(child<QMenu>(window, "helpMenu")->actions().contains(action(window, "actionCheckUpdate")));
        QCOMPARE(child<QToolButton>(window, "changeIconButton")->toolTip(), QStringLiteral("Change the selected instance's icon."));
    }

    void communityLinkWithoutAddressIsHidden()
    {
        // The build settings are copied, so clearing one address does not reach the windows of
        // other tests.
        Config build = BuildConfig;
        build.discordUrl.clear();
        MainWindow* window = openWindow(build);
        QVERIFY(!action(window, "actionDISCORD")->isVisible());
        QVERIFY(action(window, "actionMATRIX")->isVisible());

        action(window, "actionMATRIX")->trigger();
        action(window, "actionViewLogsFolder")->trigger();
        // The spy takes the place of a browser and a file manager and records in order: the
        // community page first, then the logs folder as a file URL.
        QCOMPARE(m_urls.opened.size(), 2);
        QCOMPARE(m_urls.opened.at(0), QUrl(BuildConfig.matrixUrl));
        QVERIFY(m_urls.opened.at(1).toLocalFile().endsWith(QStringLiteral("/logs")));
        QVERIFY(QFileInfo(m_data.path(QStringLiteral("logs"))).isDir());
        // The list lasts from test to test, so what was opened here is taken out again.
        m_urls.opened.clear();
    }

    void horizontalInstanceToolBarShowsRenameAndIconBeforeLaunch()
    {
        MainWindow* window = openWindow();
        auto* bar = child<WideBar>(window, "instanceToolBar");
        // Adding a tool bar that the window already has moves it to the new area.
        window->addToolBar(Qt::TopToolBarArea, bar);
        std::unique_ptr<QMenu> entries(bar->createContextMenu());
        // In a horizontal bar the panel with the name and icon does not fit, so two plain entries
        // and a separator stand in for it ahead of Launch.
        QCOMPARE(texts(entries->actions()).mid(0, 4), (QStringList{"Rename", "Change Icon", "|", "&Launch"}));
        // Visibility relative to the window leaves out whether the window itself has been shown
        // yet.
        QVERIFY(!child<QWidget>(window, "instanceToolsWidget")->isVisibleTo(window));

        window->addToolBar(Qt::RightToolBarArea, bar);
        entries.reset(bar->createContextMenu());
        QCOMPARE(texts(entries->actions()).mid(0, 2), (QStringList{"|", "&Launch"}));
        // Back at the side, the entries are gone and the panel returns. It may take a later event
        // until it is visible again.
        QTRY_VERIFY(child<QWidget>(window, "instanceToolsWidget")->isVisibleTo(window));
    }

    // Selection

    void nothingSelectedDisablesTheInstanceActions()
    {
        MainWindow* window = openWindow();
        QCOMPARE(nameLabelText(window), QStringLiteral("No Instance Selected"));
        QCOMPARE(child<QLabel>(window, "statusLeft")->text(), QStringLiteral("No instance selected"));
        // The action's name is passed along as the failure message, since the loop would otherwise
        // not tell which one was enabled.
        for (const char* name : {"actionEditInstance", "actionChangeInstGroup", "actionViewSelectedInstFolder", "actionExportInstance",
                                 "actionDeleteInstance", "actionCopyInstance", "actionCreateInstanceShortcut"})
            QVERIFY2(!action(window, name)->isEnabled(), name);
        // With no instance there is no time to add up, and zero reads as "0s" without minutes.
        QCOMPARE(playTime(window), QStringLiteral("Total playtime: 0s"));
    }

    void selectionFollowsTheInstanceAndIsRemembered()
    {
        QVERIFY(addInstance(QStringLiteral("A"), QStringLiteral("Alpha")));
        QVERIFY(addInstance(QStringLiteral("B"), QStringLiteral("Beta")));
        MainWindow* window = openWindow();
        window->setSelectedInstanceById(QStringLiteral("A"));
        QCOMPARE(nameLabelText(window), QStringLiteral("Alpha"));
        // Just the start is compared, so the version that follows is left open.
        QVERIFY(child<QLabel>(window, "statusLeft")->text().startsWith(QStringLiteral("Minecraft ")));
        QVERIFY(action(window, "actionLaunchInstance")->isEnabled());
        QVERIFY(!action(window, "actionKillInstance")->isEnabled());
        QVERIFY(action(window, "actionDeleteInstance")->isEnabled());
        QVERIFY(!action(window, "actionLaunchInstance")->menu()->actions().isEmpty());

        // The selected instance starts while the window is open, and Launch and Kill must swap
        // without a new selection.
        QVERIFY(runGame(instance(QStringLiteral("A"))));
        QVERIFY(!action(window, "actionLaunchInstance")->isEnabled());
        QVERIFY(action(window, "actionKillInstance")->isEnabled());
        {
            // The block ends the life of the scripted answer, so it cannot answer questions of the
            // later steps.
            ScriptedQuestions killAnswer;  // "Kill Minecraft?": its default, Yes
            action(window, "actionKillInstance")->trigger();
            QTRY_VERIFY_WITH_TIMEOUT(action(window, "actionLaunchInstance")->isEnabled(), 30000);
        }
        QVERIFY(!action(window, "actionKillInstance")->isEnabled());

        // Written shortly after the selection, and by closing at the latest.
        window->setSelectedInstanceById(QStringLiteral("B"));
        // The file is read back instead of the settings object, as the point is that the choice
        // has reached the disk.
        QTRY_VERIFY(TestSupport::readFile(QStringLiteral("quorlauncher.cfg")).contains("SelectedInstance=B"));
        window->setSelectedInstanceById(QStringLiteral("A"));
        // Closing right after the selection leaves no time for the delayed write, so the file
        // shows that closing writes what is pending.
        window->close();
        QVERIFY(TestSupport::readFile(QStringLiteral("quorlauncher.cfg")).contains("SelectedInstance=A"));
        // close() does not delete the window at once, so it can still take a selection. The next
        // window must start with B.
        window->setSelectedInstanceById(QStringLiteral("B"));
        QCOMPARE(openWindow()->selectedInstance(), list()->getInstanceById(QStringLiteral("B")));

        // An id that names no instance any more is left as it is.
        settings()->set(QStringLiteral("SelectedInstance"), QStringLiteral("Gone"));
        // No instance is selected, and the stored id is not replaced by an empty one.
        QCOMPARE(openWindow()->selectedInstance(), nullptr);
        QCOMPARE(settings()->get(QStringLiteral("SelectedInstance")).toString(), QStringLiteral("Gone"));
    }

    void addInstanceCreatesTheInstanceTheDialogAsksFor()
    {
        // The custom page offers the recommended game version of the metadata.
        GameMetadataFixture::serve(m_feed, QStringLiteral("/game-meta/"));
        // Replaces the address that init() set, which has no metadata. It has to happen before the
        // dialog asks for the versions.
        settings()->set(QStringLiteral("MetaURLOverride"), m_feed.url(QStringLiteral("/game-meta/")).toString());
        MainWindow* window = openWindow();
        ModalAnswers modal({[](QWidget* dialog) {
            QPointer<QPushButton> ok;
            // The dialog may hold several button boxes, and not each has an Ok button. The pointer
            // keeps the last one found.
            for (auto* buttons : dialog->findChildren<QDialogButtonBox*>())
                ok = buttons->button(QDialogButtonBox::Ok) ? buttons->button(QDialogButtonBox::Ok) : ok.data();
            // Ok stays disabled until the versions have loaded. The wait runs the event loop, so
            // loading goes on while the handler holds the dialog.
            QTRY_VERIFY(ok && ok->isEnabled());
            dialog->findChild<QLineEdit*>(QStringLiteral("instNameTextBox"))->setText(QStringLiteral("Made"));
            ok->click();
        }});
        action(window, "actionAddInstance")->trigger();
        QCOMPARE(modal.answered(), 1);
        // The instance is made after the dialog has closed. The window selects it once it is
        // there, and until then the expression gives another name or none.
        QTRY_COMPARE(window->selectedInstance() ? window->selectedInstance()->name() : QString(), QStringLiteral("Made"));
        const QString folder = window->selectedInstance()->instanceRoot();
        // 1.20.1 is the version expected from the served metadata, and it must have reached the
        // new instance's component list.
        QVERIFY(TestSupport::readFile(folder + QStringLiteral("/tvs-pack.json")).contains("\"1.20.1\""));
    }

    // An import's name is suggested after its file; emptied, the suggestion stands in, so Return never makes
    // an instance without a name.
    void importNeverMakesANamelessInstance()
    {
        // The archive is an exported instance: a folder with an instance.cfg that has a name in
        // it.
        const QString archive = writeArchive(QStringLiteral("Exported.zip"),
                                             {ArchiveFixtures::makeFile("Exported/instance.cfg", "InstanceType=OneSix\nname=Exported\n")});
        MainWindow* window = openWindow();
        QString suggested;
        ModalAnswers modal({[&](QWidget* widget) {
            auto* name = widget->findChild<QLineEdit*>(QStringLiteral("instNameTextBox"));
            // A suggestion may stand in the field as text or as its placeholder, and both are
            // accepted here.
            suggested = name->text().isEmpty() ? name->placeholderText() : name->text();
            // Emptied and confirmed with Return, the field gives no name, so the import has to
            // fall back on the suggestion.
            name->clear();
            QTest::keyClick(name, Qt::Key_Return);
        }});
        window->processURLs({QUrl::fromLocalFile(archive)});
        QTRY_COMPARE(modal.answered(), 1);
        QCOMPARE(suggested, QStringLiteral("Exported"));
        // The data folder starts without instances, so the first row to appear is the import.
        // Unpacking goes on after the dialog has closed, hence the longer wait.
        QTRY_COMPARE_WITH_TIMEOUT(list()->rowCount(), 1, 20000);
        const BaseInstance* instance = list()->getInstanceById(QStringLiteral("Exported"));
        QVERIFY(instance);
        QCOMPARE(instance->name(), QStringLiteral("Exported"));
    }

    // Accounts

    void accountsMenuWithoutAccounts()
    {
        MainWindow* window = openWindow();
        const QList<QAction*> entries = child<QMenu>(window, "accountsMenu")->actions();
        // The checks below go by position: 0 is the disabled note, 2 the ticked "No Default
        // Account" and 4 the skins entry, which needs an account.
        QCOMPARE(texts(entries),
                 (QStringList{"No accounts added!", "|", "No Default Account", "|", "Manage &Skins...", "&Manage Accounts..."}));
        QVERIFY(!entries.at(0)->isEnabled());
        QVERIFY(entries.at(2)->isChecked());
        QVERIFY(!entries.at(4)->isEnabled());
        QCOMPARE(action(window, "actionAccountsButton")->text(), QStringLiteral("Accounts"));
        // The button in the tool bar has to offer the same entries in the same order as the menu
        // bar.
        QCOMPARE(texts(action(window, "actionAccountsButton")->menu()->actions()), texts(entries));
    }

    void accountsMenuListsTheAccounts()
    {
        for (int i = 1; i <= 12; ++i)
            addAccount(QStringLiteral("Player%1").arg(i));
        // The thirteenth account, so its entry is at index 12. The ampersand in its name must not
        // turn into a mnemonic.
        MinecraftAccountPtr special = addAccount(QStringLiteral("A&B"));
        MainWindow* window = openWindow();
        QList<QAction*> entries = child<QMenu>(window, "accountsMenu")->actions();
        QCOMPARE(entries.at(0)->shortcut(), QKeySequence(QStringLiteral("Ctrl+1")));
        // The first nine accounts get Ctrl+1 to Ctrl+9. The tenth, at index 9, has none.
        QCOMPARE(entries.at(8)->shortcut(), QKeySequence(QStringLiteral("Ctrl+9")));
        QCOMPARE(entries.at(9)->shortcut(), QKeySequence());
        // iconText() is the text without its mnemonic marks, so it shows "A&B" just when the
        // entry's text holds the ampersand doubled, as "A&&B".
        QCOMPARE(entries.at(12)->iconText(), QStringLiteral("A&B"));

        // A pick becomes the default, in the accounts file too.
        entries.at(12)->trigger();
        // A second list reads the file from disk, so the check does not rest on what the running
        // list holds in memory.
        AccountList reread(nullptr);
        reread.setListFilePath(QStringLiteral("accounts.json"), false);
        QVERIFY(reread.loadList());
        QCOMPARE(reread.defaultAccount()->profileName(), QStringLiteral("A&B"));
        QCOMPARE(action(window, "actionAccountsButton")->iconText(), QStringLiteral("A&B"));

        // A game holds the account.
        {
            // The account counts as in use until the end of this block.
            ScopedUse use(special.get());
            // The entries are fetched again, because the menu may have been rebuilt when the
            // account's state changed.
            entries = child<QMenu>(window, "accountsMenu")->actions();
            QCOMPARE(entries.at(12)->iconText(), QStringLiteral("A&B (in use)"));
            QCOMPARE(action(window, "actionAccountsButton")->iconText(), QStringLiteral("A&B (in use)"));
            // Offline accounts have no skins to manage.
            QVERIFY(!action(window, "actionManageSkins")->isEnabled());
        }
        // Outside the block the account is free again. Without a default the button returns to its
        // general text.
        action(window, "actionNoDefaultAccount")->trigger();
        QCOMPARE(app()->accounts()->defaultAccount(), nullptr);
        QCOMPARE(action(window, "actionAccountsButton")->text(), QStringLiteral("Accounts"));
    }

    // Play time and news

    void playTimeShowsTheTotal_data()
    {
        QTest::addColumn<QByteArray>("seconds");
        QTest::addColumn<bool>("withoutDays");
        QTest::addColumn<QString>("text");
        // 3725 seconds are 1 hour, 2 minutes and 5 seconds, and the seconds are dropped. 90000
        // seconds are 25 hours: 1 day and 1 hour, or 25 hours when days are switched off. Seconds
        // appear in the row below one minute.
        QTest::newRow("hours") << QByteArray("3725") << false << "Total playtime: 1h 2min";
        QTest::newRow("days") << QByteArray("90000") << false << "Total playtime: 1d 1h 0min";
        QTest::newRow("without days") << QByteArray("90000") << true << "Total playtime: 25h 0min";
        QTest::newRow("under a minute") << QByteArray("59") << false << "Total playtime: 0min 59s";
    }
    void playTimeShowsTheTotal()
    {
        QFETCH(QByteArray, seconds);
        QFETCH(bool, withoutDays);
        QFETCH(QString, text);
        // Set before the window opens, so its first text already follows the setting.
        settings()->set(QStringLiteral("ShowGameTimeWithoutDays"), withoutDays);
        QVERIFY(addInstance(QStringLiteral("Played"), QString(), QString(), "totalTimePlayed=" + seconds + "\n"));
        MainWindow* window = openWindow();
        QCOMPARE(playTime(window), text);

        // The last played instance goes: the total goes with it.
        window->setSelectedInstanceById(QStringLiteral("Played"));
        // The time belongs to the instance, so deleting the last one must bring the text back to
        // zero without a new window.
        deleteSelected(window, {ModalAnswers::click(QMessageBox::Yes)});
        QTRY_VERIFY(!instance(QStringLiteral("Played")));
        QCOMPARE(playTime(window), QStringLiteral("Total playtime: 0s"));
    }

    void statusBarAndAppearanceFollowTheirSettings()
    {
        // These are set before the window is made, to see what it does with them at its start.
        // TheCat is on while EnableCat is off, a pair the window has to resolve.
        settings()->set(QStringLiteral("ShowGlobalGameTime"), false);
        settings()->set(QStringLiteral("EnableCat"), false);
        settings()->set(QStringLiteral("TheCat"), true);
        MainWindow* window = openWindow();
        QVERIFY(!child<QLabel>(window, "statusCenter")->isVisibleTo(window));
        // With EnableCat off, the window turns the stored TheCat off too and hides its action.
        QCOMPARE(settings()->get(QStringLiteral("TheCat")).toBool(), false);
        QVERIFY(!action(window, "actionCAT")->isVisible());

        // setChecked() announces the change as a click does, so the status bar and the setting
        // follow.
        action(window, "actionToggleStatusBar")->setChecked(false);
        QVERIFY(!window->statusBar()->isVisibleTo(window));
        QCOMPARE(settings()->get(QStringLiteral("StatusBarVisible")).toBool(), false);

        // Picking a theme checks that entry alone and stores it.
        const QList<QAction*> themes = action(window, "actionChangeTheme")->menu()->actions();
        // With a single theme the check that just one entry is ticked would prove nothing.
        QVERIFY(themes.size() > 1);
        QAction* picked = themes.last();
        picked->trigger();
        // The entry's data is the id of its theme, and that id is what gets stored.
        QCOMPARE(settings()->get(QStringLiteral("ApplicationTheme")).toString(), picked->data().toString());
        for (QAction* theme : themes)
            QCOMPARE(theme->isChecked(), theme == picked);
    }

    // A rescan of the themes replaces every theme object; the menu keeps ids and still applies what it offers.
    void aThemePickedAfterAReloadApplies()
    {
        MainWindow* window = openWindow();
        QList<QAction*> entries = action(window, "actionChangeTheme")->menu()->actions();
        // The entry is found by its theme id, as its text may be translated.
        const auto dark = std::find_if(entries.begin(), entries.end(), [](QAction* entry) { return entry->data().toString() == "dark"; });
        QVERIFY(dark != entries.end());
        app()->themeManager()->refresh();
        (*dark)->trigger();
        // The window colour of the dark theme shows that it was really applied and not just
        // stored. The colours of the log must be there again too.
        QCOMPARE(QApplication::palette().color(QPalette::Window), QColor(0x313131));
        QCOMPARE(settings()->get(QStringLiteral("ApplicationTheme")).toString(), QStringLiteral("dark"));
        QVERIFY(!app()->themeManager()->getLogColors().foreground.empty());
    }

    void newsLineShowsTheFirstArticle()
    {
        MainWindow* window = openWindow();
        auto* news = child<QToolButton>(window, "newsButton");
        // Checked before the event loop has run, so the download cannot have ended yet.
        QCOMPARE(news->text(), QStringLiteral("Loading news..."));
        QVERIFY(!news->isEnabled());
        QVERIFY(!action(window, "actionMoreNews")->isVisible());
        QTRY_COMPARE(news->text(), QStringLiteral("Quor 12 is out"));
        QVERIFY(news->isEnabled());
        // The button for more news stays hidden until there is an article to go with it.
        QVERIFY(action(window, "actionMoreNews")->isVisible());
    }

    void failedNewsDownloadEndsTheLoadingState()
    {
        app()->setNewsFeedUrl(m_feed.url(QStringLiteral("/broken.xml")).toString());
        MainWindow* window = openWindow();
        auto* news = child<QToolButton>(window, "newsButton");
        // The server answers with status 500. The loading text has to give way to a final one,
        // which cleanup() waits for as well.
        QTRY_COMPARE(news->text(), QStringLiteral("No news available."));
        QVERIFY(!news->isEnabled());
        QVERIFY(!action(window, "actionMoreNews")->isVisible());
    }

    // The window goes while its feed still arrives; the download goes with it and the next window reads the feed.
    void windowClosedWhileTheNewsLoad()
    {
        app()->setNewsFeedUrl(m_feed.url(QStringLiteral("/slow.xml")).toString());
        MainWindow* window = openWindow();
        // A hit means that the request is under way, so the window is deleted in the middle of the
        // download.
        QVERIFY(QTest::qWaitFor([this] { return m_feed.hits(QStringLiteral("/slow.xml")) > 0; }));
        // The test deletes this window itself, so it is taken off the list first.
        m_windows.removeOne(window);
        delete window;
        // The second window cannot build on the download that was dropped, so its text shows that
        // it fetched the feed anew.
        auto* news = child<QToolButton>(openWindow(), "newsButton");
        QTRY_COMPARE(news->text(), QStringLiteral("Slow news"));
    }

    // Clearing the cache deletes the game's libraries too, which an offline account cannot fetch again: it asks first.
    void clearingTheCacheAsksFirst_data()
    {
        QTest::addColumn<bool>("agreed");
        QTest::newRow("answered no") << false;
        QTest::newRow("answered yes") << true;
    }
    void clearingTheCacheAsksFirst()
    {
        QFETCH(bool, agreed);
        const QString libraries = launcherApplication()->metacache()->getBasePath(QStringLiteral("libraries"));
        // Makes sure that the folder about to be cleared lies in this test's own data folder,
        // before anything is deleted.
        QCOMPARE(QFileInfo(libraries).absoluteFilePath(), QFileInfo(m_data.path(QStringLiteral("libraries"))).absoluteFilePath());
        const QString library = libraries + QStringLiteral("/org/example/a/1.0/a-1.0.jar");
        QVERIFY(TestSupport::writeFile(library, "jar"));
        MainWindow* window = openWindow();
        QString question;
        ModalAnswers modal({ModalAnswers::click(agreed ? QMessageBox::Yes : QMessageBox::No, &question)});
        action(window, "actionClearMetadata")->trigger();
        QCOMPARE(modal.answered(), 1);
        // The folders are listed one to a line, relative to the data folder and with two spaces in
        // front.
        QVERIFY2(question.startsWith(QStringLiteral("Everything in these folders of the launcher's data folder will be deleted:\n\n")),
                 qPrintable(question));
        for (const char* folder : {"  assets/indexes/\n", "  cache/\n", "  libraries/\n", "  meta/\n", "  translations/\n"})
            QVERIFY2(question.contains(QLatin1String(folder)), folder);
        // This one lies inside cache/, which is in the list already, so it gets no line of its
        // own.
        QVERIFY(!question.contains(QStringLiteral("cache/FlamePacks")));
        QCOMPARE(QFileInfo::exists(library), !agreed);
    }

    // Delete and undo

    void deleteSendsToTheTrashAndUndoRestores()
    {
        QVERIFY(addInstance(QStringLiteral("N"), QStringLiteral("Nether"), QStringLiteral("G")));
        for (const QString& name : {QStringLiteral("One"), QStringLiteral("Two")}) {
            const QString path = m_data.path(QStringLiteral("Desktop/%1.desktop").arg(name));
            // Only the launcher's own shortcuts of the instance go with it.
            const QString entry = FS::Platform::desktopEntryText(name, QCoreApplication::applicationFilePath(),
                                                                 {QStringLiteral("--launch"), QStringLiteral("N")}, QString(), QString());
            QVERIFY(TestSupport::writeFile(path, entry.toUtf8()));
            // The file is written first, so the instance registers a shortcut that exists.
            instance(QStringLiteral("N"))->registerShortcut({name, path, ShortcutTarget::Desktop});
        }
        MainWindow* window = openWindow();
        window->setSelectedInstanceById(QStringLiteral("N"));
        QString question;
        deleteSelected(window, {ModalAnswers::click(QMessageBox::Yes, &question)});
        // The number in the question is the number of registered shortcuts, two here.
        QCOMPARE(question,
                 QStringLiteral("You are about to delete \"Nether\" and its 2 registered shortcut(s).\nThe instance will be sent to "
                                "your Trash if possible. If this fails the instance will be permanently deleted!\n\nAre "
                                "you sure?"));
        // The folder and the shortcuts have left their places by the time the question is
        // answered, so no waiting is needed.
        QVERIFY(!QFileInfo::exists(instancePath(QStringLiteral("N"))));
        QVERIFY(!QFileInfo::exists(m_data.path(QStringLiteral("Desktop/One.desktop"))));
        QVERIFY(action(window, "actionUndoTrashInstance")->isEnabled());
        QCOMPARE(window->selectedInstance(), nullptr);

        action(window, "actionUndoTrashInstance")->trigger();
        // Undo puts the files back at once, while the list finds the instance again a little
        // later.
        QVERIFY(QFileInfo::exists(instancePath(QStringLiteral("N")) + QStringLiteral("/instance.cfg")));
        QVERIFY(QFileInfo::exists(m_data.path(QStringLiteral("Desktop/One.desktop"))));
        QVERIFY(!action(window, "actionUndoTrashInstance")->isEnabled());
        QTRY_VERIFY(instance(QStringLiteral("N")));
        // The group is not part of the folder, so it has to be remembered along with the deletion
        // and given back.
        QCOMPARE(list()->getInstanceGroup(QStringLiteral("N")), QStringLiteral("G"));
    }

    // Once the tile is gone, the side panel and the actions speak of the tile that is highlighted, or of none.
    void theSelectionShownIsTheOneActedOn_data()
    {
        QTest::addColumn<bool>("fromTheWindow");
        QTest::newRow("deleted in the window") << true;
        QTest::newRow("folder removed outside") << false;
    }
    void theSelectionShownIsTheOneActedOn()
    {
        QFETCH(bool, fromTheWindow);
        // B has a neighbour on each side in the same group, so the selection has somewhere to go
        // when B vanishes.
        for (const char* id : {"A", "B", "C"})
            QVERIFY(addInstance(QString::fromLatin1(id), QString(), QStringLiteral("G")));
        MainWindow* window = openWindow();
        window->setSelectedInstanceById(QStringLiteral("B"));
        if (fromTheWindow)
            deleteSelected(window, {ModalAnswers::click(QMessageBox::Yes)});
        else
            QVERIFY(FS::deletePath(instancePath(QStringLiteral("B"))));
        // A folder removed from outside is noticed by the list on its own, which may take some
        // seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!list()->getInstanceById(QStringLiteral("B")), 10000);
        // Selection changes that are still queued are handled before the view and the window are
        // compared.
        QCoreApplication::processEvents();

        const QModelIndexList highlighted = child<InstanceView>(window, "instanceView")->selectionModel()->selectedIndexes();
        const QString shown = window->selectedInstance() ? window->selectedInstance()->id() : QString();
        // Both sides are ids, and an empty one means none. If A is highlighted, the window's
        // selected instance must be A as well.
        QCOMPARE(highlighted.isEmpty() ? QString() : highlighted.first().data(InstanceList::InstanceIDRole).toString(), shown);
        // The instances were added without a name, so their names equal their ids and can be
        // compared with the id shown.
        QCOMPARE(nameLabelText(window), shown.isEmpty() ? QStringLiteral("No Instance Selected") : shown);
        QCOMPARE(action(window, "actionDeleteInstance")->isEnabled(), !shown.isEmpty());
        // Deleting deselects; a tile that vanished by itself hands the selection to the next one.
        QCOMPARE(shown.isEmpty(), fromTheWindow);
    }

    void deleteShowsTheNameAsPlainText()
    {
        QVERIFY(addInstance(QStringLiteral("X"), QStringLiteral("<b>x</b>")));
        MainWindow* window = openWindow();
        window->setSelectedInstanceById(QStringLiteral("X"));
        // Starts out as the wrong format, so the check fails if the handler did not set it.
        Qt::TextFormat format = Qt::RichText;
        QString question;
        deleteSelected(window, {[&](QWidget* widget) {
                           auto* box = qobject_cast<QMessageBox*>(widget);
                           format = box->textFormat();
                           question = box->text();
                           box->button(QMessageBox::No)->click();
                       }});
        QCOMPARE(format, Qt::PlainText);
        // The tags must stand in the question as typed. Without shortcuts the sentence ends right
        // after the name.
        QVERIFY(question.startsWith(QStringLiteral("You are about to delete \"<b>x</b>\".\n")));
        QVERIFY(instance(QStringLiteral("X")));
    }

    // A launch that starts while the questions are open, say from a second copy of the program, keeps the instance.
    void instanceThatStartedDuringTheQuestionIsNotDeleted()
    {
        QVERIFY(addInstance(QStringLiteral("R")));
        MainWindow* window = openWindow();
        window->setSelectedInstanceById(QStringLiteral("R"));
        MinecraftInstance* game = instance(QStringLiteral("R"));
        QString refusal;
        // The first handler starts the game while the question is still open and then agrees, so
        // the state checked before asking is out of date. The second one answers the refusal that
        // must follow.
        deleteSelected(window, {[&](QWidget* widget) {
                                    QVERIFY(runGame(game));
                                    qobject_cast<QMessageBox*>(widget)->button(QMessageBox::Yes)->click();
                                },
                                [&](QWidget* widget) {
                                    refusal = widget->windowTitle();
                                    qobject_cast<QMessageBox*>(widget)->button(QMessageBox::Ok)->click();
                                }});
        QCOMPARE(refusal, QStringLiteral("Cannot Delete Running Instance"));
        QVERIFY(QFileInfo::exists(instancePath(QStringLiteral("R"))));
        // The game waits until it is killed, so the test ends it before its data folder is given
        // up.
        stopGame(game);
    }

    void instanceGoneDuringTheQuestionIsLeftAlone()
    {
        QVERIFY(addInstance(QStringLiteral("G")));
        QVERIFY(addInstance(QStringLiteral("H")));
        MainWindow* window = openWindow();
        window->setSelectedInstanceById(QStringLiteral("G"));
        deleteSelected(window, {[&](QWidget* widget) {
                           // The folder goes and the list is read again while the question is
                           // open, so the instance it asks about no longer exists when Yes is
                           // clicked.
                           QVERIFY(FS::deletePath(instancePath(QStringLiteral("G"))));
                           list()->loadList();
                           // The selection moves on meanwhile; the answer must not reach the instance now selected.
                           window->setSelectedInstanceById(QStringLiteral("H"));
                           qobject_cast<QMessageBox*>(widget)->button(QMessageBox::Yes)->click();
                       }});
        // H was selected at the time of the answer and must still be there. Nothing was moved to
        // the trash, so there is nothing to undo.
        QVERIFY(instance(QStringLiteral("H")));
        QVERIFY(QFileInfo::exists(instancePath(QStringLiteral("H"))));
        QVERIFY(!action(window, "actionUndoTrashInstance")->isEnabled());
    }

    // A trash that refuses the folder: the user decides once more, and the group stays with a kept instance.
    void refusedTrashAsksBeforeDeletingForGood_data()
    {
        QTest::addColumn<bool>("deleteForGood");
        QTest::newRow("keep") << false;
        QTest::newRow("delete for good") << true;
    }
    void refusedTrashAsksBeforeDeletingForGood()
    {
        QFETCH(bool, deleteForGood);
        QVERIFY(addInstance(QStringLiteral("T"), QStringLiteral("Tundra"), QStringLiteral("G")));
        // The place follows XDG_DATA_HOME, which init() points into this test's data folder, so
        // the real trash is not touched.
        const QString trash = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath(QStringLiteral("Trash"));
        QVERIFY(FS::deletePath(trash));
        // A plain file where the trash folder belongs: the folder can be neither used nor created.
        QVERIFY(TestSupport::writeFile(trash, "not a folder"));
        // Removes the blocking file even when a check below fails.
        const auto restoreTrash = qScopeGuard([&trash] { FS::deletePath(trash); });

        MainWindow* window = openWindow();
        window->setSelectedInstanceById(QStringLiteral("T"));
        QString second;
        // The first Yes agrees to the deletion. The second answer decides about deleting without
        // the trash, and its text is kept.
        deleteSelected(window, {ModalAnswers::click(QMessageBox::Yes),
                                ModalAnswers::click(deleteForGood ? QMessageBox::Yes : QMessageBox::No, &second)});
        QVERIFY(second.startsWith(QStringLiteral("\"Tundra\" could not be moved to your Trash.")));
        QCOMPARE(QFileInfo::exists(instancePath(QStringLiteral("T"))), !deleteForGood);
        // A deleted instance leaves its group, and a kept one must not lose it on the way.
        QCOMPARE(list()->getInstanceGroup(QStringLiteral("T")), deleteForGood ? QString() : QStringLiteral("G"));
        // In both rows nothing reached the trash, so undo has nothing to offer.
        QVERIFY(!action(window, "actionUndoTrashInstance")->isEnabled());
    }

    // Renaming

    void renameMovesTheFolderAsTheModeSays_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QList<QMessageBox::StandardButton>>("answers");
        QTest::addColumn<bool>("remember");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("storedMode");
        using Buttons = QList<QMessageBox::StandardButton>;
        // The rows give the mode, the answers to its question, whether the answer is to be
        // remembered, the id after the rename and the mode stored in the end. Without answers, no
        // question may appear.
        QTest::newRow("physical") << "PhysicalDir" << Buttons{} << false << "Renamed"
                                  << "PhysicalDir";
        QTest::newRow("metadata only") << "MetadataOnly" << Buttons{} << false << "Old"
                                       << "MetadataOnly";
        QTest::newRow("ask, yes") << "AskEverytime" << Buttons{QMessageBox::Yes} << false << "Renamed"
                                  << "AskEverytime";
        // A remembered No turns asking into "MetadataOnly" and a remembered Yes into
        // "PhysicalDir". Not remembered, the mode stays "AskEverytime".
        QTest::newRow("ask, no, remembered") << "AskEverytime" << Buttons{QMessageBox::No} << true << "Old"
                                             << "MetadataOnly";
        QTest::newRow("ask, yes, remembered") << "AskEverytime" << Buttons{QMessageBox::Yes} << true << "Renamed"
                                              << "PhysicalDir";
    }
    void renameMovesTheFolderAsTheModeSays()
    {
        QFETCH(QString, mode);
        QFETCH(QList<QMessageBox::StandardButton>, answers);
        QFETCH(bool, remember);
        QFETCH(QString, id);
        QFETCH(QString, storedMode);
        settings()->set(QStringLiteral("InstRenamingMode"), mode);
        QVERIFY(addInstance(QStringLiteral("Old"), QStringLiteral("Old"), QStringLiteral("G")));
        MainWindow* window = openWindow();
        window->setSelectedInstanceById(QStringLiteral("Old"));

        // Stays empty for the modes that do not ask, and the count below then has to be 0.
        QList<ModalAnswers::Handler> handlers;
        for (QMessageBox::StandardButton button : answers)
            handlers.append([button, remember](QWidget* widget) {
                auto* box = qobject_cast<QMessageBox*>(widget);
                // The box is ticked before the button is clicked, as the click closes the
                // question.
                box->checkBox()->setChecked(remember);
                box->button(button)->click();
            });
        ModalAnswers modal(handlers);
        // Sends the label's signal in place of typing into it, so the window's part of a rename is
        // tested without the editor.
        emit child<EditableLabel>(window, "nameLabel")->textChanged(QStringLiteral("Renamed"));
        QCOMPARE(modal.answered(), handlers.size());

        // The id is the folder's name, so it changes to "Renamed" just when the folder moved. The
        // name changes in each row.
        QCOMPARE(window->selectedInstance()->id(), id);
        QCOMPARE(window->selectedInstance()->name(), QStringLiteral("Renamed"));
        QCOMPARE(nameLabelText(window), QStringLiteral("Renamed"));
        // Groups are kept by id, so a moved folder must take its group along to the new id.
        QCOMPARE(list()->getInstanceGroup(id), QStringLiteral("G"));
        QVERIFY(QFileInfo::exists(instancePath(id) + QStringLiteral("/instance.cfg")));
        // The old folder may remain in the rows that keep the id, and must be gone in the others.
        QCOMPARE(QFileInfo::exists(instancePath(QStringLiteral("Old"))), id == QLatin1String("Old"));
        QVERIFY(TestSupport::readFile(instancePath(id) + QStringLiteral("/instance.cfg")).contains("name=Renamed"));
        QCOMPARE(settings()->get(QStringLiteral("InstRenamingMode")).toString(), storedMode);
    }

    void renameKeepsTheFolderWhenItCannotMove_data()
    {
        QTest::addColumn<QString>("obstacle");
        QTest::addColumn<QString>("warning");
        QTest::newRow("target exists") << "target"
                                       << "Cannot rename instance";
        QTest::newRow("running") << "running"
                                 << "Cannot rename instance folder";
        QTest::newRow("window refuses to save") << "window"
                                                << "Cannot rename instance folder";
    }
    void renameKeepsTheFolderWhenItCannotMove()
    {
        QFETCH(QString, obstacle);
        QFETCH(QString, warning);
        settings()->set(QStringLiteral("InstRenamingMode"), QStringLiteral("PhysicalDir"));
        QVERIFY(addInstance(QStringLiteral("Old")));
        MinecraftInstance* old = instance(QStringLiteral("Old"));
        // Something that takes the name and is no folder: a link to nowhere.
        if (obstacle == QLatin1String("target"))
            QVERIFY(QFile::link(QStringLiteral("nowhere"), instancePath(QStringLiteral("Renamed"))));
        // A running game uses its folder, so the folder must stay where it is.
        if (obstacle == QLatin1String("running"))
            QVERIFY(runGame(old));
        // Declared at this level so that the window lives until the end of the test, while the
        // instance holds a plain pointer to it.
        std::unique_ptr<RefusingInstanceWindow> refusing;
        if (obstacle == QLatin1String("window")) {
            refusing = std::make_unique<RefusingInstanceWindow>(old);
            old->setInstanceWindow(refusing.get());
        }
        MainWindow* window = openWindow();
        window->setSelectedInstanceById(QStringLiteral("Old"));

        QString title;
        ModalAnswers modal({[&title](QWidget* widget) {
            title = widget->windowTitle();
            qobject_cast<QMessageBox*>(widget)->button(QMessageBox::Ok)->click();
        }});
        emit child<EditableLabel>(window, "nameLabel")->textChanged(QStringLiteral("Renamed"));
        QCOMPARE(title, warning);
        QVERIFY(QFileInfo::exists(instancePath(QStringLiteral("Old"))));
        // Just the folder is held back by the obstacle. The new name is stored all the same.
        QCOMPARE(old->name(), QStringLiteral("Renamed"));
        // The instance must let go of the window before the window is destroyed at the end of the
        // test.
        if (refusing)
            old->setInstanceWindow(nullptr);
        if (old->isRunning())
            stopGame(old);
    }

    // A window closed (the program quitting) while a tile's name is being typed keeps the typed name and
    // asks nothing about the folder: the question would go to a window being taken down.
    void closingWhileRenamingKeepsTheTypedName()
    {
        // In this mode a rename normally asks about the folder, so a missing question says
        // something here.
        settings()->set(QStringLiteral("InstRenamingMode"), QStringLiteral("AskEverytime"));
        QVERIFY(addInstance(QStringLiteral("Old"), QStringLiteral("Old")));
        MainWindow* window = openWindow();
        // The view takes keyboard focus in an active window, and the editor depends on it.
        QApplication::setActiveWindow(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
        window->setSelectedInstanceById(QStringLiteral("Old"));
        auto* view = child<InstanceView>(window, "instanceView");
        view->setFocus();
        view->edit(view->currentIndex());
        auto* editor = view->viewport()->findChild<QTextEdit*>();
        QVERIFY(editor);
        QTest::keyClicks(editor, QStringLiteral("Typed"));
        // No question is expected. The handler is there so that one that came would be answered
        // and counted instead of blocking the run.
        ModalAnswers modal({ModalAnswers::click(QMessageBox::Yes)});
        m_windows.removeOne(window);
        // Deleting the window takes down the open editor, and the typed text must be stored on the
        // way.
        delete window;
        QCOMPARE(modal.answered(), 0);
        // The name is the typed one, and the folder keeps its old name since nobody was asked.
        QCOMPARE(instance(QStringLiteral("Old"))->name(), QStringLiteral("Typed"));
        QVERIFY(QFileInfo::exists(instancePath(QStringLiteral("Old"))));
    }

    void renameAndDeleteListLinkedInstances()
    {
        settings()->set(QStringLiteral("InstRenamingMode"), QStringLiteral("PhysicalDir"));
        QVERIFY(addInstance(QStringLiteral("Base")));
        for (const QString& id : {QStringLiteral("L1"), QStringLiteral("L2")}) {
            QVERIFY(addInstance(id));
            // Both instances name "Base" as the one they link to. Asked from the side of "Base",
            // the list must find the two of them.
            instance(id)->setLinkedInstances({QStringLiteral("Base")});
        }
        QCOMPARE(list()->getLinkedInstancesById(QStringLiteral("Base")).size(), 2);
        MainWindow* window = openWindow();
        window->setSelectedInstanceById(QStringLiteral("Base"));

        QString question;
        ModalAnswers modal({ModalAnswers::click(QMessageBox::No, &question)});
        // The links are asked about before the folder moves. The answer is No, so the folder
        // stays, even though the mode says to move it.
        emit child<EditableLabel>(window, "nameLabel")->textChanged(QStringLiteral("Renamed"));
        QVERIFY2(
            question.startsWith(QStringLiteral("The following instance(s) might reference files in this instance:\n\nL1\nL2\n\nRenaming")),
            qPrintable(question));
        QVERIFY(QFileInfo::exists(instancePath(QStringLiteral("Base"))));

        // The usual question comes first and the one about the links second. Yes and then No
        // reaches the second one and still deletes nothing.
        deleteSelected(window, {ModalAnswers::click(QMessageBox::Yes), ModalAnswers::click(QMessageBox::No, &question)});
        QVERIFY(question.contains(QStringLiteral("\n\nDeleting it could break")));
        QVERIFY(QFileInfo::exists(instancePath(QStringLiteral("Base"))));
    }

    // Keys

    void hiddenKeySequenceTogglesTheGradients()
    {
        MainWindow* window = openWindow();
        auto* view = child<QWidget>(window, "instanceView");
        const QList<Qt::Key> sequence{Qt::Key_Up,    Qt::Key_Up,   Qt::Key_Down,  Qt::Key_Down, Qt::Key_Left,
                                      Qt::Key_Right, Qt::Key_Left, Qt::Key_Right, Qt::Key_B,    Qt::Key_A};
        // Sends each key to the view, which has the window watch its keys.
        const auto type = [view](const QList<Qt::Key>& keys) {
            for (Qt::Key key : keys)
                QTest::keyClick(view, key);
        };
        auto* bar = child<QToolBar>(window, "mainToolBar");
        // One more Up in front spoils the attempt: the third Up breaks the match and the rest does
        // not start a new one. Comparing just the last ten keys would have accepted it.
        type(QList<Qt::Key>{Qt::Key_Up} + sequence);
        QVERIFY(bar->styleSheet().isEmpty());
        type(sequence);
        // The bar's gradient runs from left to right, with y2 at 0, and that of the central widget
        // diagonally, with y2 at 1.
        QVERIFY(bar->styleSheet().startsWith(QStringLiteral("background-color: qlineargradient(spread:pad, x1:0, y1:0, x2:1, y2:0,")));
        QVERIFY(child<QWidget>(window, "centralWidget")->styleSheet().contains(QStringLiteral("x2:1, y2:1,")));
        // Typed once more, the sequence takes the gradients away, and the loop checks each of the
        // decorated widgets.
        type(sequence);
        for (const char* name : {"mainToolBar", "instanceToolBar", "centralWidget", "newsToolBar", "statusBar"})
            QVERIFY2(child<QWidget>(window, name)->styleSheet().isEmpty(), name);
    }

    void functionKeysOfTheInstanceView()
    {
        QVERIFY(addInstance(QStringLiteral("A")));
        MainWindow* window = openWindow();
        auto* view = child<QWidget>(window, "instanceView");
        // Calls the window's event filter directly. Its result tells whether the window took the
        // key or left it to the view, and no keyboard focus is needed.
        const auto press = [&](Qt::Key key) {
            QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
            return window->eventFilter(view, &event);
        };
        // F2 is taken even though no instance has been selected in this test yet. Space is left to
        // the view.
        QVERIFY(press(Qt::Key_F2));
        QVERIFY(!press(Qt::Key_Space));

        // The folder is made without telling the list. F5 has to read the folders again before it
        // returns, as the next line looks for the instance at once.
        QVERIFY(TestSupport::writeFile(instancePath(QStringLiteral("New")) + QStringLiteral("/instance.cfg"), "name=New\n"));
        QVERIFY(press(Qt::Key_F5));
        QVERIFY(instance(QStringLiteral("New")));

        window->setSelectedInstanceById(QStringLiteral("A"));
        // The Delete key opens the usual question. No keeps the instance.
        ModalAnswers modal({ModalAnswers::click(QMessageBox::No)});
        QVERIFY(press(Qt::Key_Delete));
        QCOMPARE(modal.answered(), 1);
    }

    // Ctrl+Z brings back the deleted instance while the menu bar is hidden, as it is by default: every
    // shortcut of a menu action works whether the menu bar is shown or not.
    void menuShortcutsWorkWithTheMenuBarHidden()
    {
        QVERIFY(addInstance(QStringLiteral("N"), QStringLiteral("Nether")));
        MainWindow* window = openWindow();
        QVERIFY(!window->menuBar()->isVisible());
        window->setSelectedInstanceById(QStringLiteral("N"));
        deleteSelected(window, {ModalAnswers::click(QMessageBox::Yes)});
        QVERIFY(!QFileInfo::exists(instancePath(QStringLiteral("N"))));
        // Shortcuts belong to the active window, so it is brought to the front before the key is
        // sent.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        // The key goes to the native window, as a real one does, so Qt looks up the shortcut by
        // itself.
        QTest::keyClick(window->windowHandle(), Qt::Key_Z, Qt::ControlModifier);
        QTRY_VERIFY(QFileInfo::exists(instancePath(QStringLiteral("N")) + QStringLiteral("/instance.cfg")));
        QVERIFY(!action(window, "actionUndoTrashInstance")->isEnabled());
        // The menus' shortcuts, the accounts' among them, are the window's as well.
        addAccount(QStringLiteral("Steve"));
        // An action that sits in a hidden menu alone does not react to its shortcut. Added to the
        // window too, it does, so each menu entry with a shortcut must be among the window's
        // actions.
        for (const QAction* entry : window->menuBar()->actions()) {
            for (QAction* menuAction : entry->menu()->actions()) {
                if (!menuAction->shortcuts().isEmpty())
                    QVERIFY2(window->actions().contains(menuAction), qPrintable(menuAction->text()));
            }
        }
        app()->accounts()->removeAccount(app()->accounts()->index(0));
    }

    void altTogglesTheMenuBarUnlessItReplacesTheToolbar()
    {
        MainWindow* window = openWindow();
        QVERIFY(!window->menuBar()->isVisible());
        // The menu bar reacts to the release of Alt, not to the press.
        QTest::keyRelease(window, Qt::Key_Alt);
        QVERIFY(window->menuBar()->isVisible());
        QTest::keyRelease(window, Qt::Key_Alt);
        QVERIFY(!window->menuBar()->isVisible());

        settings()->set(QStringLiteral("MenuBarInsteadOfToolBar"), true);
        // The setting is read by this call. The menu bar then takes the tool bar's place for good,
        // and Alt must not hide the one that is left.
        window->updateMainToolBar();
        QVERIFY(window->menuBar()->isVisible());
        QVERIFY(!child<QToolBar>(window, "mainToolBar")->isVisible());
        QTest::keyRelease(window, Qt::Key_Alt);
        QVERIFY(window->menuBar()->isVisible());
    }

    // Close, start-up and the remaining actions

    void closingStoresTheWindowStateOnce()
    {
        // The pointer turns null when the window is deleted, which the last line waits for.
        QPointer<MainWindow> window = openWindow();
        QSignalSpy closing(window.data(), &MainWindow::isClosing);
        window->close();
        // The window still exists after the first close(), so it can be closed a second time, and
        // that must not store or announce anything again.
        window->close();
        QCOMPARE(closing.count(), 1);
        // State and geometry are stored as base64 text and are decoded before they are checked for
        // being empty.
        const QByteArray state = QByteArray::fromBase64(settings()->get(QStringLiteral("MainWindowState")).toByteArray());
        QVERIFY(!state.isEmpty());
        QVERIFY(!QByteArray::fromBase64(settings()->get(QStringLiteral("MainWindowGeometry")).toByteArray()).isEmpty());
        QTRY_VERIFY(!window);
    }

    void startUpCheckWarnsAboutTheInstanceFolder_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QStringList>("warnings");
        // The temporary folder is taken from the system, so the expected text fits the machine the
        // test runs on.
        const QString temp = QDir::tempPath();
        const QString inTemp = QStringLiteral("Your instance folder is in a temporary folder: '%1'!").arg(temp);
        const QString bang = QStringLiteral("Your instance folder contains '!' and this is known to cause Java problems!");
        QTest::newRow("temporary") << temp + "/instances" << QStringList{inTemp};
        // Both problems at once: the warning about the '!' comes before the one about the
        // temporary folder.
        QTest::newRow("'!' in the temporary folder") << temp + "/a!b" << QStringList{bang, inTemp};
        // The path says "rar$" and the warning "Rar$", so this check ignores case. The row with
        // "tempstate" shows that the one for TempState does not.
        QTest::newRow("not extracted") << "unpacked/rar$ex01/instances"
                                       << QStringList{
                                              "Your instance folder contains 'Rar$' - that means you haven't extracted the "
                                              "launcher archive!"};
        QTest::newRow("other case of TempState") << "app/tempstate/instances" << QStringList{};
        QTest::newRow("plain") << "instances" << QStringList{};
    }
    void startUpCheckWarnsAboutTheInstanceFolder()
    {
        QFETCH(QString, folder);
        QFETCH(QStringList, warnings);
        settings()->set(QStringLiteral("InstanceDir"), folder);
        MainWindow* window = openWindow();
        // The list has its two entries from the start, because the handlers keep pointers to them
        // and the list must not grow afterwards.
        QStringList shown(2);
        ModalAnswers modal({ModalAnswers::click(QMessageBox::Ok, &shown[0]), ModalAnswers::click(QMessageBox::Ok, &shown[1])});
        // The check is called directly and shows between none and two boxes. With two handlers
        // ready, the number answered tells how many came.
        window->checkInstancePathForProblems();
        QCOMPARE(modal.answered(), warnings.size());
        QCOMPARE(shown.mid(0, warnings.size()), warnings);
    }

    void theSelectedInstancesFoldersOpen_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("folder");
        // An empty folder stands for the instance's own folder, and the others are relative to it.
        QTest::newRow("instance") << "actionViewSelectedInstFolder"
                                  << "";
        QTest::newRow("instance, from its menu") << "actionViewInstanceDataFolder"
                                                 << "";
        QTest::newRow("game") << "actionViewInstanceDotMinecraftFolder"
                              << "minecraft";
        QTest::newRow("mods") << "actionViewInstanceModsFolder"
                              << "minecraft/mods";
        QTest::newRow("configs") << "actionViewInstanceModConfigsFolder"
                                 << "minecraft/config";
        QTest::newRow("screenshots") << "actionViewInstanceScreenshotsFolder"
                                     << "minecraft/screenshots";
    }

    // Each entry opens its folder of the selected instance, made first when it is missing.
    void theSelectedInstancesFoldersOpen()
    {
        QFETCH(QString, entry);
        QFETCH(QString, folder);
        QVERIFY(addInstance(QStringLiteral("F")));
        MainWindow* window = openWindow();
        m_urls.opened.clear();
        // Without a selected instance the entry opens nothing.
        action(window, qPrintable(entry))->trigger();
        QVERIFY(m_urls.opened.isEmpty());

        window->setSelectedInstanceById(QStringLiteral("F"));
        action(window, qPrintable(entry))->trigger();
        // With an empty folder the path ends in a slash, which cleanPath() removes so that it
        // equals the opened one.
        const QString path =
            QDir::cleanPath(QFileInfo(instance(QStringLiteral("F"))->instanceRoot()).absoluteFilePath() + QLatin1Char('/') + folder);
        QCOMPARE(m_urls.opened, QList<QUrl>{QUrl::fromLocalFile(path)});
        // A new instance lacks some of these folders, so the entry must have made them.
        QVERIFY(QFileInfo(path).isDir());
        m_urls.opened.clear();
    }

    void curseForgeExportRefusesSnapshots_data()
    {
        QTest::addColumn<QByteArray>("components");
        QTest::addColumn<QString>("shown");
        // 24w14a is a weekly snapshot of the game.
        const QByteArray snapshot = R"({"formatVersion": 1, "components": [{"uid": "net.minecraft", "version": "24w14a"}]})";
        QTest::newRow("snapshot") << snapshot << "Snapshots are currently not supported by CurseForge modpacks.";
        // Anything else opens the export dialog.
        QTest::newRow("no component list") << QByteArray() << "Export CurseForge Pack";
        const QByteArray noGame = R"({"formatVersion": 1, "components": []})";
        QTest::newRow("no game") << noGame << "Export CurseForge Pack";
    }
    void curseForgeExportRefusesSnapshots()
    {
        QFETCH(QByteArray, components);
        QFETCH(QString, shown);
        QVERIFY(addInstance(QStringLiteral("S")));
        // The first row of "Anything else" leaves the instance without a component list of its own
        // making.
        if (!components.isEmpty()) {
            QVERIFY(TestSupport::writeFile(instancePath(QStringLiteral("S")) + QStringLiteral("/tvs-pack.json"), components));
            // The patch in the instance gives the version its type, so the profile can be resolved
            // offline without metadata from a server.
            QVERIFY(TestSupport::writeFile(
                instancePath(QStringLiteral("S")) + QStringLiteral("/patches/net.minecraft.json"),
                R"({"formatVersion": 1, "uid": "net.minecraft", "version": "24w14a", "type": "snapshot", "name": "Minecraft"})"));
            PackProfile* profile = instance(QStringLiteral("S"))->getPackProfile();
            QVERIFY(profile->reload(Net::Mode::Offline));
            // The version file arrives after reload() has returned, and the export needs it to
            // know the type. A list without the game would wait in vain.
            if (components.contains("net.minecraft"))
                QTRY_VERIFY(profile->getComponent(QStringLiteral("net.minecraft")) &&
                            profile->getComponent(QStringLiteral("net.minecraft"))->getVersionFile());
        }
        MainWindow* window = openWindow();
        window->setSelectedInstanceById(QStringLiteral("S"));
        QString text;
        ModalAnswers modal({[&text](QWidget* widget) {
            // A message box is a dialog too, so it has to be tried first. Otherwise the second
            // branch would catch it and note its title.
            if (auto* box = qobject_cast<QMessageBox*>(widget)) {
                text = box->text();
                box->button(QMessageBox::Ok)->click();
            } else if (auto* dialog = qobject_cast<QDialog*>(widget)) {
                text = dialog->windowTitle();
                dialog->reject();
            }
        }});
        action(window, "actionExportInstanceFlamePack")->trigger();
        QCOMPARE(text, shown);
    }

    // Links and files

    void droppedFilesAndModrinthPacksOpenTheNewInstanceDialog()
    {
        const QString pack = writeArchive(QStringLiteral("dropped.zip"), {ArchiveFixtures::makeFile("manifest.json", "{}")});
        MainWindow* window = openWindow();
        QStringList seen;
        ModalAnswers modal({noteImport(seen), noteImport(seen)});
        // The drag events keep a pointer to this data, so it has to outlive both of them.
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(pack)});
        QWidget* viewport = child<InstanceView>(window, "instanceView")->viewport();
        // As in a real drag, the view is first asked whether it takes the file and then gets the
        // drop.
        QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        QDropEvent drop(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &drop);
        // The dialog opens after the drop has been handled. It is waited for before the link
        // brings up the second one.
        QTRY_COMPARE(modal.answered(), 1);
        window->processURLs({QUrl(QStringLiteral("modrinth://modpack/fabulously-optimized/"))});
        QTRY_COMPARE(modal.answered(), 2);
        // The file ends up as the import page's source. The link's trailing slash is dropped, and
        // its pack becomes a search for "#fabulously-optimized".
        QCOMPARE(seen, (QStringList{"import: " + QDir::toNativeSeparators(pack), "modrinth: #fabulously-optimized"}));
    }

    void linksThatAreRefused_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QStringList>("boxes");
        const QString modrinth = QStringLiteral(
            "Error: Unsupported Modrinth link.\n\nQuor Launcher currently only supports modpack links such as "
            "modrinth://modpack/fabulously-optimized.");
        const QString missing = QStringLiteral("Error: Invalid import link: missing 'url' parameter.");
        const QString notHttp = QStringLiteral("Error: Invalid import link: URL must be http(s).");
        // One path segment after "modpack" is expected, so a second one is refused, as is any host
        // other than "modpack" in this table.
        QTest::newRow("modrinth, two segments") << "modrinth://modpack/a/b" << QStringList{modrinth};
        QTest::newRow("modrinth, other host") << "modrinth://mod/sodium" << QStringList{modrinth};
        QTest::newRow("import without target") << "quorlauncher://import" << QStringList{missing};
        QTest::newRow("import path alone") << "quorlauncher://launcher/import" << QStringList{missing};
        QTest::newRow("import of ftp") << "quorlauncher://import?url=ftp://x" << QStringList{notHttp};
        // The percent-encoded value decodes to a bare path. It has no http or https scheme and is
        // refused like the ftp one.
        QTest::newRow("import of a local path") << "zelthlauncher://import?url=%2Fetc%2Fpasswd" << QStringList{notHttp};
        // The rows from here on are dropped without a box, so their lists are empty.
        QTest::newRow("install link without file") << "curseforge://install?addonId=1" << QStringList{};
        QTest::newRow("install link of another platform") << "quorlauncher://install?platform=modrinth&addonId=1&fileId=2" << QStringList{};
        QTest::newRow("blank and empty links") << " " << QStringList{};
    }

    void linksThatAreRefused()
    {
        QFETCH(QString, link);
        QFETCH(QStringList, boxes);
        MainWindow* window = openWindow();
        QStringList seen;
        QList<ModalAnswers::Handler> answers;
        // One handler for each expected box, so dispatch() also fails when a box is missing or one
        // too many appears.
        for (qsizetype i = 0; i < boxes.size(); ++i)
            answers.append(noteBox(seen));
        // The empty link behind the tested one must be passed over in silence.
        dispatch(window, {QUrl(link), QUrl()}, answers);
        QCOMPARE(seen, boxes);
    }

    void signInAnswerReachesTheSignInAndNoLog()
    {
        MainWindow* window = openWindow();
        QSignalSpy replies(app(), &Application::oauthReplyRecieved);
        // A message handler is a plain function, so the lambda below can capture nothing. Static
        // variables can be used without a capture.
        static QStringList logged;
        logged.clear();
        static QtMessageHandler previous = nullptr;
        previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            logged.append(text);
            // Messages still reach the handler that was there before, so the test's own output is
            // not lost.
            previous(type, context, text);
        });
        const auto restore = qScopeGuard([] { qInstallMessageHandler(previous); });
        dispatch(window, {QUrl(QStringLiteral("quorlauncher://oauth/microsoft?code=Qx7secret&state=s"))}, {});
        QCOMPARE(replies.size(), 1);
        // The query of the link arrives as a map of its parameters.
        QCOMPARE(replies.first().first().toMap(), (QVariantMap{{"code", "Qx7secret"}, {"state", "s"}}));
        const QString log = logged.join(QLatin1Char('\n'));
        // The log may say which link is handled, up to the query. The code in the query must not
        // get into it.
        QVERIFY2(log.contains(QStringLiteral("Processing quorlauncher://oauth")), qPrintable(log));
        QVERIFY(!log.contains(QStringLiteral("Qx7secret")));
        QVERIFY(!log.contains(QStringLiteral("s=")));
    }

    void importLinkDownloadsIntoTheCacheEveryTime()
    {
        TestHttpServer server;
        QVERIFY(server.start());
        const QByteArray pack =
            TestSupport::readFile(writeArchive(QStringLiteral("p.zip"), {ArchiveFixtures::makeFile("manifest.json", "{}")}));
        // The entity tag lets the second download ask whether the file has changed.
        server.serve(QStringLiteral("/p.zip"), Reply::ok(pack).withHeader("ETag", "\"1\""));
        TestNetEnvironment environment;
        environment.cache = app()->metacache();
        environment.flameKey = QStringLiteral("secret-key");
        // The service's address is on another host than the file server, so a key sent to the file
        // server would be one sent to the wrong place.
        environment.addresses.flameApiBaseUrl = QStringLiteral("http://127.0.0.2:9/v1");
        MainWindow* window = openWindow();
        const QUrl address = server.url(QStringLiteral("/p.zip"));
        // The address has its own colon and slashes, so it is encoded to pass as a single
        // parameter.
        const QUrl link(QStringLiteral("quorlauncher://import?url=") + QString::fromLatin1(QUrl::toPercentEncoding(address.toString())));

        QStringList seen;
        const auto shootAndAgree = [&seen](QWidget* box) {
            // Takes a picture of the question at its natural size and then agrees to it like
            // noteBox() does.
            box->resize(box->sizeHint());
            TestSupport::grabToPng(box, QStringLiteral("install-modpack-question"), box->size());
            noteBox(seen, QMessageBox::Yes)(box);
        };
        dispatch(window, {link}, {shootAndAgree, noteImport(seen)});
        // A download is kept in the cache under its host and its path.
        const QString archive = QDir::toNativeSeparators(cachePath(QStringLiteral("127.0.0.1/p.zip")));
        QCOMPARE(seen, (QStringList{
                           "Install modpack: Do you want to download and import a modpack from:\n127.0.0.1\n\nURL:\n" + address.toString(),
                           "import: " + archive}));
        QCOMPARE(TestSupport::readFile(archive), pack);

        // The same link asks again and loads again. The cached copy is not taken without a
        // request.
        dispatch(window, {link}, {noteBox(seen, QMessageBox::Yes), noteImport(seen)});
        const QList<TestHttpServer::Received> requests = server.received(QStringLiteral("/p.zip"));
        QCOMPARE(requests.size(), 2);
        // The second request carries the tag of the first answer, so the server could reply that
        // nothing has changed.
        QCOMPARE(requests.at(1).header("If-None-Match"), QByteArray("\"1\""));
        for (const auto& request : requests)
            QVERIFY(!request.hasHeader("x-api-key"));

        // No download without a yes; a failed one says why.
        seen.clear();
        dispatch(window, {link}, {noteBox(seen, QMessageBox::No)});
        // After a No the count stays at the two earlier requests.
        QCOMPARE(server.hits(QStringLiteral("/p.zip")), 2);
        const QUrl gone = server.url(QStringLiteral("/gone.zip"));
        seen.clear();
        // The other form of the link, with the address appended to the path instead of given as a
        // parameter. The server has no such file, so the question is followed by an error that
        // names it.
        dispatch(window, {QUrl(QStringLiteral("zelthlauncher://import/") + gone.toString())},
                 {noteBox(seen, QMessageBox::Yes), noteBox(seen)});
        QCOMPARE(seen.size(), 2);
        QVERIFY2(seen.at(1).startsWith(QStringLiteral("Error: ")) && seen.at(1).contains(QStringLiteral("gone.zip")),
                 qPrintable(seen.at(1)));
        QVERIFY(!seen.at(1).endsWith(QStringLiteral("(not plain)")));
    }

    void downloadedPathsStayInsideTheCacheBase()
    {
        TestHttpServer server;
        QVERIFY(server.start());
        const QByteArray pack =
            TestSupport::readFile(writeArchive(QStringLiteral("x.zip"), {ArchiveFixtures::makeFile("manifest.json", "{}")}));
        // The file is served under the plain path and both climbing ones, so the download succeeds
        // whichever of them the client asks for.
        for (const char* path : {"/x.zip", "/../../x.zip", "/%2e%2e/%2e%2e/x.zip"})
            server.serve(QLatin1String(path), Reply::ok(pack));
        MainWindow* window = openWindow();
        QStringList seen;
        // arg() replaces the lowest numbered marker, %1, once. The "%2e" parts are left as they
        // are and reach the launcher encoded.
        dispatch(window, {QUrl(QStringLiteral("http://127.0.0.1:%1/%2e%2e/%2e%2e/x.zip").arg(server.port()))}, {noteImport(seen)});
        QCOMPARE(seen.size(), 1);
        const QString archive = QDir::fromNativeSeparators(seen.first().mid(QStringLiteral("import: ").size()));
        // The slash at the end matters: without it, a neighbouring folder whose name starts the
        // same would pass as well.
        QVERIFY2(archive.startsWith(cachePath(QString()) + QLatin1Char('/')), qPrintable(archive));
        QCOMPARE(TestSupport::readFile(archive), pack);
    }

    void curseForgeInstallLinkInstallsIntoAFittingInstance()
    {
        TestHttpServer curseForge;
        // The service and the file server have different addresses, so the test can tell which of
        // them got the key.
        QVERIFY(curseForge.start(QStringLiteral("127.0.0.2")));
        TestHttpServer files;
        QVERIFY(files.start());
        const QByteArray jar =
            TestSupport::readFile(writeArchive(QStringLiteral("cf.jar"), {ArchiveFixtures::makeFile("fabric.mod.json", modJar())}));
        files.serve(QStringLiteral("/files/example-2.jar"), Reply::ok(jar));
        // Builds the service's answer for one file. The id fills both places marked %1. The
        // download address is pasted in as raw JSON, so it is either a quoted address or null,
        // which stands for a file that may not be fetched by others.
        const auto file = [&](int id, const QString& download) {
            return QStringLiteral(R"({"data": {"id": %1, "modId": 1, "displayName": "Example 1.0", "fileName": "example-%1.jar",
                "releaseType": 1, "fileDate": "2024-05-01T10:00:00Z", "downloadUrl": %2,
                "gameVersions": ["1.20.1", "Fabric", "Client"], "hashes": [], "dependencies": []}})")
                .arg(id)
                .arg(download)
                .toUtf8();
        };
        curseForge.serve(QStringLiteral("/v1/mods/1/files/2"),
                         Reply::ok(file(2, "\"" + files.url("/files/example-2.jar").toString() + "\"")));
        curseForge.serve(QStringLiteral("/v1/mods/1/files/3"), Reply::ok(file(3, QStringLiteral("null"))));
        curseForge.serve(QStringLiteral("/v1/mods/1"),
                         Reply::ok(R"({"data": {"id": 1, "name": "Example", "slug": "example", "links": {}, "authors": []}})"));
        curseForge.serve(QStringLiteral("/v1/mods/1/description"), Reply::ok(R"({"data": "<p>Example</p>"})"));
        TestNetEnvironment environment;
        environment.cache = app()->metacache();
        environment.flameKey = QStringLiteral("secret-key");
        environment.addresses.flameApiBaseUrl = curseForge.url(QStringLiteral("/v1")).toString();

        // Both instances have the right game version, but just this one has the loader that the
        // file is made for.
        QVERIFY(m_data.addInstanceWithComponents(QStringLiteral("fits"), QStringLiteral("1.20.1"),
                                                 QStringLiteral("net.fabricmc.fabric-loader")));
        QVERIFY(m_data.addInstanceWithComponents(QStringLiteral("forge"), QStringLiteral("1.20.1"), QStringLiteral("net.minecraftforge")));
        MainWindow* window = openWindow();

        QStringList seen;
        // The link has addonId twice. The service knows 1 and not 9, so the first value has to be
        // the one used.
        dispatch(window, {QUrl(QStringLiteral("quorlauncher://install?platform=CurseForge&addonId=1&addonId=9&fileId=2"))},
                 {noteChoice(seen)});
        // The Forge instance is not offered, as the file is marked for Fabric.
        QCOMPARE(seen, QStringList{"choose: fits"});
        ModFolderModel* mods = instance(QStringLiteral("fits"))->loaderModList();
        // The file arrives after the dialog has been answered, and its index entry, named after
        // the mod's slug, follows it.
        QTRY_VERIFY(QFileInfo::exists(mods->dir().filePath(QStringLiteral("example-2.jar"))));
        QTRY_COMPARE(mods->indexDir().entryList(QDir::Files), QStringList{"example.pw.toml"});

        seen.clear();
        // With this scheme the host does not matter. File 3 has no download address, so the user
        // is told to fetch it by hand.
        dispatch(window, {QUrl(QStringLiteral("curseforge://anything?addonId=1&fileId=3"))}, {noteBox(seen)});
        QCOMPARE(
            seen,
            QStringList{"Error: The modpack, mod, or resource example-3.jar is blocked for third-parties! Please download it manually."});

        // The key goes to CurseForge only.
        for (const auto& request : curseForge.received())
            QCOMPARE(request.header("x-api-key"), QByteArray("secret-key"));
        // The loop above would pass without any request, so this makes sure that there were some.
        QVERIFY(!curseForge.received().isEmpty());
        QCOMPARE(files.hits(QStringLiteral("/files/example-2.jar")), 1);
        for (const auto& request : files.received())
            QVERIFY(!request.hasHeader("x-api-key"));
    }

    // A build without a CurseForge key says so at once, names where a key is set, and asks the service nothing.
    void curseForgeLinkWithoutAKeySendsNothing()
    {
        TestHttpServer curseForge;
        QVERIFY(curseForge.start());
        // The key is left unset here, while the address below is valid. A request would therefore
        // reach the server and be counted.
        TestNetEnvironment environment;
        environment.cache = app()->metacache();
        environment.addresses.flameApiBaseUrl = curseForge.url(QStringLiteral("/v1")).toString();
        MainWindow* window = openWindow();
        QStringList seen;
        dispatch(window, {QUrl(QStringLiteral("curseforge://install?addonId=1&fileId=2"))}, {noteBox(seen)});
        QCOMPARE(
            seen,
            QStringList{
                "Error: CurseForge is not available in this build: it has no CurseForge API key. A key can be set in Settings, Services."});
        QCOMPARE(curseForge.received().size(), 0);
    }

    void localFilesGoWhereTheirKindBelongs()
    {
        const QString mod = writeArchive(QStringLiteral("example.jar"), {ArchiveFixtures::makeFile("fabric.mod.json", modJar())});
        const QString pack = writeArchive(QStringLiteral("pack.zip"), {ArchiveFixtures::makeFile("manifest.json", "{}")});
        // The pack.mcmeta together with a data folder makes this archive a data pack.
        const QString dataPack = writeArchive(
            QStringLiteral("data.zip"), {ArchiveFixtures::makeFile("pack.mcmeta", R"({"pack": {"pack_format": 15, "description": "d"}})"),
                                         ArchiveFixtures::makeFile("data/example/functions/a.mcfunction", "say hi")});
        // A folder with a level.dat in it is what marks the archive as a world.
        const QString world = writeArchive(QStringLiteral("Island.zip"), {ArchiveFixtures::makeFile("Island/level.dat", "L")});
        MainWindow* window = openWindow();
        QStringList seen;
        // There is no instance yet, so a mod has nowhere to go and the user is told so.
        dispatch(window, {QUrl::fromLocalFile(mod)}, {noteBox(seen)});
        // A path without scheme is a local file too, and nothing else in the list is.
        dispatch(window, {QUrl(), QUrl(QStringLiteral("  ")), QUrl(pack), QUrl::fromLocalFile(m_data.path(QStringLiteral("missing.zip")))},
                 {noteImport(seen)});
        // The second call passes over the empty, the blank and the missing entry, so the pack's
        // path is the one thing imported.
        QCOMPARE(seen, (QStringList{"No instance!: No instance available to add the resource to.\nPlease create a new instance before "
                                    "attempting to install this resource again.",
                                    "import: " + QDir::toNativeSeparators(pack)}));

        QVERIFY(addInstance(QStringLiteral("A")));
        seen.clear();
        // The data pack is taken up to the choice of an instance and then ignored with this
        // warning. The test fails if the warning does not come.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^Importing of Data Packs not supported at this time. Ignoring")));
        dispatch(window, {QUrl::fromLocalFile(dataPack)}, {noteChoice(seen)});
        dispatch(window, {QUrl::fromLocalFile(world)}, {noteChoice(seen)});
        QCOMPARE(seen, (QStringList{"choose: A", "choose: A"}));
        MinecraftInstance* game = instance(QStringLiteral("A"));
        // The world is unpacked into the instance's worlds, not copied as an archive.
        QCOMPARE(TestSupport::readFile(game->worldList()->dir().filePath(QStringLiteral("Island/level.dat"))), QByteArray("L"));
        QVERIFY(!TestSupport::entriesBelow(game->instanceRoot()).join(QLatin1Char(' ')).contains(QStringLiteral("data.zip")));

        // A file that cannot go in says so, by name.
        QVERIFY(QDir().mkpath(game->loaderModList()->dir().filePath(QStringLiteral("example.jar/in-the-way"))));
        seen.clear();
        dispatch(window, {QUrl::fromLocalFile(mod)}, {noteChoice(seen), noteBox(seen)});
        QCOMPARE(seen, (QStringList{"choose: A", "Error: Failed to install example.jar."}));
    }

    // The grid's menu and groups

    void contextMenuOnATileOffersTheInstanceActions()
    {
        QVERIFY(addInstance(QStringLiteral("A"), QStringLiteral("Salt & Pepper"), QStringLiteral("G")));
        MainWindow* window = openWindow();
        auto* view = child<InstanceView>(window, "instanceView");
        const QPoint tile = view->visualRect(view->model()->index(0, 0)).center();
        // The click selects the tile. The test's mouse events bring no context menu with them, so
        // that event is sent separately.
        QTest::mouseClick(view->viewport(), Qt::RightButton, {}, tile);
        QMenu* menu = contextMenuAt(window, tile);
        QVERIFY(menu);
        QTRY_VERIFY(menu->isVisible());
        const QList<QAction*> entries = menu->actions();
        // The first entry is a disabled title with the instance's name. Its ampersand is doubled,
        // so the menu shows it instead of underlining the next letter.
        QCOMPARE(entries.first()->text(), QStringLiteral("Salt && Pepper"));
        QVERIFY(!entries.first()->isEnabled());
        QStringList names;
        // The rest is compared by object name, which shows that the menu holds the window's own
        // actions and not copies of their texts.
        for (QAction* action : entries.mid(1))
            names.append(action->isSeparator() ? QStringLiteral("|") : action->objectName());
        QCOMPARE(names,
                 (QStringList{"|", "actionRenameInstance", "actionChangeInstIcon", "|", "actionLaunchInstance", "actionKillInstance", "|",
                              "actionEditInstance", "actionChangeInstGroup", "actionViewSelectedInstFolder", "actionExportInstance",
                              "actionCopyInstance", "actionDeleteInstance", "actionCreateInstanceShortcut", "|"}));
        QVERIFY(action(window, "actionDeleteInstance")->isEnabled());
        menu->close();
        QTRY_VERIFY(!child<QMenu>(window, "instanceContextMenu"));
    }

    void contextMenuOnEmptySpaceOnlyCreates()
    {
        QVERIFY(addInstance(QStringLiteral("A"), QStringLiteral("A"), QStringLiteral("G")));
        MainWindow* window = openWindow();
        // The point lies far below the single tile, in the empty part of the window's fixed size.
        QMenu* menu = contextMenuAt(window, QPoint(400, 600));
        QVERIFY(menu);
        QCOMPARE(texts(menu->actions()), (QStringList{"Quor Launcher", "|", "&Create instance"}));
        // The entry is not the tool bar's action but has to explain itself the same way.
        QCOMPARE(menu->actions().last()->toolTip(), action(window, "actionAddInstance")->toolTip());
        menu->close();
    }

    void contextMenuOnAGroupOffersItsActions()
    {
        QVERIFY(addInstance(QStringLiteral("A"), QStringLiteral("A"), QStringLiteral("Mods & More")));
        MainWindow* window = openWindow();
        QMenu* menu = contextMenuAt(window, groupHeader(window, QStringLiteral("Mods & More")));
        QVERIFY(menu);
        QCOMPARE(texts(menu->actions()),
                 (QStringList{"Mods && More", "|", "&Create instance", "&Delete group", "&Rename group", "Change group &icon"}));
        menu->close();
        QTRY_VERIFY(!child<QMenu>(window, "instanceContextMenu"));

        // The entry for removing the icon depends on there being one, so the menu is opened again
        // after the icon is set.
        list()->setGroupIconKey(QStringLiteral("Mods & More"), QStringLiteral("diamond"));
        menu = contextMenuAt(window, groupHeader(window, QStringLiteral("Mods & More")));
        QVERIFY(menuEntry(menu, QStringLiteral("Delete &group icon")));
        // After the entry has been used, the group has an empty icon key again.
        menuEntry(menu, QStringLiteral("Delete &group icon"))->trigger();
        QVERIFY(list()->getGroupIconKey(QStringLiteral("Mods & More")).isEmpty());
        menu->close();
        QTRY_VERIFY(!child<QMenu>(window, "instanceContextMenu"));

        // Creating from the group's menu preselects the group.
        menu = contextMenuAt(window, groupHeader(window, QStringLiteral("Mods & More")));
        QString preselected;
        // The dialog blocks the trigger below, so its handler is in place first. It notes the
        // chosen group and rejects, so no instance is made.
        ModalAnswers modal({[&](QWidget* dialog) {
            preselected = dialog->findChild<QComboBox*>(QStringLiteral("groupBox"))->currentText();
            qobject_cast<QDialog*>(dialog)->reject();
        }});
        menuEntry(menu, QStringLiteral("&Create instance"))->trigger();
        QCOMPARE(modal.answered(), 1);
        QCOMPARE(preselected, QStringLiteral("Mods & More"));
        menu->close();
    }

    void renameGroupRefusesEmptyAndTakenNames_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QStringList>("groups");
        // Changing the case of the group's own name is no clash. "vanilla" in the next row is one,
        // because another group has that name in a different case.
        QTest::newRow("letter case only") << "modded"
                                          << "" << QStringList{"modded", "Vanilla"};
        QTest::newRow("taken in another case") << "vanilla"
                                               << "Group already exists. :/" << QStringList{"Modded", "Vanilla"};
        QTest::newRow("blanks") << "   "
                                << "Cannot set empty name." << QStringList{"Modded", "Vanilla"};
        // Blanks around the name are removed, and tags are kept as ordinary characters.
        QTest::newRow("markup is a name") << " <b>g</b> "
                                          << "" << QStringList{"<b>g</b>", "Vanilla"};
    }

    void renameGroupRefusesEmptyAndTakenNames()
    {
        QFETCH(QString, answer);
        QFETCH(QString, warning);
        QFETCH(QStringList, groups);
        QVERIFY(addInstance(QStringLiteral("M"), QStringLiteral("M"), QStringLiteral("Modded")));
        QVERIFY(addInstance(QStringLiteral("V"), QStringLiteral("V"), QStringLiteral("Vanilla")));
        MainWindow* window = openWindow();
        QString shown;
        QString title;
        // The first handler types the answer. The second is needed for a warning alone and
        // otherwise stays unused.
        ModalAnswers modal({ModalAnswers::enter(answer), [&](QWidget* widget) {
                                title = widget->windowTitle();
                                ModalAnswers::click(QMessageBox::Ok, &shown)(widget);
                            }});
        chooseGroupEntry(window, QStringLiteral("Modded"), QStringLiteral("&Rename group"));
        // An accepted name takes one dialog and a refused one two.
        QCOMPARE(modal.answered(), warning.isEmpty() ? 1 : 2);
        QCOMPARE(shown, warning);
        if (!warning.isEmpty())
            QCOMPARE(title, QStringLiteral("Cannot rename group"));
        QStringList now = list()->getGroups();
        // Sorted without regard to case, so the comparison does not depend on the order in which
        // the list returns its groups.
        now.sort(Qt::CaseInsensitive);
        QCOMPARE(now, groups);
        if (warning.isEmpty()) {
            // simplified() gives the name as it must be stored, for example "<b>g</b>" without the
            // blanks around it.
            const QString renamed = answer.simplified();
            QCOMPARE(list()->getInstanceGroup(QStringLiteral("M")), renamed);
            const QPoint header = groupHeader(window, renamed);
            // A null point would mean that the grid has no header with the new name.
            QVERIFY(!header.isNull());
            QMenu* menu = contextMenuAt(window, header);
            QCOMPARE(menu->actions().first()->text(), renamed);
            menu->close();
        }
    }

    void deleteGroupAsksAndKeepsTheInstances()
    {
        QVERIFY(addInstance(QStringLiteral("A"), QStringLiteral("A"), QStringLiteral("<i>G</i>")));
        MainWindow* window = openWindow();
        Qt::TextFormat format = Qt::RichText;
        QString question;
        ModalAnswers no({[&](QWidget* widget) {
            format = qobject_cast<QMessageBox*>(widget)->textFormat();
            ModalAnswers::click(QMessageBox::No, &question)(widget);
        }});
        // First the answer is No. The group must still be there, and the question must show the
        // tags of its name as plain text.
        chooseGroupEntry(window, QStringLiteral("<i>G</i>"), QStringLiteral("&Delete group"));
        QCOMPARE(no.answered(), 1);
        QCOMPARE(format, Qt::PlainText);
        QCOMPARE(question, QStringLiteral("Are you sure you want to delete the group '<i>G</i>'?"));
        QCOMPARE(list()->getInstanceGroup(QStringLiteral("A")), QStringLiteral("<i>G</i>"));

        ModalAnswers yes({ModalAnswers::click(QMessageBox::Yes)});
        chooseGroupEntry(window, QStringLiteral("<i>G</i>"), QStringLiteral("&Delete group"));
        QCOMPARE(yes.answered(), 1);
        // Deleting the group removes the grouping alone: the instance remains and belongs to no
        // group.
        QVERIFY(list()->getGroups().isEmpty());
        QVERIFY(instance(QStringLiteral("A")));
        QCOMPARE(list()->getInstanceGroup(QStringLiteral("A")), QString());
    }

    void setGroupIconTakesThePickedIcon()
    {
        QVERIFY(addInstance(QStringLiteral("A"), QStringLiteral("A"), QStringLiteral("G")));
        MainWindow* window = openWindow();
        // A rejected icon dialog must leave the group without an icon.
        ModalAnswers rejected({ModalAnswers::reject()});
        chooseGroupEntry(window, QStringLiteral("G"), QStringLiteral("Change group &icon"));
        QCOMPARE(rejected.answered(), 1);
        QVERIFY(list()->getGroupIconKey(QStringLiteral("G")).isEmpty());

        ModalAnswers picked({[](QWidget* widget) {
            auto* icons = widget->findChild<QListView*>(QStringLiteral("iconView"));
            // The icon's key is stored in the model's user role. One exact match is enough, and
            // value(0) gives an invalid index instead of failing when there is none.
            const QModelIndexList found =
                icons->model()->match(icons->model()->index(0, 0), Qt::UserRole, QStringLiteral("diamond"), 1, Qt::MatchExactly);
            icons->setCurrentIndex(found.value(0));
            qobject_cast<QDialog*>(widget)->accept();
        }});
        chooseGroupEntry(window, QStringLiteral("G"), QStringLiteral("Change group &icon"));
        QCOMPARE(picked.answered(), 1);
        QCOMPARE(list()->getGroupIconKey(QStringLiteral("G")), QStringLiteral("diamond"));
    }

    void abortedBackgroundTaskIsDeleted()
    {
        MainWindow* window = openWindow();
        // The guarded pointer shows when the task is deleted, without the test holding on to it.
        QPointer<Task> task = new PendingTask;
        window->startTask(task);
        QVERIFY(task->isRunning());
        // The task does not end by itself, so abort() is what finishes it. The window deletes it
        // afterwards, which may take another round of the event loop.
        task->abort();
        QTRY_VERIFY(!task);
    }
};

int main(int argc, char** argv)
{
    Application app(argc, argv);
    // The icons come from the program itself, so neither the tests nor their pictures depend on
    // the icon theme of the desktop. It is set before the first window is made.
    TestSupport::useBuiltInIconTheme();
    MainWindowTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "MainWindowTest.moc"
