/*
 * Checks which steps a launch is assembled from, and in which order, without running them. Each
 * test opens an instance, lets the assembly build a task for a session and an optional target, and
 * compares the step names. The offline cases also need a library host: a local TCP server, put in
 * place through an address override, shows whether the assembly tried to connect. The override
 * lives in an environment shared by all tests, so it is set just before the assembly and cleared
 * right after it.
 */
#include "launch/LaunchAssembly.h"
#include "launch/LaunchTask.h"
#include "settings/SettingsObject.h"

#include "../instances/RealGameInstance.h"
#include "LaunchSteps.h"
#include "TestNetEnvironment.h"

#include <QTcpServer>
#include <QTest>

class LaunchAssemblyTest : public QObject {
    Q_OBJECT

    InstanceTests::DataDir m_data;
    // Its address overrides outlast a single test, so each test that inserts one also clears it.
    TestNetEnvironment m_net;

    // Builds a session by hand, with no sign-in. Offline it carries the placeholders "-" and "0"
    // where an online one has tokens.
    static AuthSessionPtr session(LaunchMode mode)
    {
        auto session = std::make_shared<AuthSession>();
        session->launchMode = mode;
        session->player_name = QStringLiteral("Steve");
        session->session = mode == LaunchMode::Offline ? QStringLiteral("-") : QStringLiteral("token:t:u");
        session->access_token = mode == LaunchMode::Offline ? QStringLiteral("0") : QStringLiteral("t");
        return session;
    }

private Q_SLOTS:
    void init() { QVERIFY(m_data.prepare()); }

    void stepsOfALaunch_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<QStringList>("steps");

