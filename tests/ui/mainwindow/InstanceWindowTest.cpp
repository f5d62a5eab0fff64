/*
 * Opens the launcher's instance windows on instances written to a temporary folder and checks
 * their pages, buttons, launch menu and stored state while games start, fail, get killed or
 * restart. One setup builds the instances, settings and services, and the tests share them, so a
 * test must leave Alpha and Packed idle for the next one. Most tests show a window, drive it by a
 * click, key, event or launch, then poll until the instance reaches the expected state. Since
 * QVERIFY leaves a test early, the clean-up after each test kills a game that is still running.
 */
#include "ui/mainwindow/InstanceWindow.h"

#include "../../app/TinyGameLaunches.h"
#include "FakeGame.h"
#include "FileFixtures.h"
#include "Screenshot.h"
#include "ScriptedQuestions.h"
#include "accounts/AccountList.h"
#include "app/Application.h"
#include "app/LauncherLaunchEnvironment.h"
#include "instances/InstanceList.h"
#include "instances/MinecraftInstance.h"
#include "launch/LaunchController.h"
#include "launch/LaunchTask.h"
#include "launch/LogModel.h"
#include "settings/SettingsObject.h"
#include "themes/ThemeManager.h"
#include "ui/dialogs/ManagedPackPage.h"
#include "ui/framework/BasePage.h"
#include "ui/framework/LogView.h"
#include "ui/instancepages/ExternalResourcesPage.h"
#include "ui/instancepages/LogPage.h"

#include "../../tasks/LogCapture.h"

#include <QDir>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolButton>

namespace {

// The label must match exactly, mnemonic ampersand included: "&Kill" finds the button, "Kill" does
// not. The result is null when no button matches.
QPushButton* button(InstanceWindow& window, const QString& text)
{
    for (QPushButton* candidate : window.findChildren<QPushButton*>()) {
        if (candidate->text() == text)
            return candidate;
    }
    return nullptr;
}

// Returns the first tool button the search meets. The tests depend on that being the launch
// button, so another tool button placed ahead of it in the window would mislead them.
QToolButton* launchButton(InstanceWindow& window)
{
    return window.findChild<QToolButton*>();
}

// A game's console as the launch would fill it: a line of every level.
void fillConsole(LogModel& console)
{
    console.append(MessageLevel::Launcher, QStringLiteral("Quor Launcher version: 1.0.0"));
    console.append(MessageLevel::Launcher, QStringLiteral("Java is version 21.0.2, using 64 (amd64) architecture, from Eclipse Adoptium."));
    console.append(MessageLevel::Info, QStringLiteral("[12:00:01] [main/INFO]: Setting user: Steve"));
    console.append(MessageLevel::Info, QStringLiteral("[12:00:02] [Render thread/INFO]: Backend library: LWJGL version 3.3.3"));
    console.append(MessageLevel::Debug, QStringLiteral("[12:00:02] [Render thread/DEBUG]: Loaded 412 recipes"));
    console.append(MessageLevel::Warning,
                   QStringLiteral("[12:00:03] [Render thread/WARN]: Missing sound for event: minecraft:item.goat_horn.play"));
    console.append(MessageLevel::Error, QStringLiteral("[12:00:04] [Worker-Main-3/ERROR]: Failed to load texture pack.png"));
    // runningInstanceShowsItsConsole waits for this text in the view and then looks up its
    // background, so the wording here and there must stay the same.
    console.append(MessageLevel::Fatal, QStringLiteral("[12:00:05] [Render thread/FATAL]: Reported exception thrown!"));
    console.append(MessageLevel::Info, QStringLiteral("[12:00:06] [Server thread/INFO]: Preparing spawn area: 84%"));
}

}  // namespace

// The application's launch environment, but the offline name is answered with the suggested one, as a
// user who accepts the name dialog would.
class AcceptingLaunchEnvironment : public LauncherLaunchEnvironment {
public:
    using LauncherLaunchEnvironment::LauncherLaunchEnvironment;
    std::optional<QString> askOfflineName(QWidget*, const QString&, const QString&, const QString& name) override { return name; }
};

