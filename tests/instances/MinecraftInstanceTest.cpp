/*
 * Checks what a MinecraftInstance derives from its folder, its settings and its component profile:
 * launch script, arguments, environment, descriptions, folders and resource models. Tests that
 * need a game use gameInstance(), a small made-up one, or RealGame::open() with real version
 * files; the others write a bare instance.cfg and open it. Instance settings lie over the global
 * ones held by m_data, so many tests set an "Override..." key before the instance's own value
 * counts. init() renews the data directory and the global settings before each test, so an
 * instance must be opened after it.
 */
#include "FakeGame.h"
#include "InstanceTestSupport.h"
#include "RealGameInstance.h"
#include "buildconfig/BuildConfig.h"
#include "components/PackProfile.h"
#include "platforms/Packwiz.h"
#include "resources/DataPackFolderModel.h"
#include "resources/ModFolderModel.h"
#include "resources/ResourcePackFolderModel.h"
#include "resources/TexturePackFolderModel.h"
#include "settings/INIFile.h"
#include "settings/SettingsObject.h"
#include "tasks/Task.h"
#include "worlds/WorldList.h"

#include "../resources/ModJars.h"
#include "../tasks/LogCapture.h"

#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using InstanceTests::DataDir;

class MinecraftInstanceTest : public QObject {
    Q_OBJECT

    DataDir m_data;

    // An instance "g" whose game component names the main class FakeGame, the argument template with
    // the player name and token, and its main jar in the library store.
    std::unique_ptr<MinecraftInstance> gameInstance(const QByteArray& config = {})
    {
        const QString jar = m_data.path(QStringLiteral("game.jar"));
        if (!TestSupport::writeFile(jar, "jar") ||
            !FakeGame::writeInstance(m_data.path(QStringLiteral("g")), m_data.path(QStringLiteral("libraries")), jar, config))
            return nullptr;
        auto instance = m_data.open(QStringLiteral("g"));
        // Loaded in offline mode from the files just written, so the tests need no network.
        if (!instance->getPackProfile()->reload(Net::Mode::Offline))
            return nullptr;
        return instance;
    }

    // Makes a new session on each call, so a test may overwrite the token or session string
    // without touching another test. The "0" and "-" stand where an online session has real
    // secrets, and the censor test relies on that difference.
    static AuthSessionPtr offlineSession(const QString& name)
    {
        auto session = std::make_shared<AuthSession>();
        session->session = QStringLiteral("-");
        session->access_token = QStringLiteral("0");
        session->player_name = name;
        session->uuid = QStringLiteral("0123456789abcdef0123456789abcdef");
        session->user_type = QStringLiteral("offline");
        return session;
    }

private Q_SLOTS:
    void init() { QVERIFY(m_data.prepare()); }

    void launchScriptOfAnOfflineSession()
    {
        auto instance = gameInstance();
        QVERIFY(instance);
        const auto script = instance->createLaunchScript(offlineSession(QStringLiteral("Steve")), nullptr);
        QVERIFY2(script, qPrintable(script.error()));
        // The order is part of the check, because the script is compared line by line. The window
        // size comes from the registered global defaults, 854 and 480, and the two arguments of
        // the template are filled from the session.
        const QStringList expected{
            "mainClass FakeGame",
            "param --username",
            "param Steve",
            "param --accessToken",
            "param 0",
            "windowTitle " + BuildConfig.launcherDisplayName + ": Test",
            "windowParams 854x480",
            "launcherBrand " + BuildConfig.launcherName,
            "launcherVersion " + BuildConfig.printableVersionString(),
            "instanceName Test",
            "instanceIconKey Test",
            "instanceIconPath icon.png",
            "userName Steve",
            "sessionId -",
        };
        QStringList lines = script->split(u'\n');
        // The script ends with a line break, so splitting leaves one empty string at the end. The
        // launcher line comes just before it; both are taken off so that only the opening lines
        // and the traits remain.
        QCOMPARE(lines.takeLast(), QString());
        QCOMPARE(lines.takeLast(), QStringLiteral("launcher standard"));
        QCOMPARE(lines.mid(0, expected.size()), expected);
        // The traits depend on the component, so only their prefix is checked. Any other kind of
        // line after the expected fourteen makes the test fail.
        for (const QString& trait : lines.mid(expected.size()))
            QVERIFY2(trait.startsWith(QStringLiteral("traits ")), qPrintable(trait));
    }

