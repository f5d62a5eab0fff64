// Windows, launches and messages of the application object, in one process.

#include "ArchiveFixtures.h"
#include "EventLoop.h"
#include "FakeGame.h"
#include "FileFixtures.h"
#include "TestHttpServer.h"
#include "TinyGameLaunches.h"
#include "accounts/AccountList.h"
#include "app/Application.h"
#include "app/ApplicationId.h"
#include "app/ApplicationMessage.h"
#include "app/LauncherSecrets.h"
#include "app/LocalPeer.h"
#include "buildconfig/BuildConfig.h"
#include "instances/InstanceList.h"
#include "instances/MinecraftInstance.h"
#include "launch/LaunchController.h"
#include "launch/LaunchTask.h"
#include "launch/MinecraftTarget.h"
#include "net/Environment.h"
#include "settings/SettingsObject.h"
#include "ui/framework/BasePage.h"
#include "ui/framework/PageContainer.h"
#include "ui/framework/PageDialog.h"
#include "ui/mainwindow/InstanceWindow.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/ViewLogWindow.h"
#include "ui/settingspages/AccountListPage.h"

#include "../tasks/LogCapture.h"
#include "ModalAnswers.h"
#include "PlatformsAtLoopback.h"
#include "ScriptedQuestions.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileOpenEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QUuid>

#include <functional>

namespace {

// Gives a request the serialized form that messageReceived, checkMessage and
// LocalPeer::sendMessage take here, so direct calls and hand-overs over a channel use the same
// bytes.
QByteArray message(const QString& command, const QHash<QString, QString>& args = {})
{
    return ApplicationMessage{command, args}.serialize();
}

// A Modrinth pack of that name; a file from a host outside Modrinth makes its import ask first.
QString writeModrinthPack(const QString& path, const QString& name, bool withForeignFile)
{
    // Stays an empty array without the foreign file, so the index has its "files" entry in both
    // cases and the import has nothing to ask about.
    QJsonArray files;
    if (withForeignFile)
        files.append(QJsonObject{{"path", "mods/a.jar"},
                                 {"hashes", QJsonObject{{"sha512", QString(128, '0')}}},
                                 {"downloads", QJsonArray{"http://127.0.0.1:9/a.jar"}}});
    const QJsonObject index{{"formatVersion", 1}, {"game", "minecraft"}, {"versionId", "1"},
                            {"name", name},       {"files", files},      {"dependencies", QJsonObject{{"minecraft", "1.20.1"}}}};
    // The index is the whole archive: the pack brings no files of its own, and its name and game
    // version come from the JSON alone.
    ArchiveFixtures::write(path, {ArchiveFixtures::makeFile("modrinth.index.json", QJsonDocument(index).toJson())});
    return path;
}

// A later copy of the program handing one message over, on a thread of its own, as its waits block.
class LaterCopy {
public:
    // The LocalPeer is created inside the thread's function, so it belongs to the thread that
    // blocks in sendMessage. Channel and body are captured as copies, while the result goes back
    // through this, which ties the thread to the address of this object.
    LaterCopy(const ApplicationId& channel, const QByteArray& body)
        : m_thread(QThread::create([this, channel, body] { m_sent = LocalPeer(nullptr, channel).sendMessage(body, 5000); }))
    {
        // Started in the constructor's body, when both members are initialised; from here on
        // m_sent belongs to the thread until hasEnded() is true.
        m_thread->start();
    }
    // The thread writes into this object and QThread must not be destroyed while it runs, so the
    // destructor blocks until the hand-over is over, also when a failed check leaves the test
    // early.
    ~LaterCopy() { m_thread->wait(); }
    // Once this is true the thread has written its result, so callers wait for it before they read
    // sent(), which takes no lock.
    bool hasEnded() const { return m_thread->isFinished(); }
    std::expected<void, QString> sent() const { return m_sent; }

private:
    // Begins as an error, so that a hand-over which never got as far as a result counts as failed
    // and not as delivered.
    std::expected<void, QString> m_sent = std::unexpected(QStringLiteral("not sent"));
    std::unique_ptr<QThread> m_thread;
};

// A random name per call keeps the test away from a launcher running on the same machine and from
// other test runs. Id128 gives 32 hex digits without braces or dashes; the first 12 after "zltest"
// make a name of 18 characters.
ApplicationId freshChannel()
{
    return ApplicationId::fromRawString(QStringLiteral("zltest") + QUuid::createUuid().toString(QUuid::Id128).left(12));
}

}  // namespace

