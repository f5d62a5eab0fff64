/*
 * Runs whole launches through the controller, from the choice of account to the game's exit, with
 * a small Java program as the game. Test environments answer in place of the launcher's windows,
 * sign-in, Java lookup and network, and record what they were asked. The game jar is built once
 * for the class; each test then calls prepare() for a new data directory, instance and account
 * before it launches. Results are read from the controller's outcome and from the console of the
 * launch task that the instance keeps.
 */
#include "accounts/AccountList.h"
#include "accounts/AuthEnvironment.h"
#include "instances/MinecraftInstance.h"
#include "launch/LaunchController.h"
#include "launch/LaunchEnvironment.h"
#include "launch/LaunchTask.h"
#include "settings/SettingsObject.h"

#include "../java/JavaTestSupport.h"
#include "FakeGame.h"
#include "LaunchTestSupport.h"
#include "ScriptedQuestions.h"
#include "TestNetEnvironment.h"
#include "TestSupport.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTest>

namespace {

// The launch's questions answered from the test: the account choice, the offline name and the
// progress dialogs, each counted.
class TestLaunchEnvironment : public LaunchEnvironment {
public:
    // Registers itself for its whole lifetime, and the destructor clears the registration
    // whichever object is current. An old environment must therefore be destroyed before a new one
    // is made, or the new one would end up unregistered.
    TestLaunchEnvironment() { setCurrent(this); }
    ~TestLaunchEnvironment() override { setCurrent(nullptr); }

    AccountList* accounts() override { return &list; }
    void showAccountSettings(QWidget*) override { ++accountSettingsShown; }
    void showInstanceWindow(BaseInstance*, const QString& page) override { windowPages << page; }
    void showMainWindow() override {}
    bool isInstanceWindow(QWidget*) const override { return false; }
    // Hands back the account the test has put into "chosen", null by default, and never makes it
    // the global default.
    MinecraftAccountPtr chooseAccount(QWidget*, const QString& message, bool& useAsGlobalDefault) override
    {
        chooseMessages << message;
        useAsGlobalDefault = false;
        return chosen;
    }
    // An empty optional stands for a cancelled dialog; a value is the name the player typed.
    std::optional<QString> askOfflineName(QWidget*, const QString& title, const QString& message, const QString& name) override
    {
        nameQuestions << QStringList{title, message, name};
        return offlineName;
    }
    bool setUpProfile(QWidget*, const MinecraftAccountPtr&) override { return false; }
    MinecraftAccountPtr newMicrosoftAccount(QWidget*, const QString&) override { return nullptr; }
    // Turns the event loop until the task has ended, as a modal dialog would, but for 30 seconds
    // at most. Returning early would let the controller go on with an unfinished task.
    void showProgress(QWidget*, Task* task) override
    {
        QTest::qWaitFor([task] { return task->isFinished(); }, 30000);
    }

    AccountList list{nullptr};
    MinecraftAccountPtr chosen;
    // Starts without a value, so a test that expects a name to be asked for has to set one or the
    // question counts as cancelled.
    std::optional<QString> offlineName;
    int accountSettingsShown = 0;
    QStringList windowPages;
    QStringList chooseMessages;
    QList<QStringList> nameQuestions;
};

// The sign-in's settings, of which the launch reads only the Microsoft client id.
class ClientIdEnvironment : public AuthEnvironment {
public:
    // Current for as long as it exists, so a test keeps it as a local variable around the launch.
    explicit ClientIdEnvironment(const QString& clientId) : m_clientId(clientId) { setCurrent(this); }
    ~ClientIdEnvironment() override { setCurrent(nullptr); }

    QNetworkAccessManager* network() const override { return nullptr; }
    QString getMSAClientID() const override { return m_clientId; }
    bool isPortable() const override { return false; }
    QString launcherBinaryName() const override { return QStringLiteral("quorlauncher"); }
    QString loginCallbackUrl() const override { return QString(); }
    QMetaObject::Connection connectOAuthReply(QObject*, std::function<void(const QVariantMap&)>) override { return {}; }

private:
    QString m_clientId;
};

// Resolves links to the real program, and gives an empty path when no java is found, which
// initTestCase turns into a failure.
QString systemJava()
{
    return QFileInfo(QStandardPaths::findExecutable(QStringLiteral("java"))).canonicalFilePath();
}

}  // namespace

class LaunchControllerTest : public QObject {
    Q_OBJECT

private:
    // Lives as long as the test object, since the jar in it is used by every prepared instance.
    QTemporaryDir m_gameDir;
    QString m_gameJar;
    std::unique_ptr<InstanceTests::DataDir> m_data;
    std::unique_ptr<MinecraftInstance> m_instance;
    std::unique_ptr<JavaTests::TestJavaEnvironment> m_java;
    std::unique_ptr<TestLaunchEnvironment> m_launch;
    std::unique_ptr<TestNetEnvironment> m_net;