// The instances have fixed roles: Alpha and Packed run a game that holds until killed, NoJava and
// NoGame fail to launch, and Doomed exists to have its folder deleted.
class InstanceWindowTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dataDir;
    // Receives the game's jar, apart from m_dataDir, which becomes the working directory that
    // holds the instances and libraries.
    QTemporaryDir m_gameDir;
    // Set in initTestCase and not owned here.
    Application* m_app = nullptr;
    // The kill question gets its default answer, Yes.
    std::unique_ptr<ScriptedQuestions> m_questions;
    std::unique_ptr<AcceptingLaunchEnvironment> m_launchEnvironment;

    // A launch with the default offline account under its name, so no name is asked.
    bool launchGame(MinecraftInstance* instance) { return TinyGameLaunches::launch(m_app, instance); }
    // Until the game process runs, when a kill can stop it.
    static bool gameRuns(MinecraftInstance* instance)
    {
        // Polls for up to a minute and returns false on timeout. The task is tested for null
        // first, because an instance can be asked before its launch has created one. A launch
        // without a process reports pid -1, hence the test for a pid above zero.
        return QTest::qWaitFor([instance] { return instance->getLaunchTask() && instance->getLaunchTask()->pid() > 0; }, 60000);
    }

    // Gives null for an unknown id, which removedInstanceClosesItsWindow uses to see that an
    // instance is gone.
    MinecraftInstance* instance(const QString& id) { return qobject_cast<MinecraftInstance*>(m_app->instances()->getInstanceById(id)); }

    // A port of 127.0.0.1 where nothing listens.
    static quint16 closedPort()
    {
        // Listening without a port number makes the system pick a free one. The server is
        // destroyed on return, which closes the port again, so a later connection to that number
        // is refused.
        QTcpServer server;
        server.listen(QHostAddress::LocalHost);
        return server.serverPort();
    }

    // The lines the window's console shows.
    static QStringList consoleText(InstanceWindow& window)
    {
        // Blank lines are dropped, so the first entry is the first line with text in it.
        return window.findChild<LogPage*>()->findChild<LogView*>()->document()->toPlainText().split(u'\n', Qt::SkipEmptyParts);
    }

