/*
 * Runs the LauncherPartLaunch step against real processes: shell scripts that take the place of
 * Java and write what they receive, or print what a game might. A test opens an instance, writes
 * its script, enters the script's path in the settings, creates the game root and only then starts
 * the launch. The launch stops at readyForLaunch until proceed() is called, and the scripts wait
 * on standard input for the line "launch". Results come back in two ways, through files in the
 * data directory and through the launch's console.
 */
#include "launch/LaunchTask.h"
#include "launch/LauncherPartLaunch.h"
#include "settings/SettingsObject.h"

#include "../instances/RealGameInstance.h"
#include "../java/JavaTestSupport.h"
#include "LaunchTestSupport.h"

#include <QTest>

// The game process over real profiles, with a stand-in Java that records its command line and the
// script it reads, and ends at "launch" or "abort".
class LauncherPartLaunchTest : public QObject {
    Q_OBJECT

    InstanceTests::DataDir m_data;
    // Kept for the whole run, unlike m_data, which is prepared anew before each test, so the
    // launcher jars are written only once.
    QTemporaryDir m_jars;
    JavaTests::TestJavaEnvironment m_java;

    // Gives the path of the script. It writes one argument per line, then copies its input line by
    // line and ends with 0 at "launch", 1 at "abort" and 2 if the input closes before either. A
    // line is recorded before it is compared, so the closing "launch" is in the file too.
    QString recordingJava()
    {
        const QString arguments = m_data.path(QStringLiteral("java-arguments"));
        const QString input = m_data.path(QStringLiteral("java-input"));
        // Arguments are quoted in the loop, so one that contains a space, such as "-Dsecond=two
        // words", stays on one line. The arguments file is overwritten, while the input file is
        // appended to.
        return JavaTests::writeScript(m_data.path(QStringLiteral("java")), "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                                                                               arguments.toUtf8() +
                                                                               "'\n"
                                                                               "while IFS= read -r line; do\n"
                                                                               "  printf '%s\\n' \"$line\" >> '" +
                                                                               input.toUtf8() +
                                                                               "'\n"
                                                                               "  [ \"$line\" = launch ] && exit 0\n"
                                                                               "  [ \"$line\" = abort ] && exit 1\n"
                                                                               "done\n"
                                                                               "exit 2\n");
    }

