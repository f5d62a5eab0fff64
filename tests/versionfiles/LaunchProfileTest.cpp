/*
 * Checks how version files are merged into one LaunchProfile and what class path and natives come
 * out of it. Small JSON components are read into VersionFile objects, applied in list order to an
 * empty profile by merged(), and then inspected. The runtime context matters twice: while merging,
 * to decide which libraries apply, and again in getLibraryFiles(), to resolve names that depend on
 * the bitness of Java. Most tests look at one merge rule; the last one runs real game files
 * through the whole path for several platforms.
 */
#include "versionfiles/LaunchProfile.h"

#include "versionfiles/MojangVersionFormat.h"
#include "versionfiles/OneSixVersionFormat.h"
#include "versionfiles/VersionFile.h"

#include "ComponentsTestSupport.h"

#include <QDir>
#include <QTest>

using namespace ComponentsTestSupport;

namespace {

// Reads a component and ends the run on a parse error, since a helper that returns a value cannot
// use QVERIFY. Problems that leave the file readable, such as an illegal uid, still come through.
VersionFile::Ptr component(const QByteArray& text)
{
    auto file = OneSixVersionFormat::versionFileFromJson(document(text), "test.json", false);
    if (!file)
        qFatal("does not read: %s", qPrintable(file.error()));
    return *file;
}

// Reads a stored game file in the vendor's own format, with the version passed in separately,
// whereas component() reads the launcher's component format.
VersionFile::Ptr game(const QString& version)
{
    auto file = MojangVersionFormat::versionFileFromJson(QJsonDocument::fromJson(vendorFixture(version)), version);
    if (!file)
        qFatal("does not read: %s", qPrintable(file.error()));
    return *file;
}

// The order of the list is the order of application, so later files act on what earlier ones left.
// Tests that concern another platform must pass its context here and not only to
// getLibraryFiles().
LaunchProfile merged(const QList<VersionFile::Ptr>& files, const RuntimeContext& context = linux64())
{
    LaunchProfile profile;
    for (const VersionFile::Ptr& file : files)
        file->applyTo(&profile, context);
    return profile;
}

// Library paths are expected to be absolute and below the working directory, so the expected
// values are built from the directory the test runs in.
QString inData(const QString& relative)
{
    return QDir::cleanPath(QDir::current().absoluteFilePath(relative));
}

QStringList fileNames(const QStringList& paths)
{
    // The part after the last slash is enough where the folders are checked elsewhere, and it
    // keeps the expected lists short.
    QStringList result;
    for (const QString& path : paths)
        result.append(path.section('/', -1));
    return result;
}

}  // namespace