private Q_SLOTS:
    void initTestCase()
    {
        TestSupport::useBuiltInIconTheme();
        m_app = launcherApplication();
        // Has to come before the paths below, which are relative or built from the current
        // directory.
        QVERIFY(QDir::setCurrent(m_dataDir.path()));
        // The instances run the tiny game of the tests, which waits until it is killed.
        const QString jar = FakeGame::buildJar(m_gameDir.path());
        QVERIFY(!jar.isEmpty());
        // One libraries folder serves all the instances that FakeGame writes.
        const QString libraries = QDir::current().absoluteFilePath(QStringLiteral("libraries"));
        QVERIFY(FakeGame::writeInstance(QDir::current().absoluteFilePath(QStringLiteral("instances/Alpha")), libraries, jar, {}, "Alpha"));
        QVERIFY(FakeGame::writeInstance(QDir::current().absoluteFilePath(QStringLiteral("instances/Packed")), libraries, jar,
                                        "ManagedPack=true\nManagedPackType=modrinth\nManagedPackName=Fabulously Optimized\n", "Packed"));
        // The word "hold" in this file makes the game wait until it is killed. NoJava gets no such
        // file, as its game does not start.
        for (const char* game : {"instances/Alpha/minecraft/fakegame-mode", "instances/Packed/minecraft/fakegame-mode"})
            QVERIFY(TestSupport::writeFile(QString::fromLatin1(game), "hold"));
        // Doomed has no game files, since it is shown and removed but not launched.
        QVERIFY(TestSupport::writeFile(QStringLiteral("instances/Doomed/instance.cfg"), "name=Doomed\n"));
        // A Java that is not there.
        QVERIFY(FakeGame::writeInstance(QDir::current().absoluteFilePath(QStringLiteral("instances/NoJava")), libraries, jar,
                                        "OverrideJavaLocation=true\nJavaPath=/no/such/java\n", "NoJava"));
        // The game's own component, of which neither a copy nor the metadata server is there.
        QVERIFY(TestSupport::writeFile(QStringLiteral("instances/NoGame/instance.cfg"), "InstanceType=OneSix\nname=NoGame\n"));
        QVERIFY(TestSupport::writeFile(QStringLiteral("instances/NoGame/tvs-pack.json"),
                                       R"({"formatVersion": 1, "components": [{"uid": "net.minecraft", "version": "1.21.1"}]})"));
        // The settings must exist before the override can be set, and the override is in place
        // before the services start. The instance folders are already written by now, so the check
        // on Alpha below can find it loaded.
        m_app->initGlobalSettings();
        // Sends metadata requests to a port that refuses them, so NoGame's component fails to load
        // without any outside network.
        m_app->settings()->set(QStringLiteral("MetaURLOverride"), QStringLiteral("http://127.0.0.1:%1/meta/").arg(closedPort()));
        m_app->initServices();
        m_app->themeManager()->applyCurrentlySelectedTheme(true);
        QVERIFY(instance(QStringLiteral("Alpha")));
        TinyGameLaunches::prepare(m_app);
        m_questions = std::make_unique<ScriptedQuestions>();
        m_launchEnvironment = std::make_unique<AcceptingLaunchEnvironment>(m_app);
        // Only a raw pointer is handed over; m_launchEnvironment keeps the ownership and must live
        // as long as this is current.
        LaunchEnvironment::setCurrent(m_launchEnvironment.get());
    }

    // Takes the pointer back before the test object, and the environment it owns, is destroyed.
    void cleanupTestCase() { LaunchEnvironment::setCurrent(nullptr); }

    // Qt Test runs this after every test function, including one that stopped at a failed check.
    void cleanup()
    {
        for (const QString& id : {QStringLiteral("Alpha"), QStringLiteral("Packed")}) {
            if (MinecraftInstance* running = instance(id); running && running->isRunning()) {
                // An instance can count as running before its process exists, and a kill needs the
                // process. The result is ignored on purpose: after a timeout the kill is still
                // tried.
                gameRuns(running);
                m_app->kill(running);
                QTRY_VERIFY_WITH_TIMEOUT(!running->isRunning(), 30000);
            }
        }
    }

    void opensOnTheConsoleWithIdleButtons()
    {
        MinecraftInstance* alpha = instance(QStringLiteral("Alpha"));
        InstanceWindow* window = m_app->showInstanceWindow(alpha);
        QCOMPARE(window->windowTitle(), QStringLiteral("Console window for Alpha"));
        QCOMPARE(window->selectedPage()->id(), QStringLiteral("console"));
        QCOMPARE(window->instanceId(), QStringLiteral("Alpha"));
        // While idle, Restart is hidden and Launch shows, whereas Kill stays in place but
        // disabled. runningInstanceShowsItsConsole checks the reverse.
        QVERIFY(button(*window, "&Restart")->isHidden());
        QVERIFY(!button(*window, "&Kill")->isEnabled());
        QVERIFY(!button(*window, "&Kill")->isHidden());
        QVERIFY(launchButton(*window)->isVisible());
        QVERIFY(launchButton(*window)->isEnabled());
        QCOMPARE(launchButton(*window)->text(), QStringLiteral("&Launch"));
        QVERIFY(button(*window, "Help"));
        QVERIFY(button(*window, "Close"));
        window->close();
    }

    // The managed-pack page is listed for packs only, and always knows its window.
    void managedPackPageHoldsTheWindow()
    {
        InstanceWindow* window = m_app->showInstanceWindow(instance(QStringLiteral("Packed")));
        auto* page = window->findChild<ManagedPackPage*>();
        QVERIFY(page);
        QCOMPARE(page->instanceWindow(), window);
        QVERIFY(window->selectPage(QStringLiteral("managed_pack")));
        QCOMPARE(window->selectedPage()->id(), QStringLiteral("managed_pack"));
        window->close();
    }

    void runningInstanceShowsItsConsole()
    {
        MinecraftInstance* packed = instance(QStringLiteral("Packed"));
        // Starting on another page than the console makes the switch at launch observable.
        InstanceWindow* window = m_app->showInstanceWindow(packed, QStringLiteral("managed_pack"));
        QCOMPARE(window->selectedPage()->id(), QStringLiteral("managed_pack"));
        QVERIFY(launchGame(packed));
        QTRY_VERIFY(packed->isRunning());
        QVERIFY(gameRuns(packed));
        // No page is called "log": the container falls back to the first, the console.
        QCOMPARE(window->selectedPage()->id(), QStringLiteral("console"));
        QVERIFY(!launchButton(*window)->isVisible());
        QVERIFY(button(*window, "&Restart")->isVisible());
        QVERIFY(button(*window, "&Restart")->isEnabled());
        QVERIFY(button(*window, "&Kill")->isEnabled());

        // The page shows the running game's console.
        LogModel& console = *packed->getLaunchTask()->getLogModel();
        // Removes the launch's own lines, so the picture shows the prepared ones.
        console.clear();
        fillConsole(console);
        auto* view = window->findChild<LogPage*>()->findChild<LogView*>();
        QTRY_VERIFY(view->toPlainText().contains(QStringLiteral("Reported exception thrown!")));
        const QImage picture = TestSupport::grabToPng(window, QStringLiteral("instance-window-console"), QSize(860, 480));
        QVERIFY(!picture.isNull());
        // The fatal line stands out on its own background.
        const QTextBlock fatalBlock = view->document()->find(QStringLiteral("Reported exception thrown!")).block();
        // The colour sits in the character format, so it is read from the first text fragment of
        // the line's block.
        const QTextCharFormat fatal = fatalBlock.begin().fragment().charFormat();
        QCOMPARE(fatal.background(), QBrush(Qt::black));

        // Qt matches a shortcut against the active window, so the key press below would go
        // unanswered without this wait.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        // The shortcut presses the button visibly, so the kill follows a moment later.
        QTest::keyClick(window->windowHandle(), Qt::Key_K, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(!packed->isRunning(), 30000);
        QVERIFY(!button(*window, "&Kill")->isEnabled());
        QVERIFY(launchButton(*window)->isVisible());
        window->close();
    }

    // A launch that fails before its game starts: the window shows the launch's whole console, opened
    // after the launch logged its lines, with the failed step's lines and the failure; no game runs.
    void failedLaunchShowsItsConsole_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QStringList>("lines");
        // The first two literals have no comma between them and join into one string, so this row
        // expects two console lines, not three.
        QTest::newRow("no Java") << "NoJava"
                                 << QStringList{
                                        "The Java binary \"/no/such/java\" couldn't be found. Please fix the Java path override in the "
                                        "instance's settings or disable it.",
                                        "Java path is not valid."};
        QTest::newRow("game component not loadable")
            << "NoGame" << QStringList{"Instance update failed because: Some component metadata load tasks failed."};
    }
    void failedLaunchShowsItsConsole()
    {
        QFETCH(QString, id);
        QFETCH(QStringList, lines);
        MinecraftInstance* failing = instance(id);
        QVERIFY(failing);
        // True says only that the launch began; the failure shows up later in the task.
        QVERIFY(launchGame(failing));
        QTRY_VERIFY_WITH_TIMEOUT(failing->getLaunchTask() && failing->getLaunchTask()->isFinished(), 30000);
        QVERIFY(!failing->getLaunchTask()->wasSuccessful());
        QCOMPARE(failing->getLaunchTask()->pid(), -1);
        // Polled, as the instance may still count as running for a moment after its task has
        // finished.
        QTRY_VERIFY(!failing->isRunning());

        InstanceWindow* window = m_app->showInstanceWindow(failing);
        const QStringList shown = consoleText(*window);
        // The launch's version header must come first. This shows that the view holds the log from
        // its beginning, though the window was opened after the launch had ended.
        QVERIFY2(!shown.isEmpty() && shown.first().contains(QStringLiteral("version:")), qPrintable(shown.join(u'\n')));
        for (const QString& line : lines) {
            // Compares the start of each shown line, so extra text after the expected words is
            // accepted. The order of the lines is not checked.
            const bool found = std::any_of(shown.cbegin(), shown.cend(), [&line](const QString& text) { return text.startsWith(line); });
            QVERIFY2(found, qPrintable(line + QStringLiteral("\nnot in:\n") + shown.join(u'\n')));
        }
        QVERIFY(!shown.join(u'\n').contains(QStringLiteral("Minecraft process ID")));
        window->close();
    }

    void restartKillsOnceAndLaunchesOnce()
    {
        MinecraftInstance* alpha = instance(QStringLiteral("Alpha"));
        InstanceWindow* window = m_app->showInstanceWindow(alpha);
        // Capturing begins before the first launch so that both launches are counted below.
        LogCapture log;
        QVERIFY(launchGame(alpha));
        QVERIFY(gameRuns(alpha));
        // Attached before the click, so the end of the first launch cannot be missed.
        QSignalSpy ended(alpha->launchController(), &Task::finished);

        button(*window, "&Restart")->click();
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(alpha->isRunning(), 30000);
        QVERIFY(gameRuns(alpha));
        // Gives a surplus launch time to reach the log before the count. The expected 2 is one
        // from launchGame and one from the restart.
        QTest::qWait(50);
        QCOMPARE(log.count(QtInfoMsg, QStringLiteral("Launching instance Alpha")), 2);
        QVERIFY(button(*window, "&Restart")->isEnabled());
        window->close();
    }

    void restartIsDroppedWhenTheWindowCloses()
    {
        MinecraftInstance* alpha = instance(QStringLiteral("Alpha"));
        // QPointer turns null once the window is deleted, which the wait below relies on.
        QPointer<InstanceWindow> window = m_app->showInstanceWindow(alpha);
        LogCapture log;
        QVERIFY(launchGame(alpha));
        QVERIFY(gameRuns(alpha));
        button(*window, "&Restart")->click();
        // Closes while the kill is still under way: the game must still end, but the launch that
        // would follow is dropped.
        window->close();
        QTRY_VERIFY(!window);
        QTRY_VERIFY_WITH_TIMEOUT(!alpha->isRunning(), 30000);
        // A relaunch would come after the game's end, so the test waits a little before it
        // concludes that there was none. The count of 1 is launchGame's own launch.
        QTest::qWait(200);
        QVERIFY(!alpha->isRunning());
        QCOMPARE(log.count(QtInfoMsg, QStringLiteral("Launching instance Alpha")), 1);
    }

    void launchMenuIsRebuiltNeverDuplicated()
    {
        MinecraftInstance* alpha = instance(QStringLiteral("Alpha"));
        InstanceWindow* window = m_app->showInstanceWindow(alpha);
        QMenu* menu = launchButton(*window)->menu();
        QVERIFY(menu);
        // The baseline for the checks after the launch, the kill and the settings signals: a
        // rebuild that appended to the old entries would raise it.
        const int entries = int(menu->actions().size());
        QVERIFY(entries > 0);

        QCOMPARE(menu->actions().first()->text(), QStringLiteral("&Launch"));
        menu->actions().first()->trigger();
        QTRY_VERIFY(alpha->isRunning());
        QVERIFY(gameRuns(alpha));
        // Compares pointers: the button must keep the same menu object, refilled in place.
        QCOMPARE(launchButton(*window)->menu(), menu);
        QCOMPARE(menu->actions().size(), entries);
        m_app->kill(alpha);
        QTRY_VERIFY_WITH_TIMEOUT(!alpha->isRunning(), 30000);
        QCOMPARE(menu->actions().size(), entries);
        // Both signals are emitted by hand, without changing a setting, to check that the menu
        // keeps its size after them.
        emit m_app->globalSettingsApplied();
        emit alpha->profilerChanged();
        QCOMPARE(menu->actions().size(), entries);
        // The pages bring menus of their own: only launch menus count.
        const QList<QMenu*> menus = window->findChildren<QMenu*>();
        // Finds a launch menu left behind as a child of the window, which the size checks on the
        // current menu would miss.
        QCOMPARE(std::count_if(menus.begin(), menus.end(),
                               [](QMenu* each) { return !each->actions().isEmpty() && each->actions().first()->text() == "&Launch"; }),
                 1);
        window->close();
    }

    // Losing activation applies the page; a window whose close was accepted applies nothing more.
    void deactivationIsHarmlessAfterClose()
    {
        InstanceWindow* window = m_app->showInstanceWindow(instance(QStringLiteral("Alpha")));
        QEvent deactivate(QEvent::WindowDeactivate);
        QApplication::sendEvent(window, &deactivate);
        QPointer<InstanceWindow> guard = window;
        window->close();
        // The window outlives close() because its deletion waits for the event loop. The second
        // event therefore reaches a window that is closed but still alive.
        QVERIFY(guard);
        QApplication::sendEvent(window, &deactivate);
        QTRY_VERIFY(!guard);
    }

    void closingStoresStateAndSignalsOnce()
    {
        SettingsObject* settings = m_app->settings();
        // Emptied so that the window opens at its default size, and so that the values found after
        // the close must come from that close.
        settings->set(QStringLiteral("ConsoleWindowState"), QString());
        settings->set(QStringLiteral("ConsoleWindowGeometry"), QString());
        InstanceWindow* window = m_app->showInstanceWindow(instance(QStringLiteral("Alpha")));
        // Without a stored size the window leaves the content lists room for their names.
        QVERIFY(window->width() >= 960 && window->height() >= 620);
        // Smaller than the 960 by 620 minimum checked above, so the size restored at the end
        // cannot be mistaken for the default.
        window->resize(800, 450);
        QSignalSpy closing(window, &InstanceWindow::isClosing);
        QVERIFY(window->requestClose());
        QCOMPARE(closing.count(), 1);
        QVERIFY(!settings->get(QStringLiteral("ConsoleWindowState")).toString().isEmpty());
        QVERIFY(!settings->get(QStringLiteral("ConsoleWindowGeometry")).toString().isEmpty());
        // The instance must have let go of its window by the time requestClose returns, so the
        // next call opens a new one.
        QCOMPARE(instance(QStringLiteral("Alpha"))->instanceWindow(), nullptr);

        // The next window comes back at the stored size.
        InstanceWindow* again = m_app->showInstanceWindow(instance(QStringLiteral("Alpha")));
        QCOMPARE(again->size(), QSize(800, 450));
        again->close();
    }

    // An instance whose folder went away closes its window without asking its pages, and nothing is
    // written into the removed folder.
    void removedInstanceClosesItsWindow()
    {
        MinecraftInstance* doomed = instance(QStringLiteral("Doomed"));
        QPointer<InstanceWindow> window = m_app->showInstanceWindow(doomed);
        QSignalSpy closing(window.data(), &InstanceWindow::isClosing);
        const QString folder = QDir::current().absoluteFilePath(QStringLiteral("instances/Doomed"));
        // The folder goes while the window is open; the window learns of it when the list is
        // loaded again.
        QVERIFY(QDir(folder).removeRecursively());

        m_app->instances()->loadList();
        QCoreApplication::processEvents();
        QTRY_VERIFY(!window);
        QCOMPARE(closing.count(), 1);
        // Asks by id again instead of using doomed, which may point to a deleted instance after
        // the reload.
        QVERIFY(!instance(QStringLiteral("Doomed")));
        // Leaves time for a late save, which would bring the folder back.
        QTest::qWait(50);
        QVERIFY(!QFileInfo::exists(folder));
    }
};

int main(int argc, char** argv)
{
    // Created before the test object and so destroyed after it, which keeps the application alive
    // while the test's members are torn down.
    Application app(argc, argv);
    InstanceWindowTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "InstanceWindowTest.moc"