    QStringList recorded(const char* name) const
    {
        // A final newline leaves an empty last element: "a\nb\n" splits into "a", "b" and "". It
        // is dropped, which also turns an empty file into an empty list; blank lines further up
        // are kept.
        QStringList lines = QString::fromUtf8(TestSupport::readFile(m_data.path(QString::fromLatin1(name)))).split(u'\n');
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

    // The launch with the game step alone, given the go-ahead as soon as it asks, run to its end.
    shared_qobject_ptr<LaunchTask> run(MinecraftInstance* instance, const QMap<QString, QString>& censorFilter = {})
    {
        auto launch = LaunchTask::create(instance);
        // Set before the start, so that the filter covers the game's output from its first line.
        launch->setCensorFilter(censorFilter);
        auto game = makeShared<LauncherPartLaunch>(launch.get());
        // The directory has to exist by now; the tests create it before they call run().
        game->setWorkingDirectory(instance->gameRoot());
        auto session = std::make_shared<AuthSession>();
        session->player_name = QStringLiteral("Steve");
        session->session = QStringLiteral("-");
        session->access_token = QStringLiteral("0");
        session->uuid = QStringLiteral("0123456789abcdef0123456789abcdef");
        game->setAuthSession(session);
        launch->appendStep(game);
        // Connected before start(), as the signal may come at any time after it. Without this the
        // launch would wait for the go-ahead until the timeout.
        connect(launch.get(), &LaunchTask::readyForLaunch, launch.get(), &LaunchTask::proceed);
        launch->start();
        // After 30 seconds the launch is returned even if it has not ended, so callers have to
        // check how it went.
        QTest::qWaitFor([&] { return launch->isFinished(); }, 30000);
        return launch;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The content does not matter, because the scripts never load a jar. The files only have
        // to exist where the launcher looks for them.
        for (const char* jar : {"NewLaunch.jar", "NewLaunchLegacy.jar"})
            QVERIFY(TestSupport::writeFile(QDir(m_jars.path()).filePath(QString::fromLatin1(jar)), "jar"));
        m_java.jarFolder = m_jars.path();
    }

    // A new directory for every data row also means that no recorded input of an earlier row is
    // left for the script to append to.
    void init() { QVERIFY(m_data.prepare()); }

    void javaCommandLine_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<QByteArray>("component");
        QTest::addColumn<QStringList>("launcherJars");
        QTest::addColumn<QStringList>("options");
        // The settings below name 1024 as the minimum and 512 as the maximum. The launch has to
        // swap them, since Java refuses to start with an initial heap above its maximum.
        const QStringList heap{"-XX:HeapDumpPath=MojangTricksIntelDriversForPerformance_javaw.exe_minecraft.exe.heapdump", "-Xms512m",
                               "-Xmx1024m"};
        const QByteArray settings =
            "OverrideJavaArgs=true\nJvmArgs=-Dfirst=1 \"-Dsecond=two words\"\n"
            "OverrideMemory=true\nMinMemAlloc=1024\nMaxMemAlloc=512\n";
        // The quotes in JvmArgs hold the second option together and are not passed on.
        const QStringList jvmArgs{"-Dfirst=1", "-Dsecond=two words"};
        QTest::newRow("1.20.1") << "1.20.1" << settings << QByteArray() << QStringList{"NewLaunch.jar"} << jvmArgs + heap;
        QTest::newRow("1.12.2") << "1.12.2" << settings << QByteArray() << QStringList{"NewLaunch.jar"} << jvmArgs + heap;
        // The trait puts the legacy jar in front of the usual one; the options stay the same.
        QTest::newRow("legacy launch") << "1.12.2" << settings << QByteArray("{'uid': 'org.test.legacy', '+traits': ['legacyLaunch']}")
                                       << QStringList{"NewLaunchLegacy.jar", "NewLaunch.jar"} << jvmArgs + heap;
        // Java 9 and later close the internals of java.base to other code, so the fixes need
        // java.net opened. The two words are separate arguments and come after the heap options.
        QTest::newRow("online fixes on a modular Java")
            << "1.12.2" << settings + "OverrideLegacySettings=true\nOnlineFixes=true\nOverrideJavaLocation=true\nJavaVersion=17.0.8\n"
            << QByteArray("{'uid': 'org.test.services', '+traits': ['legacyServices']}")
            << QStringList{"NewLaunchLegacy.jar", "NewLaunch.jar"}
            << jvmArgs + heap + QStringList{"--add-opens", "java.base/java.net=ALL-UNNAMED"};
        // Differs from the row above only in JavaVersion. "1.8.0_382" has to be read as Java 8,
        // which does not know --add-opens and would refuse to start with it.
        QTest::newRow("online fixes on Java 8")
            << "1.12.2" << settings + "OverrideLegacySettings=true\nOnlineFixes=true\nOverrideJavaLocation=true\nJavaVersion=1.8.0_382\n"
            << QByteArray("{'uid': 'org.test.services', '+traits': ['legacyServices']}")
            << QStringList{"NewLaunchLegacy.jar", "NewLaunch.jar"} << jvmArgs + heap;
    }
    void javaCommandLine()
    {
        QFETCH(QString, version);
        QFETCH(QByteArray, config);
        QFETCH(QByteArray, component);
        QFETCH(QStringList, launcherJars);
        QFETCH(QStringList, options);
        // An empty component column means no extra component, not a component with empty content.
        auto instance = RealGame::open(m_data, QStringLiteral("real"), version, config,
                                       component.isEmpty() ? QList<QByteArray>{} : QList<QByteArray>{component});
        QVERIFY(instance);
        const QString java = recordingJava();
        QVERIFY(!java.isEmpty());
        // Set both globally and in the instance, so the script is used whether or not the row
        // overrides the Java location.
        m_data.global()->set(QStringLiteral("JavaPath"), java);
        instance->settings()->set(QStringLiteral("JavaPath"), java);
        QVERIFY(QDir().mkpath(instance->gameRoot()));
        auto launch = run(instance.get());
        QVERIFY2(launch->wasSuccessful(), qPrintable(launch->failReason()));

        // The launcher's jars come first and the instance's own class path after them, with the
        // game's jar at the very end.
        QStringList classPath;
        for (const QString& jar : launcherJars)
            classPath << QDir(m_jars.path()).filePath(jar);
        const QString gameJar = m_data.path(QStringLiteral("libraries/com/mojang/minecraft/%1/minecraft-%1-client.jar").arg(version));
        classPath << instance->getClassPath();
        QCOMPARE(classPath.last(), gameJar);
        // Java takes everything after the main class as arguments of the program, so all options
        // have to stand before it. Comparing the whole list also shows that nothing follows the
        // entry point.
        const QStringList expected = options + QStringList{"-Djava.library.path=" + instance->getNativePath(), "-cp", classPath.join(u':'),
                                                           "org.zelthlauncher.EntryPoint"};
        QCOMPARE(recorded("java-arguments"), expected);

        // The game's own arguments and the session go on standard input only.
        const QStringList input = recorded("java-input");
        // The order of the input matters at both ends: the main class opens it, and "launch"
        // closes it, since the script stops reading there.
        QCOMPARE(input.first(), QStringLiteral("mainClass net.minecraft.client.main.Main"));
        QCOMPARE(input.last(), QStringLiteral("launch"));
        QCOMPARE(input.at(input.size() - 2), QStringLiteral("launcher ") + instance->getLauncher());
        // Checked both ways: the 1.12.2 rows must pass the parameter and the 1.20.1 row must not.
        QCOMPARE(input.contains(QStringLiteral("param --accessToken")), version == QLatin1String("1.12.2"));
        QVERIFY(input.contains(QStringLiteral("sessionId -")));
        // Other processes on the machine can usually read a command line, so not even the player's
        // name may appear there.
        QVERIFY(!recorded("java-arguments").join(u' ').contains(QStringLiteral("Steve")));
    }