// Qt Test runs the slots in the order of their declaration, and all of them share one Application
// with its settings, instances and windows. A test therefore has to close its windows, let its
// games end and put its settings back, or the next one starts from a different state.
class ApplicationWindowsTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dataDir;
    // Holds the game's jar apart from the data directory; as a member it lasts as long as the
    // instances that start the jar.
    QTemporaryDir m_gameDir;
    // A member and not a local of initTestCase, because main windows opened by later tests still
    // ask it for news.
    TestHttpServer m_feed;
    // Not owned: main creates the application before this object and destroys it afterwards. Null
    // until initTestCase has run.
    Application* m_app = nullptr;

    // The instance's game exits as FAKEGAME_EXIT says: a code, "hold" or "file" (until finishGame).
    void setGame(MinecraftInstance* instance, const QString& mode)
    {
        // Removes the result left by an earlier run in the same game directory; otherwise a game
        // in "file" mode would find it and end before its own finishGame.
        QFile::remove(QDir(instance->gameRoot()).filePath(QStringLiteral("fakegame-exit")));
        instance->settings()->set(QStringLiteral("OverrideEnv"), true);
        // The setting holds a JSON object as text, for example {"FAKEGAME_EXIT": "file"}. The mode
        // is put in without escaping, so it must not contain quotes or backslashes.
        instance->settings()->set(QStringLiteral("Env"), QStringLiteral("{\"FAKEGAME_EXIT\": \"%1\"}").arg(mode));
    }
    // True becomes exit code 0 and false becomes 1. A failing QVERIFY in here marks the test as
    // failed but returns from this helper only, so the caller runs on.
    void finishGame(MinecraftInstance* instance, bool succeeds) { QVERIFY(FakeGame::finish(instance->gameRoot(), succeeds ? 0 : 1)); }
    // Milliseconds; used for single waits inside a test as well as for the limit handed to
    // exitCodeOf.
    static constexpr int launchTimeout = 60000;
    // A launch with the default offline account under its name, so no name is asked.
    bool launchGame(MinecraftInstance* instance) { return TinyGameLaunches::launch(m_app, instance); }

    // Null for an unknown id or for an instance of another class, since qobject_cast gives null
    // for both. Alpha is checked once in initTestCase, after which the tests use the result
    // directly.
    MinecraftInstance* instance(const QString& id) { return qobject_cast<MinecraftInstance*>(m_app->instances()->getInstanceById(id)); }

    // Runs the settings dialog on that page; once it shows, the answer acts on it, and OK closes it.
    void runSettingsDialog(const QString& page, const std::function<void(PageDialog*)>& answer)
    {
        // ShowGlobalSettings returns only after the dialog has closed, so the dialog has to be
        // handled from its nested event loop. The timer and the captured references live in this
        // frame, which lasts until that call is back.
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            // On early ticks there may be no modal widget yet, or one of another type; the cast
            // then gives null and the next tick looks again.
            auto* dialog = qobject_cast<PageDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // Stopped before the answer runs, because an answer that processes events would
            // otherwise let the next tick handle the same dialog a second time.
            poll.stop();
            answer(dialog);
            // Clicking the button takes the same way as a user's OK, including whatever the dialog
            // saves and applies on it.
            dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        // Must be started before the dialog opens, as the next line blocks until it has closed.
        poll.start(10);
        m_app->ShowGlobalSettings(nullptr, page);
    }