    // A fresh data directory with the game's instance "test" and an offline account "Steve" as default.
    bool prepare(const QByteArray& config = {}, const QString& env = {})
    {
        // The order matters: the instance goes before the data directory it was opened from, and
        // the old launch environment goes before line-for-line the same kind is made below,
        // because its destructor clears the current one.
        m_instance.reset();
        m_launch.reset();
        m_data.reset();
        m_data = std::make_unique<InstanceTests::DataDir>();
        if (!m_data->prepare())
            return false;
        // The controller stores the last offline name in this setting, and a test reads it back,
        // so it has to exist in the fresh global settings.
        m_data->global()->registerSetting(QStringLiteral("LastOfflinePlayerName"), QString());
        m_data->global()->set(QStringLiteral("JavaPath"), systemJava());
        m_data->global()->set(QStringLiteral("ShowConsoleOnError"), false);
        if (!FakeGame::writeInstance(m_data->path(QStringLiteral("test")), m_data->path(QStringLiteral("libraries")), m_gameJar, config))
            return false;
        m_instance = m_data->open(QStringLiteral("test"));
        // The variables are given as a JSON object, and the override switch is set along with them
        // so that the instance's own value counts.
        if (!env.isEmpty()) {
            m_instance->settings()->set(QStringLiteral("OverrideEnv"), true);
            m_instance->settings()->set(QStringLiteral("Env"), env);
        }
        m_launch = std::make_unique<TestLaunchEnvironment>();
        auto steve = MinecraftAccount::createOffline(QStringLiteral("Steve"));
        m_launch->list.addAccount(steve);
        // Being in the list is not enough: the launch is to find an account without asking for
        // one.
        m_launch->list.setDefaultAccount(steve);
        return true;
    }

    // Runs a launch through the controller to its end.
    std::unique_ptr<LaunchController> launch(LaunchMode mode = LaunchMode::Offline, const QString& offlineName = QStringLiteral("Steve"))
    {
        auto controller = std::make_unique<LaunchController>();
        controller->setInstance(m_instance.get());
        controller->setLaunchMode(mode);
        controller->setOfflineName(offlineName);
        controller->start();
        // A launch that takes longer than a minute is returned unfinished with a warning, so
        // callers still have to check its outcome.
        if (!QTest::qWaitFor([&] { return controller->isFinished(); }, 60000))
            qWarning("The launch did not end");
        return controller;
    }

    // Joins the console lines of the instance's current launch task, or gives an empty text while
    // there is none. It works during a launch as well as after it, which the kill test relies on.
    QString console() const
    {
        auto task = m_instance->getLaunchTask();
        return task ? LaunchTests::consoleLines(*task).join(u'\n') : QString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Compiling the game needs javac and jar, so a Java runtime alone is not enough for these
        // tests.
        m_gameJar = FakeGame::buildJar(m_gameDir.path());
        QVERIFY2(!m_gameJar.isEmpty(), "javac or jar failed");
        QVERIFY(!systemJava().isEmpty());
        m_java = std::make_unique<JavaTests::TestJavaEnvironment>();
        m_net = std::make_unique<TestNetEnvironment>();
        // Set in the test's own process, which the game would normally inherit from. The game
        // prints its environment, and the offline test checks that none of the four got through.
        qputenv("JAVA_HOME", "/nowhere");
        qputenv("CLASSPATH", "/nowhere");
        qputenv("JAVA_TOOL_OPTIONS", "-Dfake=1");
        qputenv("LAUNCHER_X", "x");
    }

    // One row of the failure test points this folder at a temporary directory, so it is set anew
    // before each test.
    void init() { m_java->jarFolder = QFileInfo(JavaTests::builtJavaCheck()).path(); }