    void launchScriptOfTargets_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("isWorld");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        // A world must give a worldName line and no server lines, and an address the reverse.
        // "host:25570" is split at the colon and appears twice: as serverAddress and serverPort,
        // and as arguments for the game.
        QTest::newRow("world") << "New World" << true << QStringList{"worldName New World"} << QStringList{"serverAddress", "serverPort"};
        QTest::newRow("server") << "host:25570" << false
                                << QStringList{"serverAddress host", "serverPort 25570",
                                               "param --server\nparam host\nparam --port\nparam 25570"}
                                << QStringList{"worldName"};
    }
    void launchScriptOfTargets()
    {
        QFETCH(QString, target);
        QFETCH(bool, isWorld);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        auto instance = gameInstance();
        QVERIFY(instance);
        auto parsed = std::make_shared<MinecraftTarget>(MinecraftTarget::parse(target, isWorld));
        // In the server row the world field is filled as well. The address must win, so no
        // worldName line may appear even though both fields hold a value.
        parsed->world = isWorld ? parsed->world : QStringLiteral("ignored");
        const auto script = instance->createLaunchScript(nullptr, parsed);
        QVERIFY(script);
        for (const QString& text : present)
            QVERIFY2(script->contains(text), qPrintable(text));
        for (const QString& text : absent)
            QVERIFY2(!script->contains(text), qPrintable(text));
        // Without a session no session line, and tokens without a value are dropped.
        QVERIFY(!script->contains(QStringLiteral("userName")));
        // The value is emptied but its "param " line stays. Dropping the line would make the game
        // read "--accessToken" as the user name.
        QVERIFY(script->contains(QStringLiteral("param --username\nparam \nparam --accessToken")));
    }

    // A value with a line break would add lines of its own to the script.
    void launchScriptRefusesLineBreaks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("world");
        QTest::newRow("LF in the player name") << "Steve\nlaunch"
                                               << "";
        // A lone carriage return is refused like a line feed, since a reader may treat it as the
        // end of a line too.
        QTest::newRow("CR in the player name") << "Steve\rmainClass Evil"
                                               << "";
        QTest::newRow("LF in a world name") << "Steve"
                                            << "W\nparam --evil";
    }
    void launchScriptRefusesLineBreaks()
    {
        QFETCH(QString, name);
        QFETCH(QString, world);
        auto instance = gameInstance();
        QVERIFY(instance);
        // The rows about the player name leave the world empty and pass no target, so the refusal
        // can only come from the name. In the last row the name is plain and the world is at
        // fault.
        const auto target = world.isEmpty() ? nullptr : std::make_shared<MinecraftTarget>(MinecraftTarget::parse(world, true));
        const auto script = instance->createLaunchScript(offlineSession(name), target);
        // There must be no script at all, not one with the offending value stripped. The error
        // text says what was wrong with it.
        QVERIFY(!script);
        QVERIFY(script.error().contains(QStringLiteral("line break")));
    }

    void javaArgumentsOrderTheHeap_data()
    {
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        QTest::addColumn<QString>("xms");
        QTest::addColumn<QString>("xmx");
        QTest::newRow("ascending") << 1024 << 4096 << "-Xms1024m"
                                   << "-Xmx4096m";
        // Minimum and maximum are exchanged when they come in the wrong order: 4096 and 1024 give
        // -Xms1024m and -Xmx4096m. A JVM refuses to start with an initial heap above the maximum.
        QTest::newRow("swapped") << 4096 << 1024 << "-Xms1024m"
                                 << "-Xmx4096m";
        QTest::newRow("equal") << 2048 << 2048 << "-Xms2048m"
                               << "-Xmx2048m";
    }
    void javaArgumentsOrderTheHeap()
    {
        QFETCH(int, min);
        QFETCH(int, max);
        QFETCH(QString, xms);
        QFETCH(QString, xmx);
        // Without the two override keys the global memory values and the empty global JvmArgs
        // would apply, and the row's numbers would have no effect.
        auto instance = gameInstance(QStringLiteral("OverrideMemory=true\nMinMemAlloc=%1\nMaxMemAlloc=%2\nOverrideJavaArgs=true\n"
                                                    "JvmArgs=-Dfirst=1 -Dsecond=2\n")
                                         .arg(min)
                                         .arg(max)
                                         .toUtf8());
        QVERIFY(instance);
        // The whole list is compared, so an additional argument fails the test. The user's
        // arguments come first, split at the space, and the heap sizes last.
        const QStringList expected{"-Dfirst=1", "-Dsecond=2",
                                   "-XX:HeapDumpPath=MojangTricksIntelDriversForPerformance_javaw.exe_minecraft.exe.heapdump", xms, xmx};
        QCOMPARE(instance->javaArguments(), expected);
    }

    void censorFilterHidesOnlineValues()
    {
        auto instance = gameInstance();
        QVERIFY(instance);
        // Only the profile id is hidden for an offline session. Replacing each "0" or "-" in a log
        // would make it unreadable.
        QCOMPARE(instance->createCensorFilterFromSession(offlineSession(QStringLiteral("Steve"))),
                 (QMap<QString, QString>{{"0123456789abcdef0123456789abcdef", "<PROFILE ID>"}}));
        auto online = offlineSession(QStringLiteral("Steve"));
        online->access_token = QStringLiteral("secret-token");
        online->session = QStringLiteral("token:secret-token:0123456789abcdef0123456789abcdef");
        // A real token and a real session string add an entry each to the profile id, which makes
        // three.
        QCOMPARE(instance->createCensorFilterFromSession(online).size(), 3);
        // Without a session there is nothing to hide, and the null pointer must be accepted.
        QVERIFY(instance->createCensorFilterFromSession(nullptr).isEmpty());
    }

    void environmentCarriesTheInstanceAndTheUser()
    {
        auto instance = gameInstance("OverrideEnv=true\n");
        QVERIFY(instance);
        // OverrideEnv was set in the config, so this value counts instead of the global one. It
        // replaces a variable the instance sets itself and adds one whose JSON value is a number.
        instance->settings()->set(QStringLiteral("Env"), QStringLiteral("{\"INST_NAME\": \"Other\", \"EXTRA\": 5}"));
        qputenv("LAUNCHER_X", "x");
        qputenv("JAVA_HOME", "/nowhere");
        const QProcessEnvironment env = instance->createEnvironment();
        // Removed before the first comparison: a failing QCOMPARE returns from the function at
        // once and would leave both variables set for the tests that follow.
        qunsetenv("LAUNCHER_X");
        qunsetenv("JAVA_HOME");
        // The user's variables are applied after the instance's own, so "Other" replaces the
        // instance name, and the number 5 arrives as the text "5". INST_ID is the folder name and
        // stays as it was.
        QCOMPARE(env.value(QStringLiteral("INST_NAME")), QStringLiteral("Other"));
        QCOMPARE(env.value(QStringLiteral("EXTRA")), QStringLiteral("5"));
        QCOMPARE(env.value(QStringLiteral("INST_ID")), QStringLiteral("g"));
        QCOMPARE(env.value(QStringLiteral("NO_COLOR")), QStringLiteral("1"));
        // Both were set in the launcher's own process and must not be inherited by the game.
        QVERIFY(!env.contains(QStringLiteral("LAUNCHER_X")) && !env.contains(QStringLiteral("JAVA_HOME")));
        // With the default settings the launch environment adds nothing to the plain one.
        QCOMPARE(instance->createLaunchEnvironment().toStringList(), instance->createEnvironment().toStringList());
    }

    void descriptionListsComponentsAndMods()
    {
        auto instance = gameInstance();
        QVERIFY(instance);
        QVERIFY(TestSupport::writeFile(QDir(instance->modsRoot()).filePath(QStringLiteral("a.jar"))));
        QVERIFY(TestSupport::writeFile(QDir(instance->modsRoot()).filePath(QStringLiteral("b.jar.disabled"))));
        instance->loaderModList()->update();
        // The model reads the folder in the background, so the test waits for both rows before it
        // asks for the description.
        QTRY_COMPARE(instance->loaderModList()->rowCount(), 2);
        const QStringList lines = instance->verboseDescription(offlineSession(QStringLiteral("Steve")), nullptr);
        QCOMPARE(lines.mid(0, 3), (QStringList{"Components:", "  1) Minecraft (net.minecraft) 1.20.1", ""}));
        const qsizetype mods = lines.indexOf(QStringLiteral("Mods:"));
        QVERIFY(mods > 0);
        QCOMPARE(lines.mid(mods + 1, 3), (QStringList{"  [✔] a.jar", "  [✘] b.jar.disabled (disabled)", ""}));
        // No session value reaches the log's description.
        const qsizetype arguments = lines.indexOf(QStringLiteral("Minecraft arguments:"));
        // The session has a name and a token, yet both values are left out. The two spaces after
        // --username are the separators on either side of the empty value.
        QCOMPARE(lines.at(arguments + 1), QStringLiteral("  --username  --accessToken "));
        QVERIFY(!lines.contains(QStringLiteral("Core Mods:")));
    }

    // The vendor's templates: 1.12.2 still has the old one-line template; 1.20.1 keeps its arguments in a
    // form the version files do not carry over, so only the join target and the components' traits add to it.
    void gameArgumentsOfRealVersions_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QByteArray>("component");
        QTest::addColumn<bool>("withSession");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("isWorld");
        QTest::addColumn<QStringList>("expected");
        // %GAME% and %ASSETS% stand for paths that are known only once the data directory exists;
        // the test function fills them in after opening the instance.
        const QStringList legacyFilled{
            "--username",    "Steve",    "--version",    "1.12.2",  "--gameDir",     "%GAME%",
            "--assetsDir",   "%ASSETS%", "--assetIndex", "1.12",    "--uuid",        "0123456789abcdef0123456789abcdef",
            "--accessToken", "0",        "--userType",   "offline", "--versionType", "release"};
        // Session values become empty strings but keep their places, so each option is still
        // followed by a value of its own. Version, folders and assets do not depend on the session
        // and stay filled.
        const QStringList legacyEmpty{"--username",    "",         "--version",    "1.12.2", "--gameDir",     "%GAME%",
                                      "--assetsDir",   "%ASSETS%", "--assetIndex", "1.12",   "--uuid",        "",
                                      "--accessToken", "",         "--userType",   "",       "--versionType", "release"};
        // The target names no port, so the default 25565 is used.
        const QStringList server{"--server", "host", "--port", "25565"};
        QTest::newRow("1.12.2 offline") << "1.12.2" << QByteArray() << true << "" << false << legacyFilled;
        QTest::newRow("1.12.2 without a session") << "1.12.2" << QByteArray() << false << "" << false << legacyEmpty;
        QTest::newRow("1.12.2 server") << "1.12.2" << QByteArray() << true << "host" << false << legacyFilled + server;
        QTest::newRow("1.20.1 offline") << "1.20.1" << QByteArray() << true << "" << false << QStringList();
        QTest::newRow("1.20.1 server") << "1.20.1" << QByteArray() << true << "host" << false << server;
        // The trait changes how the server is passed: one argument "host:25565" in place of
        // separate --server and --port options.
        QTest::newRow("1.20.1 server, quick play")
            << "1.20.1" << QByteArray("{'uid': 'org.test.quickplay', '+traits': ['feature:is_quick_play_multiplayer']}") << true << "host"
            << false << QStringList{"--quickPlayMultiplayer", "host:25565"};
        // Without the quick play trait there is no argument to open a world with, so the target
        // adds nothing.
        QTest::newRow("1.20.1 world") << "1.20.1" << QByteArray() << true << "New World" << true << QStringList();
        QTest::newRow("1.20.1 world, quick play")
            << "1.20.1" << QByteArray("{'uid': 'org.test.quickplay', '+traits': ['feature:is_quick_play_singleplayer']}") << true
            << "New World" << true << QStringList{"--quickPlaySingleplayer", "New World"};
        // A loader's template replaces the game's: double spaces, tokens in a row, unknown and unclosed tokens.
        QTest::newRow("1.12.2 with a loader's template")
            << "1.12.2"
            << QByteArray(
                   "{'uid': 'org.test.loader', 'minecraftArguments': '--name  ${auth_player_name} ${version_name}${assets_index_name} "
                   "x${nothing}y ${open ${} ${a${b}} ${classpath_separator}', '+tweakers': ['org.test.Tweak er']}")
            << true << "" << false
            << QStringList{"--name", "Steve", "1.12.21.12", "xy", "${open", "${}", "}", ":", "--tweakClass", "org.test.Tweak er"};
    }
    void gameArgumentsOfRealVersions()
    {
        QFETCH(QString, version);
        QFETCH(QByteArray, component);
        QFETCH(bool, withSession);
        QFETCH(QString, target);
        QFETCH(bool, isWorld);
        QFETCH(QStringList, expected);
        auto instance =
            RealGame::open(m_data, QStringLiteral("real"), version, {}, component.isEmpty() ? QList<QByteArray>{} : QList{component});
        QVERIFY(instance);
        const auto parsed = target.isEmpty() ? nullptr : std::make_shared<MinecraftTarget>(MinecraftTarget::parse(target, isWorld));
        // Done after opening, when the instance can say where its game folder is.
        for (QString& item : expected) {
            item.replace(QStringLiteral("%GAME%"), instance->gameRoot());
            item.replace(QStringLiteral("%ASSETS%"), m_data.path(QStringLiteral("assets")));
        }
        QCOMPARE(instance->processMinecraftArgs(withSession ? offlineSession(QStringLiteral("Steve")) : nullptr, parsed), expected);
    }

    void jarModsTakeTheGameJarsPlace()
    {
        auto instance = RealGame::open(m_data, QStringLiteral("real"), QStringLiteral("1.12.2"));
        QVERIFY(instance);
        const QString gameJar = m_data.path(QStringLiteral("libraries/com/mojang/minecraft/1.12.2/minecraft-1.12.2-client.jar"));
        // Without jar mods the game's own jar from the shared library store closes the class path.
        QCOMPARE(instance->getClassPath().last(), gameJar);
        QVERIFY(!instance->extraArguments().contains(QStringLiteral("-Dfml.ignorePatchDiscrepancies=true")));
        QVERIFY(TestSupport::writeFile(m_data.path(QStringLiteral("fancy.jar")), "jar"));
        // Changes the profile of the open instance; the calls below must see it without the
        // instance being opened again.
        instance->getPackProfile()->installJarMods({m_data.path(QStringLiteral("fancy.jar"))});
        const QStringList classPath = instance->getClassPath();
        // The patched jar in the instance's bin folder takes the last place. The original must be
        // gone from the path, or the same classes would be there twice.
        QCOMPARE(classPath.last(), QDir(instance->binRoot()).absoluteFilePath(QStringLiteral("minecraft.jar")));
        QVERIFY(!classPath.contains(gameJar));
        QCOMPARE(instance->getJarMods().size(), size_t(1));
        const QStringList extra = instance->extraArguments();
        // Forge for old versions checks the game jar's signature and its patches. A changed jar
        // fails both checks, so the two switches come with the jar mods.
        QVERIFY(extra.contains(QStringLiteral("-Dfml.ignoreInvalidMinecraftCertificates=true")));
        QVERIFY(extra.contains(QStringLiteral("-Dfml.ignorePatchDiscrepancies=true")));
    }

    // The log's opening block over a real profile: its libraries, its natives, its arguments without any
    // session value, and the user's variables in name order.
    void descriptionOfRealVersions_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<int>("libraries");
        QTest::addColumn<QStringList>("natives");
        QTest::addColumn<QString>("arguments");
        // The version brings no arguments in the old form, so only the indentation of the line is
        // left.
        QTest::newRow("1.20.1") << "1.20.1" << 53 << QStringList() << "  ";
        QTest::newRow("1.12.2") << "1.12.2" << 32
                                << QStringList{"lwjgl-platform-2.9.4-nightly-20150209-natives-linux.jar",
                                               "jinput-platform-2.0.5-natives-linux.jar", "text2speech-1.10.3-natives-linux.jar"}
                                << "  --username  --version 1.12.2 --gameDir %GAME% --assetsDir %ASSETS% --assetIndex 1.12 --uuid  "
                                   "--accessToken  --userType  --versionType release";
    }
    void descriptionOfRealVersions()
    {
        QFETCH(QString, version);
        QFETCH(int, libraries);
        QFETCH(QStringList, natives);
        QFETCH(QString, arguments);
        auto instance = RealGame::open(m_data, QStringLiteral("real"), version, "OverrideEnv=true\n");
        QVERIFY(instance);
        // Given out of order and with a number among the values: the description must list ALPHA,
        // MID, ZED and print 3 as text.
        instance->settings()->set(QStringLiteral("Env"), QStringLiteral("{\"ZED\": \"1\", \"ALPHA\": \"two words\", \"MID\": 3}"));
        auto session = offlineSession(QStringLiteral("Steve"));
        // Recognisable secrets replace the offline placeholders, so that the search through the
        // lines at the end can find a leak.
        session->access_token = QStringLiteral("secret-access-token");
        session->session = QStringLiteral("token:secret-access-token:0123456789abcdef0123456789abcdef");
        const QStringList lines = instance->verboseDescription(session, nullptr);
        QCOMPARE(lines.mid(0, 6), (QStringList{"Components:", "  1) Minecraft (net.minecraft) " + version, "", "Launcher: standard",
                                               "Main class: net.minecraft.client.main.Main", ""}));

        // No mods, jar mods, traits or system libraries: the libraries come next.
        const qsizetype jars = lines.indexOf(QStringLiteral("Libraries:"));
        QCOMPARE(jars, qsizetype(6));
        QCOMPARE(lines.at(jars + libraries + 1), QString());
        QCOMPARE(
            lines.at(jars + libraries),
            QStringLiteral("  ") + m_data.path(QStringLiteral("libraries/com/mojang/minecraft/%1/minecraft-%1-client.jar").arg(version)));
        QCOMPARE(lines.at(jars + libraries + 2), QStringLiteral("Native libraries:"));
        QStringList nativeNames;
        // Only the file names are compared, since the folders depend on the data directory. For
        // 1.20.1 the list is empty and the loop does not run.
        for (const QString& line : lines.mid(jars + libraries + 3, natives.size()))
            nativeNames << QFileInfo(line).fileName();
        QCOMPARE(nativeNames, natives);
        QCOMPARE(lines.mid(jars + libraries + 3 + natives.size(), 3), (QStringList{"", "Natives path:", "  " + instance->getNativePath()}));

        const qsizetype argumentLine = lines.indexOf(QStringLiteral("Minecraft arguments:")) + 1;
        // indexOf() gives -1 when the heading is absent, which the added 1 turns into 0.
        QVERIFY(argumentLine > 0);
        arguments.replace(QStringLiteral("%GAME%"), instance->gameRoot())
            .replace(QStringLiteral("%ASSETS%"), m_data.path(QStringLiteral("assets")));
        QCOMPARE(lines.at(argumentLine), arguments);
        QCOMPARE(lines.mid(argumentLine + 1, 3), (QStringList{"", "Window size: 854 x 480", ""}));
        // mid() without a length runs to the end, so nothing may follow the variables but one
        // empty line.
        QCOMPARE(lines.mid(argumentLine + 4),
                 (QStringList{"Custom environment variables:", "  ALPHA=two words", "  MID=3", "  ZED=1", ""}));
        for (const QString& line : lines) {
            QVERIFY2(!line.contains(QStringLiteral("secret-access-token")), qPrintable(line));
            QVERIFY2(!line.contains(QStringLiteral("Steve")), qPrintable(line));
        }
    }

    void dataPacksFollowTheirSwitch()
    {
        auto instance = gameInstance();
        QVERIFY(instance);
        // Global data packs are off by default, and the model does not exist until they are
        // switched on.
        QVERIFY(!instance->dataPackList());
        QCOMPARE(instance->resourceLists().size(), 7);
        // The list keeps a place for the data pack model even while there is none, so code that
        // walks these lists has to expect a null entry.
        QCOMPARE(instance->resourceLists().last(), nullptr);
        // Opening the instance makes the mods folder but not this one.
        QVERIFY(!QFileInfo::exists(instance->nilModsDir()));
        QVERIFY(QFileInfo::exists(instance->modsRoot()));
        instance->settings()->set(QStringLiteral("GlobalDataPacksEnabled"), true);
        QVERIFY(instance->dataPackList());
        // Changing the path while the switch is on must give a model over the new folder. The
        // relative path counts from the game folder, not from the working directory.
        instance->settings()->set(QStringLiteral("GlobalDataPacksPath"), QStringLiteral("elsewhere"));
        QVERIFY(instance->dataPackList());
        QCOMPARE(instance->dataPackList()->dir().absolutePath(), QDir(instance->gameRoot()).absoluteFilePath(QStringLiteral("elsewhere")));
        // The file is written without any content, so no name can be read from it and the world is
        // shown under its folder name.
        QVERIFY(TestSupport::writeFile(QDir(instance->worldDir()).filePath(QStringLiteral("New World/level.dat"))));
        instance->worldList()->update();
        QCOMPARE(instance->worldList()->data(instance->worldList()->index(0), Qt::DisplayRole).toString(), QStringLiteral("New World"));
    }

    void gameFolderPrefersTheVisibleOne_data()
    {
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QString>("gameRoot");
        // With no game folder yet the visible name is the default. ".minecraft" is used only when
        // it exists and "minecraft" does not.
        QTest::newRow("neither") << QStringList{} << "minecraft";
        QTest::newRow("only hidden") << QStringList{".minecraft"} << ".minecraft";
        QTest::newRow("only visible") << QStringList{"minecraft"} << "minecraft";
        QTest::newRow("both") << QStringList{"minecraft", ".minecraft"} << "minecraft";
    }
    void gameFolderPrefersTheVisibleOne()
    {
        QFETCH(QStringList, folders);
        QFETCH(QString, gameRoot);
        QVERIFY(m_data.writeInstance(QStringLiteral("a")));
        for (const QString& folder : folders)
            QVERIFY(QDir().mkpath(m_data.path(QStringLiteral("a/") + folder)));
        auto instance = m_data.open(QStringLiteral("a"));
        const QString game = m_data.path(QStringLiteral("a/") + gameRoot);
        QCOMPARE(instance->gameRoot(), game);
        // The other folders all hang below the chosen game folder, so a wrong choice would move
        // mods, saves and config together.
        QCOMPARE(instance->modsRoot(), game + QStringLiteral("/mods"));
        QCOMPARE(instance->resourcesDir(), game + QStringLiteral("/resources"));
        QCOMPARE(instance->libDir(), game + QStringLiteral("/lib"));
        QCOMPARE(instance->instanceConfigFolder(), game + QStringLiteral("/config"));
        QCOMPARE(instance->worldDir(), game + QStringLiteral("/saves"));
    }

    void foldersOfTheInstanceItself()
    {
        QVERIFY(m_data.writeInstance(QStringLiteral("a")));
        auto instance = m_data.open(QStringLiteral("a"));
        QCOMPARE(instance->jarModsDir(), m_data.path(QStringLiteral("a/jarmods")));
        QCOMPARE(instance->jarmodsPath().absolutePath(), m_data.path(QStringLiteral("a/jarmods")));
        // The two string paths end with a slash, and code that appends a file name to them may
        // rely on it.
        QCOMPARE(instance->getLocalLibraryPath(), m_data.path(QStringLiteral("a/libraries/")));
        QCOMPARE(instance->getNativePath(), m_data.path(QStringLiteral("a/natives/")));
        // The shared store lies in the data directory and serves all instances, unlike the
        // instance's own libraries folder checked above.
        QCOMPARE(instance->librariesPath().absolutePath(), m_data.path(QStringLiteral("libraries")));
        QVERIFY(instance->getPackProfile());
        QCOMPARE(instance->getPackProfile()->componentsFilePath(), m_data.path(QStringLiteral("a/tvs-pack.json")));
    }

    // The profiler part of the launch menu: "No Profiler" and each profiler in the environment's order,
    // the instance's choice checked, one failing its check disabled; a choice is stored and announced.
    void launchMenuOffersTheProfilers_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("checked");
        QTest::newRow("none") << ""
                              << "&No Profiler";
        QTest::newRow("generic") << "generic"
                                 << "Generic";
        // A chosen profiler that fails its check stays checked although it is disabled, so the
        // menu does not hide what is stored.
        QTest::newRow("not usable but chosen") << "jprofiler"
                                               << "JProfiler";
        // An id that no profiler has falls back to the first entry.
        QTest::newRow("unknown") << "gone"
                                 << "&No Profiler";
    }
    void launchMenuOffersTheProfilers()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, checked);
        QVERIFY(m_data.writeInstance(QStringLiteral("a")));
        auto instance = m_data.open(QStringLiteral("a"));
        instance->settings()->set(QStringLiteral("Profiler"), chosen);
        m_data.environment().profilerChoices = {{QStringLiteral("generic"), QStringLiteral("Generic"), true},
                                                {QStringLiteral("jprofiler"), QStringLiteral("JProfiler"), false}};
        QMenu menu;
        instance->populateLaunchMenu(&menu);
        // prepare() does not reset these choices. Clearing them here, before a comparison can end
        // the test early, keeps them out of later tests.
        m_data.environment().profilerChoices.clear();

        QStringList entries;
        QAction* generic = nullptr;
        for (QAction* action : menu.actions()) {
            // Each entry is turned into one string with its text, its check mark and whether it is
            // disabled, so a single list comparison covers order and state.
            QString entry = action->isSeparator() ? QStringLiteral("--%1--").arg(action->text()) : action->text();
            if (action->isCheckable())
                entry += QLatin1String(action->isChecked() ? " [x]" : " [ ]") + QLatin1String(action->isEnabled() ? "" : " disabled");
            entries << entry;
            if (action->text() == QLatin1String("Generic"))
                generic = action;
        }
        QStringList expected{QStringLiteral("&Launch"),       QStringLiteral("Launch &Offline"),
                             QStringLiteral("--Profilers--"), QStringLiteral("&No Profiler [ ]"),
                             QStringLiteral("Generic [ ]"),   QStringLiteral("JProfiler [ ] disabled")};
        // Marks the row's expected choice. The added space ensures a whole name is matched:
        // "JProfiler" turns "JProfiler [ ] disabled" into "JProfiler [x] disabled" and touches no
        // other entry.
        for (QString& entry : expected) {
            if (entry.startsWith(checked + QLatin1Char(' ')))
                entry.replace(QStringLiteral("[ ]"), QStringLiteral("[x]"));
        }
        QCOMPARE(entries, expected);

        QSignalSpy changed(instance.get(), &BaseInstance::profilerChanged);
        QVERIFY(generic);
        generic->trigger();
        // One announcement is expected in each row, including the one where Generic was the choice
        // already.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(instance->settings()->get(QStringLiteral("Profiler")).toString(), QStringLiteral("generic"));
    }

    void statusBarDescriptionNamesVersionPlayTimeAndCrash_data()
    {
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<bool>("crashed");
        QTest::addColumn<bool>("beforeGame");
        QTest::addColumn<QByteArray>("game");
        QTest::addColumn<QString>("description");
        const QByteArray cached = R"({"uid": "net.minecraft", "version": "1.20.1", "cachedVersion": "1.20.1"})";
        QTest::newRow("never played") << QByteArray() << false << false << cached << "Minecraft 1.20.1";
        // 3725 seconds are 1 hour, 2 minutes and 5 seconds; the seconds are not shown.
        QTest::newRow("played before") << QByteArray("totalTimePlayed=3725\n") << false << false << cached
                                       << "Minecraft 1.20.1, total played for 1h 2min";
        // ShowGameTime counts only together with its override key; without it the global default
        // would show the time.
        QTest::newRow("play time hidden") << QByteArray("totalTimePlayed=3725\nOverrideGameTime=true\nShowGameTime=false\n") << false
                                          << false << cached << "Minecraft 1.20.1";
        QTest::newRow("crashed") << QByteArray() << true << false << cached << "Minecraft 1.20.1, has crashed.";
        // No Java, missing libraries: the game never ran, so it did not crash.
        QTest::newRow("launch failed") << QByteArray() << true << true << cached << "Minecraft 1.20.1, the launch failed.";
        // As the New Instance dialog makes it offline: the list holds the version, no cached one.
        QTest::newRow("no cached version") << QByteArray("totalTimePlayed=3725\n") << false << false
                                           << QByteArray(R"({"uid": "net.minecraft", "version": "1.20.1"})")
                                           << "Minecraft 1.20.1, total played for 1h 2min";
    }
    void statusBarDescriptionNamesVersionPlayTimeAndCrash()
    {
        QFETCH(QByteArray, config);
        QFETCH(bool, crashed);
        QFETCH(bool, beforeGame);
        QFETCH(QByteArray, game);
        QFETCH(QString, description);
        QVERIFY(m_data.writeInstance(QStringLiteral("a"), config));
        // Written before the instance is opened, so that the component is on disk when the
        // description asks for the version.
        QVERIFY(TestSupport::writeFile(m_data.path(QStringLiteral("a/tvs-pack.json")),
                                       R"({"formatVersion": 1, "components": [)" + game + "]}"));
        auto instance = m_data.open(QStringLiteral("a"));
        instance->setCrashed(crashed, beforeGame);
        QCOMPARE(instance->getStatusbarDescription(), description);
    }

    // A page may still be built over the dropped model: it goes on the event loop, after the page.
    void droppedDataPackModelIsDeletedLater_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("switched off") << "GlobalDataPacksEnabled" << QVariant(false);
        QTest::newRow("other folder") << "GlobalDataPacksPath" << QVariant("elsewhere");
    }
    void droppedDataPackModelIsDeletedLater()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        // Switched on in the file, so the model exists as soon as the instance is asked for it.
        QVERIFY(m_data.writeInstance(QStringLiteral("a"), "GlobalDataPacksEnabled=true\n"));
        auto instance = m_data.open(QStringLiteral("a"));
        const QPointer<DataPackFolderModel> dropped = instance->dataPackList();
        QVERIFY(dropped);
        instance->settings()->set(key, value);
        // QPointer turns null when its object is destroyed. Still set here, it shows that the
        // change did not delete the model on the spot.
        QVERIFY(dropped);
        // Holds for both rows: switched off there is no model, and with another folder there is a
        // new one.
        QVERIFY(instance->dataPackList() != dropped.data());
        // Deferred deletions are not run by ordinary calls, and the test does not return to the
        // event loop, so they are delivered explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!dropped);
    }

    // With metadata off the models are built not indexed: no ".index" file is read.
    void packModelsFollowModMetadataDisabled_data()
    {
        QTest::addColumn<bool>("disabled");
        QTest::newRow("metadata kept") << false;
        QTest::newRow("metadata disabled") << true;
    }
    void packModelsFollowModMetadataDisabled()
    {
        QFETCH(bool, disabled);
        // This key is not among the settings prepare() registers. It is registered and set before
        // the instance is opened, because the models take it into account when they are built.
        m_data.global()->registerSetting(QStringLiteral("ModMetadataDisabled"), false);
        m_data.global()->set(QStringLiteral("ModMetadataDisabled"), disabled);
        QVERIFY(m_data.writeInstance(QStringLiteral("a")));
        auto instance = m_data.open(QStringLiteral("a"));
        const QList<ResourceFolderModel*> models{instance->resourcePackList(), instance->texturePackList()};
        for (ResourceFolderModel* model : models) {
            // A pack that reads as one: a row that fails to parse leaves the model, maybe before it is looked at.
            QVERIFY(ModJars::write(model->dir().filePath(QStringLiteral("pack.zip")),
                                   {{"pack.mcmeta", R"({"pack": {"pack_format": 15, "description": "Fancy"}})"}, {"pack.txt", "Fancy"}}));
            Packwiz::V1::Mod metadata;
            metadata.slug = QStringLiteral("fancy");
            metadata.name = QStringLiteral("Fancy Pack");
            metadata.fileName = QStringLiteral("pack.zip");
            metadata.projectId = QStringLiteral("P1");
            metadata.fileId = QStringLiteral("V1");
            metadata.versionNumber = QStringLiteral("1.0");
            // The metadata is written in both rows. A pack without it can therefore only mean that
            // the model did not read the index.
            Packwiz::V1::updateModIndex(model->indexDir(), metadata);
            // Connected before update(), which only starts the reading; the rows are looked at
            // once it has finished.
            QSignalSpy finished(model, &ResourceFolderModel::updateFinished);
            QVERIFY(model->update());
            QVERIFY(finished.wait());
            const Resource::Ptr pack = model->find(QStringLiteral("pack.zip"));
            QVERIFY(pack);
            QCOMPARE(bool(pack->metadata()), !disabled);
        }
    }

    void dataPacksFolderFollowsItsSetting_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("expected");
        // An empty setting falls back to "datapacks" in the game folder, a relative one counts
        // from that folder, and an absolute one is used as it is.
        QTest::newRow("empty") << ""
                               << "a/minecraft/datapacks";
        QTest::newRow("relative") << "shared/packs"
                                  << "a/minecraft/shared/packs";
        QTest::newRow("absolute") << "/srv/packs"
                                  << "/srv/packs";
    }
    void dataPacksFolderFollowsItsSetting()
    {
        QFETCH(QString, setting);
        QFETCH(QString, expected);
        QVERIFY(m_data.writeInstance(QStringLiteral("a"), "GlobalDataPacksPath=" + setting.toUtf8() + "\n"));
        auto instance = m_data.open(QStringLiteral("a"));
        // Absolute expectations are compared as written; the others are placed in the data
        // directory first.
        QCOMPARE(instance->dataPacksDir(), expected.startsWith(QLatin1Char('/')) ? expected : m_data.path(expected));
    }

    void ownSettingsAreRegisteredOnceAndMarkTheType_data()
    {
        QTest::addColumn<QByteArray>("config");
        QTest::newRow("no type") << QByteArray("name=A\n");
        QTest::newRow("another type") << QByteArray("InstanceType=Legacy\n");
    }
    void ownSettingsAreRegisteredOnceAndMarkTheType()
    {
        QFETCH(QByteArray, config);
        QVERIFY(m_data.writeInstance(QStringLiteral("a"), config));
        auto instance = m_data.open(QStringLiteral("a"));
        // Starts after the instance is opened and still sees the load message, so the type's own
        // settings are loaded by the first settings() call and not on opening.
        LogCapture log;
        SettingsObject* settings = instance->settings();
        // A second load, by hand and through settings(), must do nothing: registering a key twice
        // would log the critical message counted below.
        instance->loadSpecificSettings();
        instance->settings();
        QCOMPARE(log.count(QtCriticalMsg, QStringLiteral("Failed to register setting")), 0);
        QCOMPARE(log.count(QtDebugMsg, QStringLiteral("Instance-type specific settings were loaded!")), 1);
        QCOMPARE(settings->get(QStringLiteral("UseLatestMinecraftVersionType")).toString(), QStringLiteral("release"));
        QCOMPARE(settings->get(QStringLiteral("ExportVersion")).toString(), QStringLiteral("1.0.0"));
        QCOMPARE(settings->get(QStringLiteral("ModDownloadLoaders")).toString(), QStringLiteral("[]"));
        QCOMPARE(instance->instanceType(), QStringLiteral("OneSix"));
        INIFile stored;
        QVERIFY(stored.loadFile(m_data.path(QStringLiteral("a/instance.cfg"))));
        // The type must also reach the file, where it replaces the "Legacy" of the second row.
        QCOMPARE(stored.value(QStringLiteral("InstanceType")).toString(), QStringLiteral("OneSix"));
    }

    void javaSettingsLieOverTheGlobalOnes()
    {
        SettingsObject* global = m_data.global();
        global->set(QStringLiteral("JavaPath"), QStringLiteral("/usr/bin/java"));
        global->set(QStringLiteral("MaxMemAlloc"), 4096);
        QVERIFY(m_data.writeInstance(QStringLiteral("a"), "JavaPath=/opt/java\nMaxMemAlloc=1024\nOverrideMemory=true\n"));
        auto instance = m_data.open(QStringLiteral("a"));
        SettingsObject* settings = instance->settings();
        // The instance's own path is stored but its override key is not set, so the global value
        // wins. The memory limit has its key and counts.
        QCOMPARE(settings->get(QStringLiteral("JavaPath")).toString(), QStringLiteral("/usr/bin/java"));
        QCOMPARE(settings->get(QStringLiteral("MaxMemAlloc")).toInt(), 1024);
        settings->set(QStringLiteral("OverrideJavaLocation"), true);
        // Switching the override on brings back the stored path, so it was kept while it did not
        // apply.
        QCOMPARE(settings->get(QStringLiteral("JavaPath")).toString(), QStringLiteral("/opt/java"));

        // While the instance does not override Java, what it learns of the runtime goes to the global settings.
        settings->set(QStringLiteral("OverrideJavaLocation"), false);
        settings->set(QStringLiteral("JavaVersion"), QStringLiteral("17.0.9"));
        QCOMPARE(global->get(QStringLiteral("JavaVersion")).toString(), QStringLiteral("17.0.9"));
    }

    void runtimeContextFollowsTheJavaArchitecture()
    {
        m_data.global()->set(QStringLiteral("JavaArchitecture"), QStringLiteral("64"));
        m_data.global()->set(QStringLiteral("JavaRealArchitecture"), QStringLiteral("aarch64"));
        QVERIFY(m_data.writeInstance(QStringLiteral("a")));
        auto instance = m_data.open(QStringLiteral("a"));
        // The system part is known before the settings are loaded; the Java architecture is
        // checked only after settings() below.
        QVERIFY(!instance->runtimeContext().system.isEmpty());
        instance->settings();
        QCOMPARE(instance->runtimeContext().javaArchitecture, QStringLiteral("64"));
        QCOMPARE(instance->runtimeContext().javaRealArchitecture, QStringLiteral("aarch64"));
        // The profile must work with the same context as the instance, since the choice of
        // libraries depends on it.
        QCOMPARE(instance->getPackProfile()->runtimeContext().javaRealArchitecture, QStringLiteral("aarch64"));

        const auto profile = instance->getPackProfile()->getProfile();
        // The built profile is kept between calls. Updating the context has to drop it, or it
        // would go on using the libraries chosen for the previous runtime.
        QCOMPARE(instance->getPackProfile()->getProfile(), profile);
        instance->updateRuntimeContext();
        QVERIFY(instance->getPackProfile()->getProfile() != profile);
    }

    // A new list on every call, in the order the tasks must run.
    void updateTasksInTheirOrder()
    {
        QVERIFY(m_data.writeInstance(QStringLiteral("a")));
        auto instance = m_data.open(QStringLiteral("a"));
        const auto tasks = instance->createUpdateTask();
        QStringList classes;
        for (const auto& task : tasks)
            classes.append(QString::fromLatin1(task->metaObject()->className()));
        // Folders come first because the later tasks write into them.
        QCOMPARE(classes, (QStringList{"FoldersTask", "LibrariesTask", "LegacyFMLLibrariesTask", "AssetUpdateTask"}));
        // The first list is still held, so a different pointer proves that a new task was made.
        // None of them has been started, which is left to the caller.
        QVERIFY(instance->createUpdateTask().first() != tasks.first());
        QVERIFY(!tasks.first()->isRunning() && !tasks.first()->isFinished());
    }

    void onlineFixesNeedTheLegacyServicesTrait()
    {
        QVERIFY(m_data.writeInstance(QStringLiteral("a"), "OverrideLegacySettings=true\nOnlineFixes=true\n"));
        auto instance = m_data.open(QStringLiteral("a"));
        // Both the setting and its override are on, yet no component here carries the trait, so
        // the fixes must stay off.
        QVERIFY(!instance->shouldApplyOnlineFixes());
        QVERIFY(!instance->isLegacy());
        QCOMPARE(instance->getLauncher(), QStringLiteral("standard"));
        QVERIFY(instance->canEdit() && instance->canExport());
    }
};

QTEST_MAIN(MinecraftInstanceTest)
#include "MinecraftInstanceTest.moc"