    // A game that prints its session inside a line longer than a piece of the console: the line is cut
    // where the secret stands, and still no part of it reaches the console.
    void sessionInALongLineIsCensored()
    {
        auto instance = RealGame::open(m_data, QStringLiteral("real"), QStringLiteral("1.20.1"), QByteArray(), {});
        QVERIFY(instance);
        const QByteArray token = "eyJhbGciOiJIUzI1NiJ9.secret-token-value";
        QByteArray line(200000, 'x');
        // The 39 bytes of the token replace as many of the filler, so the line stays 200,000 bytes
        // long. The token starts 12 bytes before 131072 (128 * 1024), so a cut there leaves 12
        // bytes of it on one side and 27 on the other.
        line.replace(131060, token.size(), token);
        const QString lineFile = m_data.path(QStringLiteral("line.txt"));
        QVERIFY(TestSupport::writeFile(lineFile, line + "\n"));
        // Prints the long line first and only then waits for "launch", so the output arrives while
        // the launch is still being prepared.
        const QString java =
            JavaTests::writeScript(m_data.path(QStringLiteral("java")),
                                   "cat '" + lineFile.toUtf8() + "'\nwhile IFS= read -r line; do [ \"$line\" = launch ] && exit 0; done\n");
        m_data.global()->set(QStringLiteral("JavaPath"), java);
        instance->settings()->set(QStringLiteral("JavaPath"), java);
        QVERIFY(QDir().mkpath(instance->gameRoot()));
        auto launch = run(instance.get(), {{QString::fromLatin1(token), QStringLiteral("<ACCESS TOKEN>")}});
        QVERIFY2(launch->wasSuccessful(), qPrintable(launch->failReason()));
        // Joined without a separator, so a secret spread over two console lines would be found as
        // well. The loop below then tries each run of 8 characters in the token, 32 of them.
        const QString console = LaunchTests::consoleLines(*launch).join(QString());
        QVERIFY(console.contains(QStringLiteral("<ACCESS TOKEN>")));
        // Not even a part of the secret on either side of a cut.
        for (qsizetype at = 0; at + 8 <= token.size(); ++at)
            QVERIFY2(!console.contains(QString::fromLatin1(token.mid(at, 8))), token.mid(at, 8).constData());
    }