private Q_SLOTS:
    // The order matters: the feed's address is set before a main window exists, the working
    // directory before relative paths are used, and the instances are on disk before the services
    // start. A failure in here makes Qt Test skip the test functions.
    void initTestCase()
    {
        m_app = launcherApplication();
        // Main windows read their news from a loopback feed of the test's own.
        QVERIFY(m_feed.start());
        // A 404 answers the news request at once and brings no entries, so the windows under test
        // do not depend on an outside server.
        m_feed.serve(QStringLiteral("/feed.xml"), TestHttpServer::Reply::withStatus(404));
        m_app->setNewsFeedUrl(m_feed.url(QStringLiteral("/feed.xml")).toString());
        // From here on relative paths such as "instances/Alpha", "libraries" and the launcher's
        // configuration file lie in the temporary directory, away from a real installation's data.
        QVERIFY(QDir::setCurrent(m_dataDir.path()));
        // Both instances run the tiny game of the tests.
        const QString jar = FakeGame::buildJar(m_gameDir.path());
        QVERIFY(!jar.isEmpty());
        const QString libraries = QDir::current().absoluteFilePath(QStringLiteral("libraries"));
        // Both instances share one libraries directory and one jar, but each has its own game
        // directory, so their games can be told to end separately.
        QVERIFY(FakeGame::writeInstance(QDir::current().absoluteFilePath(QStringLiteral("instances/Alpha")), libraries, jar, {}, "Alpha"));
        QVERIFY(FakeGame::writeInstance(QDir::current().absoluteFilePath(QStringLiteral("instances/Beta")), libraries, jar, {}, "Beta"));
        QVERIFY(TestSupport::writeFile(QStringLiteral("pack.zip"), "zip"));
        m_app->initGlobalSettings();
        m_app->initServices();
        TinyGameLaunches::prepare(m_app);
        // Shows that the directories written above were picked up as instances; without this check
        // the later tests would dereference null.
        QVERIFY(instance(QStringLiteral("Alpha")));
    }

    // Declared first: the status is still "starting up" only until a start-up action ran.
    void messagesWaitForTheEndOfStartUp()
    {
        QCOMPARE(m_app->status(), Application::StartingUp);
        LogCapture log;
        m_app->messageReceived(message(QStringLiteral("activate")));
        m_app->messageReceived(message(QStringLiteral("import"), {{"url", "https://example.org/pack.zip"}}));
        m_app->messageReceived(message(QStringLiteral("launch"), {{"id", "Alpha"}}));
        // One line for each of the three commands: they are dropped, not queued, so nothing
        // happens later when start-up ends.
        QCOMPARE(log.count(QtDebugMsg, QStringLiteral("while still initializing. It will be ignored.")), 3);
        QVERIFY(!instance(QStringLiteral("Alpha"))->launchController());

        // A later copy is told why (the setup wizard may be open), so that it ends with 1 rather than
        // believing its request taken.
        const QString starting =
            BuildConfig.launcherDisplayName + " is still starting up (its setup wizard may be open) and takes no requests yet";
        // checkMessage gives the answer for the sender and does not carry the request out: a text
        // is the reason for a refusal, an empty string means it is taken.
        QCOMPARE(m_app->checkMessage(message(QStringLiteral("activate"))), starting);
        QCOMPARE(m_app->checkMessage(message(QStringLiteral("import"), {{"url", "https://example.org/pack.zip"}})), starting);
        QCOMPARE(m_app->checkMessage(message(QStringLiteral("launch"), {{"id", "Alpha"}})), starting);
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("Refused a request of a later copy: ") + starting), 3);
        // The same "import" command as above, but accepted for its address, so the decision
        // depends on the link and not on the command alone.
        QCOMPARE(m_app->checkMessage(message(QStringLiteral("import"), {{"url", "quorlauncher://oauth/microsoft?code=c0de1&state=s"}})),
                 QString());

        // Only the answer of a browser sign-in, which comes in the program's own scheme, gets through.
        const int code = exitCodeOf([&] {
            m_app->messageReceived(message(QStringLiteral("import"), {{"url", "quorlauncher://oauth/microsoft?code=c0de1&state=s"}}));
            QCOMPARE(log.count(QtDebugMsg, QStringLiteral("Processing quorlauncher://oauth")), 1);
            // The link's query carries the one-time sign-in code, which must stay out of the log;
            // the line counted above therefore shows the link without it.
            QCOMPARE(log.count(QtDebugMsg, QStringLiteral("c0de1")), 0);
            // Opening and closing a window gives the program a last window to close, which ends
            // the event loop with code 0.
            m_app->showMainWindow()->close();
        });
        QCOMPARE(code, 0);
    }

    // Opens a main, a log and an instance window and closes them one by one. With two of three
    // closed, shouldExitNow must still be false; the third makes it true.
    void windowsAreCountedUntilTheLastCloses()
    {
        const int code = exitCodeOf([&] {
            QVERIFY(m_app->shouldExitNow());
            // The argument asks for a minimized window, which holds for a new one only: the second
            // call passes true as well, yet returns the same window and restores it.
            MainWindow* main = m_app->showMainWindow(true);
            QVERIFY(main->isMinimized());
            QCOMPARE(m_app->showMainWindow(true), main);
            QVERIFY(!main->isMinimized());
            ViewLogWindow* logWindow = m_app->showLogWindow();
            QCOMPARE(m_app->showLogWindow(), logWindow);
            MinecraftInstance* alpha = instance(QStringLiteral("Alpha"));
            InstanceWindow* window = m_app->showInstanceWindow(alpha, QStringLiteral("no-such-page"));
            QCOMPARE(alpha->instanceWindow(), window);
            // A page the window does not hold gives way to the first listed one.
            QCOMPARE(window->selectedPage()->id(), QStringLiteral("console"));
            // Asking again without a page finds the window already open for the instance instead
            // of making a second one.
            QCOMPARE(m_app->showInstanceWindow(alpha), window);
            QCOMPARE(m_app->showInstanceWindow(nullptr), nullptr);

            main->close();
            logWindow->close();
            QVERIFY(!m_app->shouldExitNow());
            window->close();
            // The instance must forget its window as soon as it closes, or a later
            // showInstanceWindow would be given one that is on its way out.
            QCOMPARE(alpha->instanceWindow(), nullptr);
            QVERIFY(m_app->shouldExitNow());
        });
        QCOMPARE(code, 0);
    }

    // How the last of two games ends when no window is open: the program ends with its result.
    void lastGameEndsTheProgramWhenNoWindowIsOpen_data()
    {
        QTest::addColumn<bool>("lastSucceeds");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<int>("status");

        // Beta, which ends last, decides the row: its exit code 0 gives program code 0 with
        // Succeeded, and 1 gives 1 with Failed. Alpha succeeds in both rows.
        QTest::newRow("success") << true << 0 << int(Application::Succeeded);
        QTest::newRow("failure") << false << 1 << int(Application::Failed);
    }
    void lastGameEndsTheProgramWhenNoWindowIsOpen()
    {
        QFETCH(bool, lastSucceeds);
        QFETCH(int, exitCode);
        QFETCH(int, status);

        // Set up before the first launch so that it sees each change. Two games give two signals,
        // not four: false when the first starts and true when the last has ended.
        QSignalSpy allowed(m_app, &Application::updateAllowedChanged);
        MinecraftInstance* alpha = instance(QStringLiteral("Alpha"));
        MinecraftInstance* beta = instance(QStringLiteral("Beta"));
        // In "file" mode both games run until finishGame, so the test decides which one ends
        // first.
        setGame(alpha, QStringLiteral("file"));
        setGame(beta, QStringLiteral("file"));
        const int code = exitCodeOf(
            [&] {
                MainWindow* main = m_app->showMainWindow();
                QVERIFY(launchGame(alpha));
                QVERIFY(launchGame(beta));
                // Checked before the processes are known to run: a launch counts from the moment
                // it is accepted, which leaves no gap for an update to begin.
                QVERIFY(!m_app->updatesAreAllowed());
                QTRY_VERIFY(alpha->isRunning() && beta->isRunning());
                LaunchController* alphaLaunch = alpha->launchController();
                QCOMPARE(alphaLaunch->parentWidget(), main);

                // A running instance is not launched twice: its console opens instead.
                QVERIFY(launchGame(alpha));
                // launchGame returned true although nothing new was started; the unchanged
                // controller shows that the first launch goes on.
                QCOMPARE(alpha->launchController(), alphaLaunch);
                auto* console = qobject_cast<InstanceWindow*>(alpha->instanceWindow());
                QVERIFY(console);
                QCOMPARE(console->selectedPage()->id(), QStringLiteral("console"));
                // Dialogs of the launch now belong to the console, the window the user was just
                // shown; once it closes they go back to the main window.
                QCOMPARE(alphaLaunch->parentWidget(), console);

                // Closing every window while games run keeps the program going.
                console->close();
                QCOMPARE(alphaLaunch->parentWidget(), main);
                // A closed window never stays the parent of the launch's dialogs.
                main->close();
                QTRY_COMPARE(alphaLaunch->parentWidget(), nullptr);
                // No window is left, but two games are still counted, and either count alone keeps
                // the program going.
                QVERIFY(!m_app->shouldExitNow());

                finishGame(alpha, true);
                // Alpha's end must not end the program while Beta runs. Waiting for the controller
                // to go makes sure that its end has been fully handled before the next check.
                QTRY_VERIFY_WITH_TIMEOUT(!alpha->launchController(), launchTimeout);
                QVERIFY(!m_app->updatesAreAllowed());
                // Nothing is closed or quit after this: the end of the last game has to stop the
                // event loop by itself, or exitCodeOf runs into its limit.
                finishGame(beta, lastSucceeds);
            },
            launchTimeout);
        QCOMPARE(code, exitCode);
        QCOMPARE(int(m_app->status()), status);
        QVERIFY(m_app->updatesAreAllowed());
        QCOMPARE(allowed.count(), 2);
        QCOMPARE(allowed.at(0).first().toBool(), false);
        QCOMPARE(allowed.at(1).first().toBool(), true);
        // The loop may stop before the controllers are gone, so this processes events until they
        // are; the next test launches the same instances.
        QTRY_VERIFY(!alpha->launchController() && !beta->launchController());
    }

    void launchHandsItsInputsToTheController()
    {
        MinecraftInstance* alpha = instance(QStringLiteral("Alpha"));
        alpha->settings()->set(QStringLiteral("Profiler"), QStringLiteral("generic"));
        // "hold" keeps the game running until it is killed, so the kill below meets a live
        // process.
        setGame(alpha, QStringLiteral("hold"));
        // The profiler's go-ahead and the kill question get their default answers.
        ScriptedQuestions questions;
        LogCapture log;
        const int code = exitCodeOf(
            [&] {
                InstanceWindow* window = m_app->showInstanceWindow(alpha);
                // An explicit port: no address lookup.
                auto target = std::make_shared<MinecraftTarget>(MinecraftTarget::parse(QStringLiteral("127.0.0.1:25570"), false));
                // The account is Steve and the offline name Alex, so the checks would notice if
                // the one were used for the other.
                const auto account = MinecraftAccount::createOffline(QStringLiteral("Steve"));
                QVERIFY(m_app->launch(alpha, LaunchMode::Offline, target, account, QStringLiteral("Alex")));
                LaunchController* controller = alpha->launchController();
                QCOMPARE(controller->instance(), alpha);
                QCOMPARE(controller->launchMode(), LaunchMode::Offline);
                QCOMPARE(controller->targetToJoin(), target);
                QCOMPARE(controller->accountToUse(), account);
                QCOMPARE(controller->offlineName(), QStringLiteral("Alex"));
                QCOMPARE(controller->profiler(), m_app->profilers().value(QStringLiteral("generic")).get());
                // No main window is open here, so the instance's own window becomes the parent.
                QCOMPARE(controller->parentWidget(), window);
                // The launch starts on the next pass of the event loop.
                QVERIFY(!controller->isRunning());
                // The task is tested for null first, because it exists only after the launch has
                // begun. A pid above 0 means that there is a process to kill.
                QTRY_VERIFY_WITH_TIMEOUT(alpha->getLaunchTask() && alpha->getLaunchTask()->pid() > 0 && alpha->isRunning(), launchTimeout);

                QVERIFY(m_app->kill(alpha));
                QTRY_VERIFY_WITH_TIMEOUT(!alpha->isRunning(), launchTimeout);
                // A second kill finds nothing running, returns false and logs the one warning
                // counted at the end.
                QVERIFY(!m_app->kill(alpha));
                window->close();
            },
            launchTimeout);
        // Put back before the comparisons, as a failing QCOMPARE leaves the function at once and
        // would leave the profiler set for the tests that follow.
        alpha->settings()->set(QStringLiteral("Profiler"), QString());
        QCOMPARE(code, 0);
        // QDebug quotes a QString and puts a space between its items, hence the quotes around
        // Alpha and the space before the comma.
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("Attempted to kill instance \"Alpha\" , which isn't running.")), 1);
    }

    void profilerIsFoundByItsExactName()
    {
        MinecraftInstance* alpha = instance(QStringLiteral("Alpha"));
        // Differs from the known name "generic" in its first letter only. No profiler matches, and
        // the game still starts, without one.
        alpha->settings()->set(QStringLiteral("Profiler"), QStringLiteral("Generic"));
        setGame(alpha, QStringLiteral("0"));
        const int code = exitCodeOf(
            [&] {
                QVERIFY(launchGame(alpha));
                // Read straight after the launch, while the controller exists; the game ends by
                // itself with 0, and as no window is open that ends the program too.
                QCOMPARE(alpha->launchController()->profiler(), nullptr);
            },
            launchTimeout);
        alpha->settings()->set(QStringLiteral("Profiler"), QString());
        QCOMPARE(code, 0);
    }

    void noLaunchWhileAnUpdateRuns()
    {
        m_app->updateIsRunning(true);
        // Has to be registered before the call. Qt Test also fails the test if the message does
        // not come, so this checks the explanation as well as hiding it.
        QTest::ignoreMessage(QtDebugMsg,
                             "Cannot launch instances while an update is running. Please try again when updates are completed.");
        QVERIFY(!m_app->launch(instance(QStringLiteral("Alpha"))));
        m_app->updateIsRunning(false);
        QVERIFY(!instance(QStringLiteral("Alpha"))->launchController());
        // A refused launch must not be counted as running; otherwise updates would stay blocked
        // with no game to end.
        QVERIFY(m_app->updatesAreAllowed());
    }

    // With "AutoCloseConsole" on, the instance's window closes after a launch that succeeded only.
    void successfulLaunchMayCloseTheConsole_data()
    {
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("success") << true;
        QTest::newRow("failure") << false;
    }
    void successfulLaunchMayCloseTheConsole()
    {
        QFETCH(bool, succeeds);

        m_app->settings()->set(QStringLiteral("AutoCloseConsole"), true);
        MinecraftInstance* alpha = instance(QStringLiteral("Alpha"));
        setGame(alpha, succeeds ? QStringLiteral("0") : QStringLiteral("1"));
        bool windowStayed = false;
        const int code = exitCodeOf(
            [&] {
                // The main window keeps the program going after the game and perhaps the console
                // are gone, so the checks below still run inside the event loop.
                MainWindow* main = m_app->showMainWindow();
                // QPointer turns null when the window is destroyed, which is how the test learns
                // that it closed by itself.
                QPointer<InstanceWindow> window = m_app->showInstanceWindow(alpha);
                QVERIFY(launchGame(alpha));
                QTRY_VERIFY_WITH_TIMEOUT(!alpha->launchController(), launchTimeout);
                // Gives a closing window time to be deleted. In the failure row nothing should
                // happen, so there is no condition to wait for, just a short pause.
                QTest::qWait(20);
                // Noted before the clean-up below closes a window that stayed, and compared after
                // the loop has ended.
                windowStayed = !window.isNull();
                if (window)
                    window->close();
                main->close();
            },
            launchTimeout);
        m_app->settings()->reset(QStringLiteral("AutoCloseConsole"));
        QCOMPARE(code, 0);
        QCOMPARE(windowStayed, !succeeds);
    }

    // Takes one away with no game running. If a plain count fell to -1, the next launch would
    // raise it to 0, and a running game would look like none.
    void runningCountNeverGoesBelowZero()
    {
        QVERIFY(m_app->updatesAreAllowed());
        QTest::ignoreMessage(QtCriticalMsg, "Something went really wrong and we now have less than 0 running instances... WTF");
        m_app->subRunningInstance();
        QVERIFY(m_app->updatesAreAllowed());
        QVERIFY(m_app->shouldExitNow());
    }

    void messagesActOnceStartUpHasFinished()
    {
        MinecraftInstance* alpha = instance(QStringLiteral("Alpha"));
        MinecraftInstance* beta = instance(QStringLiteral("Beta"));
        setGame(alpha, QStringLiteral("file"));
        setGame(beta, QStringLiteral("file"));
        LogCapture log;
        const int code = exitCodeOf(
            [&] {
                // Moves the status from StartingUp to Initialized; the same kinds of message that
                // the first test saw dropped are carried out from here on.
                m_app->performMainStartupAction();
                QCOMPARE(m_app->status(), Application::Initialized);
                // An import link without its address only shows why, without waiting.
                m_app->messageReceived(message(QStringLiteral("import"), {{"url", "quorlauncher://import"}}));
                QCOMPARE(log.count(QtDebugMsg, QStringLiteral("Processing quorlauncher://import")), 1);

                // Server and world are both given, and the target takes the server, split into
                // address and port. The mode stays Normal with "TRUE" here, whereas the next
                // message, with "true" and no profile, gives Offline.
                m_app->messageReceived(message(QStringLiteral("launch"), {{"id", "Alpha"},
                                                                          {"server", "mc.example.org:25570"},
                                                                          {"world", "W"},
                                                                          {"profile", "Steve"},
                                                                          {"offline_enabled", "TRUE"},
                                                                          {"offline_name", "Alex"}}));
                LaunchController* controller = alpha->launchController();
                QVERIFY(controller);
                QCOMPARE(controller->targetToJoin()->address, QStringLiteral("mc.example.org"));
                // QCOMPARE wants the same type on both sides, hence the cast to the port's 16-bit
                // type.
                QCOMPARE(controller->targetToJoin()->port, quint16(25570));
                QCOMPARE(controller->accountToUse()->profileName(), QStringLiteral("Steve"));
                QCOMPARE(controller->launchMode(), LaunchMode::Normal);
                QCOMPARE(controller->offlineName(), QStringLiteral("Alex"));
                QTRY_VERIFY(alpha->isRunning());
                finishGame(alpha, true);

                // Without an offline name the name dialog asks, suggesting the account's name.
                ModalAnswers answers({[](QWidget* dialog) { qobject_cast<QDialog*>(dialog)->accept(); }});
                m_app->messageReceived(
                    message(QStringLiteral("launch"), {{"id", "Beta"}, {"world", "W"}, {"offline_enabled", "true"}, {"offline_name", ""}}));
                controller = instance(QStringLiteral("Beta"))->launchController();
                QVERIFY(controller);
                QCOMPARE(controller->targetToJoin()->world, QStringLiteral("W"));
                // No profile was named, so no account is handed over and the choice is left to the
                // launch.
                QCOMPARE(controller->accountToUse(), nullptr);
                QCOMPARE(controller->launchMode(), LaunchMode::Offline);
                QTRY_VERIFY(controller->isRunning());
                finishGame(beta, true);

                // A file opened through the desktop goes the same way as an import.
                QFileOpenEvent open(QUrl(QStringLiteral("zelthlauncher://import")));
                // Sent straight to the application object, where Qt delivers such events. The link
                // uses the other scheme, zelthlauncher, and has no address either, so it opens no
                // import.
                QCoreApplication::sendEvent(m_app, &open);
                QCOMPARE(log.count(QtDebugMsg, QStringLiteral("Processing zelthlauncher://import")), 1);

                // "activate" raises the window that is there.
                MainWindow* main = m_app->showMainWindow();
                m_app->messageReceived(message(QStringLiteral("activate")));
                QCOMPARE(m_app->showMainWindow(), main);
                // The last window closes here; the program then ends with 0 once neither game is
                // counted any more.
                main->close();
            },
            launchTimeout);
        QCOMPARE(code, 0);
    }

    // A player opens a pack file while the program runs: the later copy hands it over and ends, while the
    // import it started, with its dialogs, outlasts the connection that brought it. The program lives on
    // whether the import finishes or is aborted, and takes the next hand-over.
    void handedOverImportOutlastsItsConnection_data()
    {
        QTest::addColumn<bool>("aborted");
        QTest::newRow("import finishes") << false;
        QTest::newRow("import aborted") << true;
    }
    void handedOverImportOutlastsItsConnection()
    {
        QFETCH(bool, aborted);
        // The new-instance dialog's catalogues ask loopback servers only.
        PlatformsAtLoopback platforms;
        QVERIFY(platforms.isListening());
        m_app->settings()->set(QStringLiteral("MetaURLOverride"), platforms.server().url(QStringLiteral("/meta/")).toString());
        m_app->settings()->set(QStringLiteral("DownloadGameFilesDuringInstanceCreation"), false);
        QTemporaryDir packs;
        // A pack of its own each time, so that no earlier import makes it an update.
        const QString name = QString::fromLatin1(QTest::currentDataTag());
        const QString pack = writeModrinthPack(packs.filePath(name + QStringLiteral(".mrpack")), name, aborted);
        const ApplicationId channel = freshChannel();
        // Plays the running program on the channel. It must exist before a LaterCopy starts, since
        // the first peer on a channel is the one that receives.
        LocalPeer primary(nullptr, channel);
        QVERIFY(!primary.isClient());
        // The check is what answers the later copy, while the signal connected below starts the
        // work; the two together let the sender finish before the import does.
        primary.setCheck([this](const QByteArray& received) { return m_app->checkMessage(received); });
        connect(&primary, &LocalPeer::messageReceived, m_app, &Application::messageReceived);
        // Earlier rows leave their imports behind, so the check is relative. With Alpha and Beta
        // alone, a finished import goes from 2 to 3; the aborted row then starts at 3 and stays
        // there.
        const int instancesBefore = m_app->instances()->rowCount();

        const int code = exitCodeOf(
            [&] {
                // Start-up has ended: the window is open and requests are carried out.
                m_app->performMainStartupAction();
                // Declared before the handlers, which hold a reference to it, so it outlives them.
                // The path travels as a file URL, the form in which a link arrives too.
                LaterCopy later(channel, message("import", {{"url", QUrl::fromLocalFile(pack).toString()}}));
                // The new-instance dialog is answered only once the later copy has gone with its connection.
                QList<ModalAnswers::Handler> handlers{[&later](QWidget* dialog) {
                    // Runs the event loop while the dialog is open, so the connection can end in
                    // the middle of the import; accepting earlier would not test that.
                    QTRY_VERIFY(later.hasEnded());
                    qobject_cast<QDialog*>(dialog)->accept();
                }};
                // The import asks about the file from elsewhere; No aborts it.
                QString asked;
                // Handlers are used in order, one per dialog: one for a finished import, two for
                // an aborted one.
                if (aborted)
                    handlers.append([&asked](QWidget* question) {
                        // The class name is kept so that the test can tell the expected question
                        // from some other dialog that was rejected in its place.
                        asked = QString::fromLatin1(question->metaObject()->className());
                        qobject_cast<QDialog*>(question)->reject();
                    });
                ModalAnswers answers(handlers);
                // Boxes that show without waiting, such as one an earlier test left open, are no part of this.
                answers.alwaysReject("QMessageBox");
                // Waits until each handler has had its dialog, one or two by row. An import that
                // stops early fails here and not in a later comparison.
                QTRY_COMPARE_WITH_TIMEOUT(answers.answered(), handlers.size(), 20000);
                // The import may still show a modal window of its own after the last answer; the
                // instances are counted when that has gone too.
                QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), 20000);
                QVERIFY2(later.sent(), qPrintable(later.sent().error()));
                QCOMPARE(asked, aborted ? QStringLiteral("UntrustedModsDialog") : QString());
                QTRY_COMPARE(m_app->instances()->rowCount(), instancesBefore + (aborted ? 0 : 1));

                // A second hand-over over the same primary shows that neither a finished nor an
                // aborted import has stopped it from listening.
                LaterCopy another(channel, message("activate"));
                QTRY_VERIFY(another.hasEnded());
                QVERIFY2(another.sent(), qPrintable(another.sent().error()));
                m_app->showMainWindow()->close();
            },
            60000);
        QCOMPARE(code, 0);
        m_app->settings()->reset(QStringLiteral("DownloadGameFilesDuringInstanceCreation"));
        m_app->settings()->reset(QStringLiteral("MetaURLOverride"));
    }

    void globalSettingsDialogWritesWhenItCloses()
    {
        QSignalSpy aboutToOpen(m_app, &Application::globalSettingsAboutToOpen);
        QSignalSpy applied(m_app, &Application::globalSettingsApplied);
        QString title;
        QString page;
        QVariant storedWhileOpen;
        // The answer only collects values, and the comparisons follow after the dialog has closed:
        // a failed check inside it would leave just the lambda.
        runSettingsDialog(QStringLiteral("proxy-settings"), [&](PageDialog* dialog) {
            title = dialog->windowTitle();
            page = dialog->findChild<PageContainer*>()->selectedPage()->id();
            // Changes a setting while the dialog is open, then reads the file through a separate
            // QSettings: the value must be missing there now and present after OK.
            m_app->settings()->set(QStringLiteral("DataPackDownloadGeometry"), QStringLiteral("AAAA"));
            storedWhileOpen =
                QSettings(BuildConfig.launcherConfigFile, QSettings::IniFormat).value(QStringLiteral("DataPackDownloadGeometry"));
        });
        QCOMPARE(aboutToOpen.count(), 1);
        QCOMPARE(applied.count(), 1);
        QCOMPARE(title, QStringLiteral("Settings"));
        QCOMPARE(page, QStringLiteral("proxy-settings"));
        QVERIFY(!storedWhileOpen.isValid());
        QCOMPARE(
            QSettings(BuildConfig.launcherConfigFile, QSettings::IniFormat).value(QStringLiteral("DataPackDownloadGeometry")).toString(),
            QStringLiteral("AAAA"));
        m_app->settings()->reset(QStringLiteral("DataPackDownloadGeometry"));
    }

    // A CurseForge key and a Microsoft client id set on the Services page count once the dialog applies,
    // without a restart: what reads the capabilities (pages, link handling, the platforms' headers)
    // follows at once.
    void servicesCredentialsCountOnceApplied()
    {
        // With a key built in, SupportsFlame would hold from the start, and the step from absent
        // to present could not be seen.
        if (!BuildConfig.flameApiKey.isEmpty() || !BuildConfig.msaClientId.isEmpty())
            QSKIP("This build has credentials of its own");
        // Takes the starting state from the settings as they are now, so the two checks below do
        // not depend on what an earlier test left.
        m_app->updateCapabilities();
        QVERIFY(!m_app->capabilities().testFlag(Application::SupportsFlame));
        QVERIFY(!Net::Environment::current()->hasFlameAPIKey());
        runSettingsDialog(QStringLiteral("apis"), [](PageDialog* dialog) {
            // The fields are found by type and object name; findChild gives null if a name on the
            // page changes.
            dialog->findChild<QLineEdit*>(QStringLiteral("flameKey"))->setText(QStringLiteral("cf-key"));
            dialog->findChild<QLineEdit*>(QStringLiteral("msaClientID"))->setText(QStringLiteral("00000000-0000-0000-0000-000000000001"));
        });

        // The test does not call updateCapabilities here: applying the dialog has to do it.
        QVERIFY(m_app->capabilities().testFlag(Application::SupportsFlame));
        QVERIFY(m_app->capabilities().testFlag(Application::SupportsMSA));
        QVERIFY(Net::Environment::current()->hasFlameAPIKey());
        AccountListPage accounts;
        // Visibility is a property of the QAction itself, so it can be read although the page is
        // never shown.
        QVERIFY(accounts.findChild<QAction*>(QStringLiteral("actionAddMicrosoft"))->isVisible());

        // The key is kept through the secrets object and the client id as a plain setting, so each
        // is undone its own way; the capabilities are then worked out again without them.
        m_app->secrets()->set(QStringLiteral("FlameKeyOverride"), QString(), m_app->settings());
        m_app->settings()->reset(QStringLiteral("MSAClientIDOverride"));
        m_app->updateCapabilities();
    }

    void jsonEditorGetsTheAbsolutePath()
    {
        const QString script = QDir::current().absoluteFilePath(QStringLiteral("editor.sh"));
        const QString output = QDir::current().absoluteFilePath(QStringLiteral("editor.out"));
        QVERIFY(TestSupport::writeFile(script, QStringLiteral("#!/bin/sh\nprintf '%s' \"$@\" > '%1'\n").arg(output).toUtf8()));
        // A newly written file is not executable, and the script is started as a program.
        QVERIFY(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        m_app->settings()->set(QStringLiteral("JsonEditor"), script);
        // Given relative to the working directory; the patch file is not created, as the test
        // looks at the path alone.
        QVERIFY(m_app->openJsonEditor(QStringLiteral("instances/Alpha/patches/x.json")));
        // The editor is a process of its own and may write after openJsonEditor has returned, so
        // the file is read again until it matches.
        QTRY_COMPARE(QString::fromUtf8(TestSupport::readFile(output)),
                     QDir::current().absoluteFilePath(QStringLiteral("instances/Alpha/patches/x.json")));
        m_app->settings()->reset(QStringLiteral("JsonEditor"));
    }
};

// The application comes first, so it exists before the test's members and is destroyed after them.
// There is no exec() here because the tests run the event loop themselves; the number of failed
// tests becomes the exit code.
int main(int argc, char** argv)
{
    Application app(argc, argv);
    ApplicationWindowsTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "ApplicationWindowsTest.moc"