    void gameRunsOffline_data()
    {
        QTest::addColumn<QString>("exitCode");
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("exit 0") << "0" << true;
        QTest::newRow("exit 3") << "3" << false;
    }
    void gameRunsOffline()
    {
        QFETCH(QString, exitCode);
        QFETCH(bool, succeeds);
        // The variables reach the game through the instance's settings: FAKEGAME_EXIT sets its
        // exit code, and INST_ID checks that a user's value arrives under a name of the launcher's
        // own kind.
        QVERIFY(prepare("OverrideCommands=true\nPostExitCommand=touch post-exit-ran\n",
                        QStringLiteral("{\"FAKEGAME_EXIT\": \"%1\", \"INST_ID\": \"fromEnv\"}").arg(exitCode)));
        auto controller = launch();
        const QString text = console();
        QVERIFY2(controller->wasSuccessful() == succeeds, qPrintable(controller->failReason() + "\n" + text));
        if (!succeeds)
            QCOMPARE(controller->failReason(), QStringLiteral("Game crashed."));
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral(" version: .* \\(.*\\)"))), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Launched instance in offline mode")));
        QVERIFY(text.contains(QStringLiteral("Minecraft process ID: ")));
        QVERIFY(text.contains(QStringLiteral("FAKEGAME")));
        // The exit code appears in the console for both rows, though only 3 makes the launch fail,
        // with "Game crashed." as the reason.
        QVERIFY(text.contains(QStringLiteral("Process exited with code %1.").arg(exitCode)));
        // The arguments as the script's "param" lines gave them: the double space is gone.
        QVERIFY(text.contains(QStringLiteral("ARG --username\nARG Steve\nARG --accessToken\nARG 0\nENV")));
        for (const char* gone : {"JAVA_HOME", "CLASSPATH", "JAVA_TOOL_OPTIONS", "LAUNCHER_X"})
            QVERIFY2(text.contains(QStringLiteral("ENV %1=<unset>").arg(QLatin1String(gone))), gone);
        QVERIFY(text.contains(QStringLiteral("ENV INST_NAME=Test")));
        QVERIFY(text.contains(QStringLiteral("ENV NO_COLOR=1")));
        QVERIFY(text.contains(QStringLiteral("ENV INST_ID=fromEnv")));
        QVERIFY(text.contains(QStringLiteral("ENV INST_DIR=") + m_data->path(QStringLiteral("test"))));
        // The post-exit command runs after the game; what the launch made for the game is gone.
        QCOMPARE(QFileInfo::exists(QDir(m_instance->gameRoot()).filePath(QStringLiteral("post-exit-ran"))), succeeds);
        QVERIFY(!QFileInfo::exists(m_instance->getNativePath()));
        QVERIFY(!QFileInfo::exists(QDir(m_instance->binRoot()).filePath(QStringLiteral("minecraft.jar"))));
        // The game arguments travel on standard input only.
        QVERIFY(!text.contains(QStringLiteral("Java arguments:\n  --username")));
        QVERIFY(!m_instance->isRunning());
    }

    void launchFailures_data()
    {
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<QString>("offlineName");
        QTest::addColumn<bool>("noLauncherJar");
        QTest::addColumn<QString>("reason");
        // The launch values are handed over line by line, so a name with a line break would spill
        // into a line of its own. The launch is refused as a whole instead of the name being
        // altered.
        QTest::newRow("line break in the name")
            << QByteArray() << "Ste\nve" << false << "The launch value \"param\" holds a line break; the launch was refused.";
        // The message names the program alone, without its "--flag".
        QTest::newRow("wrapper not found") << QByteArray("OverrideCommands=true\nWrapperCommand=nosuchwrap --flag\n") << "Steve" << false
                                           << "The wrapper command \"nosuchwrap\" couldn't be found.";
        QTest::newRow("no launcher library") << QByteArray() << "Steve" << true
                                             << "Launcher library could not be found. Please check your installation.";
    }
    void launchFailures()
    {
        QFETCH(QByteArray, config);
        QFETCH(QString, offlineName);
        QFETCH(bool, noLauncherJar);
        QFETCH(QString, reason);
        QVERIFY(prepare(config));
        // The Java check still finds its probe; only the launcher's own jars are missing.
        QTemporaryDir onlyProbe;
        if (noLauncherJar) {
            QVERIFY(QFile::copy(JavaTests::builtJavaCheck(), QDir(onlyProbe.path()).filePath(QStringLiteral("JavaCheck.jar"))));
            m_java->jarFolder = onlyProbe.path();
        }
        auto controller = launch(LaunchMode::Offline, offlineName);
        QVERIFY(!controller->wasSuccessful());
        QCOMPARE(controller->failReason(), reason);
        // The game prints this word when it starts, so its absence shows that the launch stopped
        // before the game.
        QVERIFY2(!console().contains(QStringLiteral("FAKEGAME")), qPrintable(console()));
    }

    void missingLibraryOffline()
    {
        QVERIFY(prepare());
        const QString mainJar = m_data->path(QStringLiteral("libraries/com/mojang/minecraft/1.20.1/minecraft-1.20.1-client.jar"));
        QVERIFY(QFile::remove(mainJar));
        QTcpServer closed;
        // Takes a free port and gives it up again, so that the library host refuses the connection
        // and no download is added to the launch.
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        m_net->addressOverrides.insert(QStringLiteral("LibrariesURLOverride"), QStringLiteral("https://127.0.0.1:%1/").arg(port));
        auto controller = launch();
        m_net->addressOverrides.clear();
        QCOMPARE(controller->failReason(), QStringLiteral("Required libraries are missing"));
        // The console must name the very file that was removed, so that the player can tell which
        // library is missing.
        QVERIFY(console().contains(QStringLiteral("Missing libraries:\n  ") + mainJar));
        QVERIFY2(console().contains(QStringLiteral("Download them with \"Download all\" on the Version page of the instance, or launch it "
                                                   "once with a Microsoft account")),
                 qPrintable(console()));
    }

    // The question offers only the accounts this build can add.
    void noAccounts_data()
    {
        QTest::addColumn<QString>("clientId");
        QTest::addColumn<QString>("text");
        QTest::newRow("with a Microsoft client id") << "6a3fb1e2-41c7-4d0e-9b52-0c8e7d9f1a23"
                                                    << "To play, add an account (Microsoft or Offline). Open the account manager now?";
        QTest::newRow("without") << ""
                                 << "To play, add an offline account. Signing in with Microsoft needs a Microsoft client ID, which "
                                    "goes into Settings, on the Services page.\n\nOpen the account manager now?";
    }
    void noAccounts()
    {
        QFETCH(QString, clientId);
        QFETCH(QString, text);
        // Has to exist before the launch starts, because the wording of the question depends on
        // the client id.
        const ClientIdEnvironment auth(clientId);
        QVERIFY(prepare());
        // Removes Steve, the one account prepare() added, so the list is empty.
        m_launch->list.removeAccount(m_launch->list.index(0));
        // Answering No must leave the account settings closed and end the launch with a reason. An
        // answer of Yes would open them, which the counter at the end would show.
        ScriptedQuestions questions({ScriptedQuestions::button(UserQuestions::No)});
        auto controller = launch(LaunchMode::Normal, QString());
        QCOMPARE(controller->failReason(), QStringLiteral("No account selected for launch"));
        QCOMPARE(questions.asked().size(), 1);
        QCOMPARE(questions.asked().first().title, QStringLiteral("No Accounts"));
        QCOMPARE(questions.asked().first().text, text);
        QCOMPARE(m_launch->accountSettingsShown, 0);
    }

    void offlineNameAsked()
    {
        QVERIFY(prepare());
        // With neither a name passed to the launch nor one remembered, the player has to be asked.
        m_data->global()->set(QStringLiteral("LastOfflinePlayerName"), QString());
        m_launch->offlineName = QStringLiteral("Alex");
        auto controller = launch(LaunchMode::Offline, QString());
        QVERIFY2(controller->wasSuccessful(), qPrintable(controller->failReason()));
        QCOMPARE(m_launch->nameQuestions.size(), 1);
        QCOMPARE(m_launch->nameQuestions.first().at(0), QStringLiteral("Player name"));
        QCOMPARE(m_launch->nameQuestions.first().at(1), QStringLiteral("Choose your offline mode player name"));
        // The chosen name has to reach the game as an argument and also be remembered for the next
        // offline launch.
        QVERIFY(console().contains(QStringLiteral("ARG Alex")));
        QCOMPARE(m_data->global()->get(QStringLiteral("LastOfflinePlayerName")).toString(), QStringLiteral("Alex"));

        // Cancelled, the launch ends as aborted.
        m_launch->offlineName.reset();
        auto cancelled = launch(LaunchMode::Offline, QString());
        QVERIFY(!cancelled->wasSuccessful());
        QVERIFY(cancelled->failReason().isEmpty() || !cancelled->wasSuccessful());
    }

    void killAsksFirst()
    {
        // "hold" keeps the game running until it is killed, so that there is something to abort.
        QVERIFY(prepare({}, QStringLiteral("{\"FAKEGAME_EXIT\": \"hold\"}")));
        // Started by hand, because the launch helper would wait for an end that doesn't come by
        // itself.
        LaunchController controller;
        QVERIFY(controller.abort());  // nothing to abort yet
        controller.setInstance(m_instance.get());
        controller.setLaunchMode(LaunchMode::Offline);
        controller.setOfflineName(QStringLiteral("Steve"));
        controller.start();
        // Waits for the game's first output; an abort before that would meet a launch that is
        // still preparing.
        QVERIFY(QTest::qWaitFor([&] { return console().contains(QStringLiteral("FAKEGAME")); }, 60000));
        // The answers are used in order: No for the first abort, which returns false and leaves
        // the game running, and Yes for the second, which returns true.
        ScriptedQuestions questions({ScriptedQuestions::button(UserQuestions::No), ScriptedQuestions::button(UserQuestions::Yes)});
        QVERIFY(!controller.abort());
        QVERIFY(controller.isRunning());
        QVERIFY(controller.abort());
        // The second abort only sets the kill going; the end of the process arrives through the
        // event loop.
        QVERIFY(QTest::qWaitFor([&] { return controller.isFinished(); }, 30000));
        QCOMPARE(questions.asked().size(), 2);
        QCOMPARE(questions.asked().first().title, QStringLiteral("Kill Minecraft?"));
        QVERIFY(!controller.wasSuccessful());
    }
};

QTEST_MAIN(LaunchControllerTest)
#include "LaunchControllerTest.moc"