    // Names no process can receive stay in the settings but not in the game's environment, and the log says so.
    void unusableEnvironmentNamesAreLeftOut()
    {
        auto instance = RealGame::open(m_data, QStringLiteral("real"), QStringLiteral("1.20.1"), QByteArray("OverrideEnv=true\n"), {});
        QVERIFY(instance);
        const QString seen = m_data.path(QStringLiteral("environment"));
        const QString java =
            JavaTests::writeScript(m_data.path(QStringLiteral("java")),
                                   "env > '" + seen.toUtf8() + "'\nwhile IFS= read -r line; do [ \"$line\" = launch ] && exit 0; done\n");
        m_data.global()->set(QStringLiteral("JavaPath"), java);
        instance->settings()->set(QStringLiteral("JavaPath"), java);
        // An environment entry is the text NAME=value. The name "A=B" with the value "c" would
        // become "A=B=c", which a process reads as A with the value "B=c".
        instance->settings()->set(QStringLiteral("Env"), QStringLiteral(R"({"": "x", "A=B": "c", "OK": "1"})"));
        QVERIFY(QDir().mkpath(instance->gameRoot()));

        // Looks at the environment as it is built; the launch further down shows what a process
        // really receives.
        const QProcessEnvironment environment = instance->createLaunchEnvironment();
        QCOMPARE(environment.value(QStringLiteral("OK")), QStringLiteral("1"));
        QVERIFY(!environment.contains(QStringLiteral("A")) && !environment.contains(QStringLiteral("A=B")));
        QVERIFY(!environment.toStringList().contains(QStringLiteral("=x")));

        auto launch = run(instance.get());
        QVERIFY2(launch->wasSuccessful(), qPrintable(launch->failReason()));
        // The script saved the output of env, which has one variable per line, so recorded() can
        // read it like the other files.
        const QStringList lines = recorded("environment");
        QVERIFY(lines.contains(QStringLiteral("OK=1")));
        QVERIFY(!lines.contains(QStringLiteral("A=B=c")) && !lines.contains(QStringLiteral("=x")));
        const QStringList console = LaunchTests::consoleLines(*launch);
        // The filter returns every matching line, so this also checks that the notice appears
        // once, with both names in it.
        QCOMPARE(console.filter(QStringLiteral("Left out environment variables")),
                 QStringList{QStringLiteral("Left out environment variables whose names cannot be passed to the game: \"\", \"A=B\"")});
    }

    // "Keep updating" unticked while the game runs drops its lines, but never how the game ended.
    void pausedConsoleStillShowsTheEnd_data()
    {
        QTest::addColumn<bool>("kill");
        // The last lines expected in the console, in order.
        QTest::addColumn<QStringList>("end");
        QTest::newRow("game ends by itself") << false << QStringList{"Process exited with code 3.", "Game crashed."};
        QTest::newRow("game killed") << true << QStringList{"Process was killed by user."};
    }
    void pausedConsoleStillShowsTheEnd()
    {
        QFETCH(bool, kill);
        QFETCH(QStringList, end);
        auto instance = RealGame::open(m_data, QStringLiteral("real"), QStringLiteral("1.20.1"), QByteArray(), {});
        QVERIFY(instance);
        const QString playing = m_data.path(QStringLiteral("playing"));
        // The game's line is printed before the marker file is created, so once the file exists
        // the line has been written. With exec, sleep takes the place of the shell, so killing the
        // process leaves no child behind that keeps the output open.
        const QString java = JavaTests::writeScript(m_data.path(QStringLiteral("java")),
                                                    "while IFS= read -r line; do [ \"$line\" = launch ] && break; done\n"
                                                    "echo 'said while paused'\n: > '" +
                                                        playing.toUtf8() + "'\n" + (kill ? "exec sleep 60\n" : "exit 3\n"));
        m_data.global()->set(QStringLiteral("JavaPath"), java);
        instance->settings()->set(QStringLiteral("JavaPath"), java);
        QVERIFY(QDir().mkpath(instance->gameRoot()));

        // Set up by hand instead of through run(), because the console has to be paused before the
        // go-ahead and the kill has to come while the game runs.
        auto launch = LaunchTask::create(instance.get());
        auto game = makeShared<LauncherPartLaunch>(launch.get());
        game->setWorkingDirectory(instance->gameRoot());
        auto session = std::make_shared<AuthSession>();
        session->player_name = QStringLiteral("Steve");
        game->setAuthSession(session);
        launch->appendStep(game);
        const auto console = launch->getLogModel();
        connect(launch.get(), &LaunchTask::readyForLaunch, launch.get(), [&] {
            // Paused before proceed(): the script speaks only after it has read "launch", so its
            // line is sure to meet a paused console.
            console->suspend(true);
            launch->proceed();
        });
        launch->start();
        // Also ends when the launch does, so a script that fails early does not cost the full 30
        // seconds. In the row without a kill the game may already be over here.
        QVERIFY(QTest::qWaitFor([&] { return QFileInfo::exists(playing) || launch->isFinished(); }, 30000));
        if (kill)
            QVERIFY(launch->abort());
        QVERIFY(QTest::qWaitFor([&] { return launch->isFinished(); }, 30000));

        // Still paused at the end, so the closing lines got through without anyone resuming the
        // console.
        QVERIFY(console->suspended());
        const QStringList lines = LaunchTests::consoleLines(*launch);
        QVERIFY2(!lines.contains(QStringLiteral("said while paused")), qPrintable(lines.join(u'\n')));
        // Only the tail is compared, as the launch may have written lines of its own before the
        // pause.
        QCOMPARE(lines.mid(lines.size() - end.size()), end);
    }
};

QTEST_MAIN(LauncherPartLaunchTest)
#include "LauncherPartLaunchTest.moc"