class LaunchProfileTest : public QObject {
    Q_OBJECT

private slots:
    void highestVersionOfALibraryWins_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("kept");
        // Versions compare by number and not as text, so 1.10 beats 1.2 in either order of the
        // files.
        QTest::newRow("newer later") << "1.2"
                                     << "1.10"
                                     << "second";
        QTest::newRow("newer first") << "1.10"
                                     << "1.2"
                                     << "first";
        // On a tie the library that came first stays.
        QTest::newRow("equal") << "1.10"
                               << "1.10"
                               << "first";
    }

    void highestVersionOfALibraryWins()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        const auto one =
            component(QString("{'uid':'one','libraries':[{'name':'x:lib:%1','url':'https://first.example/'}]}").arg(first).toUtf8());
        const auto two =
            component(QString("{'uid':'two','libraries':[{'name':'x:lib:%1','url':'https://second.example/'}]}").arg(second).toUtf8());
        const LaunchProfile profile = merged({one, two});
        QCOMPARE(profile.getLibraries().size(), 1);
        QFETCH(QString, kept);
        QCOMPARE(profile.getLibraries()[0]->url(), "https://" + kept + ".example/");
        // The profile holds copies, not the version file's own libraries.
        QVERIFY(profile.getLibraries()[0] != one->libraries[0] && profile.getLibraries()[0] != two->libraries[0]);
    }

    void inactiveLibrariesAreLeftOut()
    {
        // On 64-bit Linux the rule of mac-only allows just osx, and windows-native has no entry
        // for linux, so both drop out. The library with a matching natives entry goes to a list of
        // its own instead of the ordinary one.
        const auto file = component(
            "{'uid':'a','libraries':[{'name':'x:kept:1'},{'name':'x:mac-only:1','rules':[{'action':'allow','os':{'name':'osx'}}]},"
            "{'name':'x:native:1','natives':{'linux':'natives-linux'}},{'name':'x:windows-native:1','natives':{'windows':'natives-windows'}"
            "}]}");
        const LaunchProfile profile = merged({file});
        QCOMPARE(names(profile.getLibraries()), QStringList{"x:kept:1"});
        QCOMPARE(names(profile.getNativeLibraries()), QStringList{"x:native:1"});
        // The same file object is merged again for the Mac. The choice is made per merge, so the
        // first run must leave no trace in the file.
        const LaunchProfile onMac = merged({file}, mac64());
        QCOMPARE(names(onMac.getLibraries()), (QStringList{"x:kept:1", "x:mac-only:1"}));
        QVERIFY(onMac.getNativeLibraries().isEmpty());
    }

    void tweakersMoveToTheEnd_data()
    {
        QTest::addColumn<QStringList>("first");
        QTest::addColumn<QStringList>("second");
        QTest::addColumn<QStringList>("result");
        // A tweaker named again is taken out of its old place and appended. Here B is removed and
        // added before C, which looks like a plain union.
        QTest::newRow("overlap") << QStringList{"A", "B"} << QStringList{"B", "C"} << QStringList{"A", "B", "C"};
        // This row shows the move: A leaves the front and ends up behind B.
        QTest::newRow("named again") << QStringList{"A", "B"} << QStringList{"A"} << QStringList{"B", "A"};
        QTest::newRow("none later") << QStringList{"A", "B"} << QStringList{} << QStringList{"A", "B"};
    }

    void tweakersMoveToTheEnd()
    {
        QFETCH(QStringList, first);
        QFETCH(QStringList, second);
        LaunchProfile profile;
        // Calls the profile directly, without a version file, since only the order of two lists
        // matters.
        profile.applyTweakers(first);
        profile.applyTweakers(second);
        QTEST(profile.getTweakers(), "result");
    }

    void laterTextsReplaceEarlierOnes()
    {
        const auto base = component(
            "{'uid':'a','mainClass':'Base','appletClass':'Applet','minecraftArguments':'--base','compatibleJavaName':'jre-legacy'}");
        // A component that does not mention a text must leave the earlier value alone and not
        // blank it.
        const auto silent = component("{'uid':'b'}");
        const auto loader = component("{'uid':'c','mainClass':'Loader','minecraftArguments':'--loader'}");
        QCOMPARE(merged({base, silent}).getMainClass(), "Base");
        // Main class and arguments come from the loader. The applet class and the Java name are
        // still those of the base, because the loader does not give them.
        const LaunchProfile profile = merged({base, silent, loader});
        QCOMPARE(profile.getMainClass(), "Loader");
        QCOMPARE(profile.getMinecraftArguments(), "--loader");
        QCOMPARE(profile.getAppletClass(), "Applet");
        QCOMPARE(profile.getCompatibleJavaName(), "jre-legacy");
    }

    void onlyTheGameSetsItsVersionTypeAndAssets()
    {
        const auto minecraft = component(
            "{'uid':'net.minecraft','version':'1.12.2','type':'release','assetIndex':{'id':'1.12','sha1':'a','size':1,'totalSize':2,'url':'"
            "u'}}");
        // The loader carries a version, type and asset index of its own, so a merge that ignored
        // the uid would take over the wrong ones.
        const auto loader = component(
            "{'uid':'net.minecraftforge','version':'14.23','type':'snapshot','assetIndex':{'id':'forge','sha1':'b','size':1,'totalSize':2,'"
            "url':'v'}}");
        // Both orders are needed: with the loader last, a rule by which the last one wins would
        // fail, and with the loader first, one by which the first one wins would fail.
        for (const auto& order : {QList{minecraft, loader}, QList{loader, minecraft}}) {
            const LaunchProfile profile = merged(order);
            QCOMPARE(profile.getMinecraftVersion(), "1.12.2");
            QCOMPARE(profile.getMinecraftVersionType(), "release");
            // The pointers are compared, so the profile shares the asset index of the game's file
            // and holds no copy.
            QCOMPARE(profile.getMinecraftAssets().get(), minecraft->assetIndex.get());
        }
    }

    void listsAccumulateInComponentOrder()
    {
        const auto one = component(
            "{'uid':'a','+jvmArgs':['-Xss1M','-Dx=1'],'compatibleJavaMajors':[8,17],'+traits':['legacyLaunch','texturepacks'],"
            "'jarMods':[{'name':'x:jar:1'}]}");
        const auto two = component(
            "{'uid':'b','+jvmArgs':['-Xss1M'],'compatibleJavaMajors':[17],'+traits':['texturepacks','noapplet'],"
            "'jarMods':[{'name':'x:jar:1'}]}");
        const LaunchProfile profile = merged({one, two});
        // Arguments are simply appended, and a repeated one stays: two from the first file and one
        // from the second give three.
        QCOMPARE(profile.getAddnJvmArguments(), (QStringList{"-Xss1M", "-Dx=1", "-Xss1M"}));
        // Java majors keep duplicates as well, while traits form a set in which texturepacks
        // appears once.
        QCOMPARE(profile.getCompatibleJavaMajors(), (QList<int>{8, 17, 17}));
        QCOMPARE(profile.getTraits(), (QSet<QString>{"legacyLaunch", "texturepacks", "noapplet"}));
        QVERIFY(profile.hasTrait("noapplet"));
        // Trait names are matched by exact case.
        QVERIFY(!profile.hasTrait("NoApplet"));
        QCOMPARE(profile.getJarMods().size(), 2);
        // Jar mods are not merged by name, so the same coordinate appears twice. The profile also
        // shares the file's own objects here, unlike with libraries.
        QCOMPARE(profile.getJarMods()[1].get(), two->jarMods[0].get());
    }

    void modsMergeByName()
    {
        const auto first = component("{'uid':'a','mods':[{'name':'m:old-a:1.0'},{'name':'m:old-b:2.0'}]}");
        // Four steps on the list old-a 1.0, old-b 2.0: new is appended, old-a 1.5 and old-b 2.1
        // replace the lower versions in their places, and old-b 1.0 is ignored because 2.1 is
        // higher.
        const auto second =
            component("{'uid':'b','mods':[{'name':'m:new:1.0'},{'name':'m:old-a:1.5'},{'name':'m:old-b:2.1'},{'name':'m:old-b:1.0'}]}");
        const LaunchProfile profile = merged({first, second});
        QCOMPARE(names(profile.getMods()), (QStringList{"m:old-a:1.5", "m:old-b:2.1", "m:new:1.0"}));
    }

    void mavenFilesAndAgents()
    {
        // On Linux the Mac-only file fails its rule, and the library with natives is left out
        // although its platform matches. The same two grounds leave one of the three agents.
        const auto one = component(
            "{'uid':'a','mavenFiles':[{'name':'x:m:1'},{'name':'x:mac:1','rules':[{'action':'allow','os':{'name':'osx'}}]},"
            "{'name':'x:n:1','natives':{'linux':'natives-linux'}}],"
            "'+agents':[{'name':'x:agent:1','argument':'a=1'},{'name':'x:native-agent:1','natives':{'linux':'natives-linux'}},"
            "{'name':'x:win-agent:1','rules':[{'action':'allow','os':{'name':'windows'}}]}]}");
        const auto two = component("{'uid':'b','mavenFiles':[{'name':'x:m:2'},{'name':'x:m:1'}]}");
        const LaunchProfile profile = merged({one, two});
        // Maven files are neither merged nor sorted by version: x:m:1 is listed twice, once per
        // file that names it.
        QCOMPARE(names(profile.getMavenFiles()), (QStringList{"x:m:1", "x:m:2", "x:m:1"}));
        QCOMPARE(profile.getAgents().size(), 1);
        // The agent keeps the library object of its file, and its argument travels with it.
        QCOMPARE(profile.getAgents()[0].library.get(), one->agents[0].library.get());
        QCOMPARE(profile.getAgents()[0].argument, "a=1");
    }

    void classPathWithTheGameJarLast()
    {
        // The jar mod matters by its presence: together with the last argument of
        // getLibraryFiles() it decides which game jar is used.
        const auto file = component(
            "{'uid':'net.minecraft','libraries':[{'name':'x:a:1'},{'name':'x:b:1'}],'mainJar':{'name':'com.mojang:minecraft:1.5.2:client'},"
            "'jarMods':[{'name':'x:jarmod:1','TVS-hint':'local'}]}");
        const LaunchProfile profile = merged({file});
        QStringList jars, natives;
        // With the flag set and a jar mod present, the game jar is minecraft.jar in the folder
        // passed as the fifth argument, in place of the stored one.
        profile.getLibraryFiles(linux64(), jars, natives, "/instance/libraries", "/instance", true);
        // Libraries keep the order of the profile and the game jar closes the list.
        QCOMPARE(jars, (QStringList{inData("libraries/x/a/1/a-1.jar"), inData("libraries/x/b/1/b-1.jar"), "/instance/minecraft.jar"}));
        // The lists from the first call are passed in again. Three entries afterwards show that
        // they are emptied first and not extended.
        profile.getLibraryFiles(linux64(), jars, natives, "/instance/libraries", "/instance", false);
        QCOMPARE(jars.last(), inData("libraries/com/mojang/minecraft/1.5.2/minecraft-1.5.2-client.jar"));
        QCOMPARE(jars.size(), 3);
        QVERIFY(natives.isEmpty());

        // Without jar mods the game's own jar is used either way.
        const LaunchProfile plain = merged({component("{'uid':'net.minecraft','mainJar':{'name':'com.mojang:minecraft:1.5.2:client'}}")});
        // The flag is set here, but there is no jar mod, so the stored jar is expected.
        plain.getLibraryFiles(linux64(), jars, natives, QString(), "/instance", true);
        QCOMPARE(jars, QStringList{inData("libraries/com/mojang/minecraft/1.5.2/minecraft-1.5.2-client.jar")});
    }

    void archNativesFollowTheJavaBitness_data()
    {
        QTest::addColumn<QString>("bits");
        QTest::addColumn<QStringList>("natives");
        // The placeholder ${arch} becomes 64 or 32. This native comes last although the JSON names
        // it first, because files that depend on the bitness follow the others.
        QTest::newRow("64") << "64" << QStringList{"n-1-natives-windows.jar", "t-1-natives-64.jar"};
        QTest::newRow("32") << "32" << QStringList{"n-1-natives-windows.jar", "t-1-natives-32.jar"};
        // With an unknown bitness neither variant can be chosen, so that native is left out, while
        // the one without a placeholder remains.
        QTest::newRow("unknown") << "" << QStringList{"n-1-natives-windows.jar"};
    }

    void archNativesFollowTheJavaBitness()
    {
        QFETCH(QString, bits);
        // The architecture stays amd64 in every row, so the choice of file follows the bitness of
        // Java and not that of the machine.
        const RuntimeContext context{bits, "amd64", "windows"};
        const LaunchProfile profile = merged({component("{'uid':'a','libraries':[{'name':'x:t:1','natives':{'windows':'natives-${arch}'}},"
                                                        "{'name':'x:n:1','natives':{'windows':'natives-windows'}}]}")},
                                             context);
        // Both lists start with an entry that must vanish, which shows that the call replaces
        // their contents.
        QStringList jars{"left over"}, natives{"left over"};
        profile.getLibraryFiles(context, jars, natives, QString(), QString(), false);
        QVERIFY(jars.isEmpty());
        QTEST(fileNames(natives), "natives");
    }

    void legacyAssetsWhenNoneIsGiven()
    {
        const LaunchProfile profile = merged({component("{'uid':'net.minecraft','version':'1.2.5'}")});
        // Nothing in the component names assets, so the getter answers with a fallback index
        // instead of null. Its known flag is false, which sets it apart from an index that a file
        // has described.
        const MojangAssetIndexInfo::Ptr assets = profile.getMinecraftAssets();
        QVERIFY(assets);
        QCOMPARE(assets->id, "legacy");
        QVERIFY(!assets->known);
        // Only the end of the address is compared, which leaves the host open.
        QVERIFY(assets->url.endsWith("/mc/assets/legacy/c0fd82e8ce9fbc93119e40d96d5a4e62cfa3f729/legacy.json"));
        // The fallback is made anew on each call, so a change to one returned object would not
        // show in the next. Who needs the same object twice has to hold on to it.
        QVERIFY(profile.getMinecraftAssets() != assets);
    }

    void severityOnlyRises()
    {
        // The message has to be announced before the component is read, since it is logged during
        // reading. The test also fails if it does not appear.
        QTest::ignoreMessage(QtCriticalMsg, "The component's 'uid' contains illegal characters! UID: \"bad uid\"");
        const auto broken = component("{'uid':'bad uid'}");
        // A required launcher version of 30 is too high for this build and gives a warning, not an
        // error.
        const auto warned = component("{'uid':'a','minimumLauncherVersion':30}");
        const auto fine = component("{'uid':'b'}");
        QCOMPARE(merged({fine}).getProblemSeverity(), ProblemSeverity::None);
        QCOMPARE(merged({warned, fine}).getProblemSeverity(), ProblemSeverity::Warning);
        // The worst file comes first, so a later warning or a clean file would lower the severity
        // if it were merely overwritten.
        const LaunchProfile profile = merged({broken, warned, fine});
        QCOMPARE(profile.getProblemSeverity(), ProblemSeverity::Error);
        // Only the severity is taken over when files are applied; the problem texts stay with the
        // files.
        QVERIFY(profile.getProblems().isEmpty());
    }

    void clearGivesANewProfile()
    {
        // Fills the profile with a real game file and a component that adds a mod, a trait and a
        // severity above None, so that clear() has something to remove.
        LaunchProfile profile =
            merged({game("1.12.2"), component("{'uid':'a','mods':[{'name':'m:m:1'}],'+traits':['x'],'minimumLauncherVersion':99}")});
        // Without this check the assertions after clear() could pass on lists that had been empty
        // from the start.
        QVERIFY(!profile.getNativeLibraries().isEmpty() && !profile.getMods().isEmpty());
        // The JSON above sets no Java majors or Java name, so they are applied directly.
        profile.applyCompatibleJavaMajors({8});
        profile.applyCompatibleJavaName("jre-legacy");
        profile.clear();
        QVERIFY(profile.getMinecraftVersion().isEmpty() && profile.getMainClass().isEmpty() && profile.getMinecraftArguments().isEmpty());
        QVERIFY(profile.getLibraries().isEmpty() && profile.getNativeLibraries().isEmpty() && profile.getMods().isEmpty());
        QVERIFY(profile.getTraits().isEmpty() && !profile.getMainJar());
        QVERIFY(profile.getCompatibleJavaMajors().isEmpty() && profile.getCompatibleJavaName().isEmpty());
        QCOMPARE(profile.getProblemSeverity(), ProblemSeverity::None);
        // After clear() the assets are the fallback again, as in a profile to which nothing was
        // applied.
        QVERIFY(!profile.getMinecraftAssets()->known);
    }

    // The real game files with a loader on top, for each platform: what a launch gets.
    void realGameFilesPerPlatform_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<int>("jarCount");
        QTest::addColumn<QStringList>("someJars");
        QTest::addColumn<QStringList>("absentJars");
        QTest::addColumn<QStringList>("natives");

        // The lambda puts the values into column order and turns the literals into QString. A bare
        // literal would not match the column type.
        auto row = [](const char* name, const char* version, const char* platform, int jarCount, const QStringList& someJars,
                      const QStringList& absentJars, const QStringList& natives) {
            QTest::newRow(name) << QString(version) << QString(platform) << jarCount << someJars << absentJars << natives;
        };
        // The count covers the libraries, the loader's forge jar and the game jar, so a change to
        // the loader in the test slot shifts the number in every row.
        row("1.12.2 linux", "1.12.2", "linux-x86_64", 33, {"lwjgl-2.9.4-nightly-20150209.jar", "text2speech-1.10.3.jar"},
            {"lwjgl-2.9.2-nightly-20140822.jar", "java-objc-bridge-1.0.0.jar"},
            {"lwjgl-platform-2.9.4-nightly-20150209-natives-linux.jar", "jinput-platform-2.0.5-natives-linux.jar",
             "text2speech-1.10.3-natives-linux.jar"});
        row("1.12.2 windows", "1.12.2", "windows-x86_64", 33, {"lwjgl-2.9.4-nightly-20150209.jar"}, {"lwjgl-2.9.2-nightly-20140822.jar"},
            {"lwjgl-platform-2.9.4-nightly-20150209-natives-windows.jar", "jinput-platform-2.0.5-natives-windows.jar",
             "text2speech-1.10.3-natives-windows.jar"});
        // On the Mac the rules pick another lwjgl, 2.9.2 instead of 2.9.4, and add a bridge
        // library with natives. The expected and absent jars are therefore the reverse of the
        // Linux row.
        row("1.12.2 mac", "1.12.2", "osx-x86_64", 34, {"lwjgl-2.9.2-nightly-20140822.jar", "java-objc-bridge-1.0.0.jar"},
            {"lwjgl-2.9.4-nightly-20150209.jar"},
            {"lwjgl-platform-2.9.2-nightly-20140822-natives-osx.jar", "jinput-platform-2.0.5-natives-osx.jar",
             "java-objc-bridge-1.0.0-natives-osx.jar"});
        // The 32-bit platform turns the twitch natives into their 32 variants, which come after
        // the natives with fixed names.
        row("1.7.10 windows 32", "1.7.10", "windows-x86", 31, {"twitch-5.16.jar"}, {},
            {"lwjgl-platform-2.9.1-natives-windows.jar", "jinput-platform-2.0.5-natives-windows.jar",
             "twitch-platform-5.16-natives-windows-32.jar", "twitch-external-platform-4.5-natives-windows-32.jar"});
        // The class path has the same 31 jars as on Windows, but the twitch libraries have no
        // natives for Linux.
        row("1.7.10 linux", "1.7.10", "linux-x86_64", 31, {"twitch-5.16.jar"}, {},
            {"lwjgl-platform-2.9.1-natives-linux.jar", "jinput-platform-2.0.5-natives-linux.jar"});
        // In this version the native files are ordinary libraries with a classifier and rules.
        // They show up among the jars, and the natives list stays empty.
        row("1.20.1 linux", "1.20.1", "linux-x86_64", 54,
            {"lwjgl-glfw-3.3.1-natives-linux.jar", "netty-transport-native-epoll-4.1.82.Final-linux-x86_64.jar"},
            {"lwjgl-glfw-3.3.1-natives-windows.jar", "lwjgl-glfw-3.3.1-natives-macos.jar"}, {});
        // The arm64 jar appears on x86_64 too, because the rule looks at the system and not at the
        // processor.
        row("1.20.1 mac x86_64", "1.20.1", "osx-x86_64", 60, {"lwjgl-glfw-3.3.1-natives-macos-arm64.jar", "java-objc-bridge-1.1.jar"},
            {"lwjgl-glfw-3.3.1-natives-linux.jar"}, {});
        // The vendor's rules name only "osx", which on Apple silicon matches nothing: what remains are the
        // libraries without rules and the game jar.
        row("1.20.1 mac arm", "1.20.1", "osx-arm64", 45, {"lwjgl-3.3.1.jar"},
            {"lwjgl-3.3.1-natives-macos-arm64.jar", "java-objc-bridge-1.1.jar"}, {});
        row("1.5.2 windows", "1.5.2", "windows-x86_64", 9, {"launchwrapper-1.5.jar", "lwjgl-2.9.0.jar"},
            {"lwjgl-2.9.1-nightly-20130708-debug3.jar"},
            {"lwjgl-platform-2.9.0-natives-windows.jar", "jinput-platform-2.0.5-natives-windows.jar"});
    }

    void realGameFilesPerPlatform()
    {
        QFETCH(QString, version);
        QFETCH(QString, platform);
        // The local variable platform hides the helper of the same name, so the call needs the
        // namespace.
        const RuntimeContext context = ComponentsTestSupport::platform(platform);
        // The game file as a component reads it (with its jar), and a loader that changes the main class.
        QJsonObject served = QJsonDocument::fromJson(vendorFixture(version)).object();
        // The uid must be set, because version, type and assets are taken only from net.minecraft.
        // Without it the checks on all three would fail.
        served["uid"] = "net.minecraft";
        served["version"] = version;
        auto gameFile = OneSixVersionFormat::versionFileFromJson(QJsonDocument(served), version, false);
        QVERIFY(gameFile);
        // The loader's type and version are there to be ignored, while its main class must win.
        // Its library marks where a later component lands in the class path.
        const auto loader = component(
            "{'uid':'net.minecraftforge','mainClass':'net.minecraft.launchwrapper.Launch','+tweakers':['cpw.Tweaker'],"
            "'libraries':[{'name':'net.minecraftforge:forge:1.0'}],'type':'snapshot','version':'14'}");
        const LaunchProfile profile = merged({*gameFile, loader}, context);

        QCOMPARE(profile.getMinecraftVersion(), version);
        QCOMPARE(profile.getMinecraftVersionType(), "release");
        QCOMPARE(profile.getMainClass(), "net.minecraft.launchwrapper.Launch");
        QCOMPARE(profile.getTweakers(), QStringList{"cpw.Tweaker"});
        // The index used must be the one the game file names, and the known flag rules out the
        // fallback.
        QCOMPARE(profile.getMinecraftAssets()->id, (*gameFile)->assets);
        QVERIFY(profile.getMinecraftAssets()->known);

        QStringList jars, natives;
        profile.getLibraryFiles(context, jars, natives, QString(), QString(), false);
        QStringList jarNames = fileNames(jars);
        // The cast matches the int column, since QTEST compares values of the same type and the
        // size of a list may be a wider one.
        QTEST(int(jars.size()), "jarCount");
        QCOMPARE(jarNames.last(), "minecraft-" + version + "-client.jar");
        // The loader was applied after the game, so its library follows the game's libraries and
        // stands directly before the game jar.
        QCOMPARE(jarNames[jarNames.size() - 2], "forge-1.0.jar");
        QFETCH(QStringList, someJars);
        for (const QString& jar : someJars)
            QVERIFY2(jarNames.contains(jar), qPrintable(jar));
        // The call returns how many entries it removed, so 0 means that no file name occurs twice.
        QCOMPARE(jarNames.removeDuplicates(), 0);
        QTEST(fileNames(natives), "natives");
        QFETCH(QStringList, absentJars);
        for (const QString& jar : absentJars)
            QVERIFY2(!jarNames.contains(jar), qPrintable(jar));
        // The added slash makes the check end at a folder name; otherwise a neighbouring folder
        // such as libraries-old would match too.
        for (const QString& path : jars + natives)
            QVERIFY2(path.startsWith(inData("libraries") + '/'), qPrintable(path));
    }
};

QTEST_GUILESS_MAIN(LaunchProfileTest)
#include "LaunchProfileTest.moc"