        // The lists are the stretches that the rows put together. TaskStepWrapper stands once in
        // the checks and four times in the updates, so a launch holds one of them without
        // downloads and five with them; the tests of a missing library count on these numbers.
        const QStringList head{"TextPrint", "CreateGameFolders"};
        const QStringList checks{"TaskStepWrapper", "AutoInstallJava", "CheckJava", "VerifyJavaInstall"};
        const QStringList updates{"TaskStepWrapper", "TaskStepWrapper", "TaskStepWrapper", "TaskStepWrapper"};
        const QStringList files{"ModMinecraftJar", "ScanModFolders", "EnsureAvailableMemory"};
        const QStringList tail{"PrintInstanceInfo", "ExtractNatives", "ReconstructAssets", "LauncherPartLaunch"};
        QTest::newRow("online") << int(LaunchMode::Normal) << "" << QByteArray()
                                << head + checks + QStringList{"ClaimAccount"} + updates + files + tail;
        QTest::newRow("offline, libraries present")
            << int(LaunchMode::Offline) << "" << QByteArray() << head + checks + QStringList{"EnsureOfflineLibraries"} + files + tail;
        // A target without a port adds a lookup of the server's address ahead of the Java checks;
        // "host:25570" in the next row already names the port and adds none.
        QTest::newRow("server without a port") << int(LaunchMode::Offline) << "host" << QByteArray()
                                               << head + QStringList{"LookupServerAddress"} + checks +
                                                      QStringList{"EnsureOfflineLibraries"} + files + tail;
        QTest::newRow("server with a port") << int(LaunchMode::Offline) << "host:25570" << QByteArray()
                                            << head + checks + QStringList{"EnsureOfflineLibraries"} + files + tail;
        // Three commands give three LaunchCommand steps: after the folders are made, before the
        // instance info is printed, and after the game. Quitting comes last, so the final command
        // still has its turn.
        QTest::newRow("commands and quitting")
            << int(LaunchMode::Offline) << ""
            << QByteArray(
                   "OverrideCommands=true\nPreLoadCommand=true\nPreLaunchCommand=true\nPostExitCommand=true\n"
                   "OverrideMiscellaneous=true\nQuitAfterGameStop=true\n")
            << head + QStringList{"LaunchCommand"} + checks + QStringList{"EnsureOfflineLibraries"} + files + QStringList{"LaunchCommand"} +
                   tail + QStringList{"LaunchCommand", "QuitAfterGameStop"};
    }
    void stepsOfALaunch()
    {
        QFETCH(int, mode);
        QFETCH(QString, target);
        QFETCH(QByteArray, config);
        QFETCH(QStringList, steps);
        auto instance = LaunchSteps::gameInstance(m_data, config);
        QVERIFY(instance);
        // No target is passed as a null pointer, not as a parsed empty string. The false marks the
        // text as a server; a world is parsed with true.
        auto parsed = target.isEmpty() ? nullptr : std::make_shared<MinecraftTarget>(MinecraftTarget::parse(target, false));
        QSignalSpy changed(instance.get(), &BaseInstance::launchTaskChanged);
        auto task = LaunchAssembly::createLaunchTask(instance.get(), session(LaunchMode(mode)), parsed);
        // The task must also be the one the instance now holds, and the change must be announced
        // exactly once.
        QCOMPARE(LaunchSteps::stepNames(*task), steps);
        QCOMPARE(instance->getLaunchTask(), task);
        QCOMPARE(changed.count(), 1);
    }

    // With a library missing offline, the downloads are added only when the library host takes a connection.
    void missingLibraryTriesTheHost_data()
    {
        QTest::addColumn<bool>("listening");
        QTest::newRow("host listening") << true;
        QTest::newRow("host closed") << false;
    }
    void missingLibraryTriesTheHost()
    {
        QFETCH(bool, listening);
        auto instance = LaunchSteps::gameInstance(m_data);
        QVERIFY(instance);
        // The client jar counts as a library here, so removing it is enough to make the set
        // incomplete.
        QVERIFY(QFile::remove(m_data.path(QStringLiteral("libraries/com/mojang/minecraft/1.20.1/minecraft-1.20.1-client.jar"))));
        QTcpServer host;
        QVERIFY(host.listen(QHostAddress::LocalHost));
        // Listening first and closing afterwards yields a port number on which nothing listens, so
        // the connection is refused at once instead of running into a timeout.
        const quint16 port = host.serverPort();
        if (!listening)
            host.close();
        m_net.addressOverrides.insert(QStringLiteral("LibrariesURLOverride"), QStringLiteral("https://127.0.0.1:%1/").arg(port));
        auto task = LaunchAssembly::createLaunchTask(instance.get(), session(LaunchMode::Offline), nullptr);
        m_net.addressOverrides.clear();
        const QStringList names = LaunchSteps::stepNames(*task);
        // Five is the one wrapper of the checks plus the four downloads; one means that no
        // download was added.
        QCOMPARE(names.count(QStringLiteral("TaskStepWrapper")), listening ? 5 : 1);
        // The library check has to follow the downloads, or it would fail on files that are about
        // to arrive. An absent check gives index -1 and fails here too.
        QVERIFY(names.indexOf(QStringLiteral("EnsureOfflineLibraries")) > names.lastIndexOf(QStringLiteral("TaskStepWrapper")));
    }

    // The library host is tried only for a missing library: with every library present the assembly
    // never connects, so it never waits for the host.
    void libraryHostTriedOnlyForAMissingLibrary_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("removeOne");
        QTest::newRow("tiny game, all present") << "" << false;
        QTest::newRow("1.20.1, all present") << "1.20.1" << false;
        QTest::newRow("1.12.2, all present") << "1.12.2" << false;
        QTest::newRow("1.20.1, one missing") << "1.20.1" << true;
    }
    void libraryHostTriedOnlyForAMissingLibrary()
    {
        QFETCH(QString, version);
        QFETCH(bool, removeOne);
        auto instance = version.isEmpty() ? LaunchSteps::gameInstance(m_data) : RealGame::open(m_data, QStringLiteral("real"), version);
        QVERIFY(instance);
        QVERIFY(RealGame::placeLibraries(*instance));
        // Confirms the starting point: without it, a library that was never placed would make the
        // "all present" rows connect for the wrong reason.
        QVERIFY(LaunchAssembly::firstMissingLibrary(instance.get()).isEmpty());
        if (removeOne)
            QVERIFY(QFile::remove(instance->getClassPath().first()));
        QTcpServer host;
        QVERIFY(host.listen(QHostAddress::LocalHost));
        m_net.addressOverrides.insert(QStringLiteral("LibrariesURLOverride"),
                                      QStringLiteral("https://127.0.0.1:%1/").arg(host.serverPort()));
        auto task = LaunchAssembly::createLaunchTask(instance.get(), session(LaunchMode::Offline), nullptr);
        m_net.addressOverrides.clear();
        // The system completes the connection for the listening socket, so it can be picked up
        // here after the assembly has returned. Where one is expected the wait may take 5 seconds;
        // where none is, 300 ms pass before its absence is accepted.
        QCOMPARE(host.waitForNewConnection(removeOne ? 5000 : 300), removeOne);
        QCOMPARE(LaunchSteps::stepNames(*task).count(QStringLiteral("TaskStepWrapper")), removeOne ? 5 : 1);
    }

    void joinSettingsGiveTheTarget()
    {
        // The settings name both a server and a world. The lookup step shows that the server is
        // used, as its address has no port.
        auto instance =
            LaunchSteps::gameInstance(m_data, "JoinServerOnLaunch=true\nJoinServerOnLaunchAddress=server.test\nJoinWorldOnLaunch=World\n");
        QVERIFY(instance);
        auto task = LaunchAssembly::createLaunchTask(instance.get(), session(LaunchMode::Offline), nullptr);
        QVERIFY(LaunchSteps::stepNames(*task).contains(QStringLiteral("LookupServerAddress")));
        // A target of the caller wins over the settings.
        auto world = std::make_shared<MinecraftTarget>(MinecraftTarget::parse(QStringLiteral("Mine"), true));
        task = LaunchAssembly::createLaunchTask(instance.get(), session(LaunchMode::Offline), world);
        QVERIFY(!LaunchSteps::stepNames(*task).contains(QStringLiteral("LookupServerAddress")));
    }
};

QTEST_MAIN(LaunchAssemblyTest)
#include "LaunchAssemblyTest.moc"
