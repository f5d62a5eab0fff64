/*
 * Checks how one library entry of a version file behaves: whether it is active on a platform, what
 * its jar is called, where it is stored and which downloads it asks for. Most tests are table
 * driven: a slot ending in _data fills rows, and Qt runs the slot of the same name once per row.
 * Each entry comes from inline JSON through library(), or from a vendor fixture through
 * vendorFile() and withName(), and is then asked about a RuntimeContext made for the platform
 * under test. Results that do not exist are compared as null strings, empty lists or -1, so these
 * tests also fix what callers see when nothing applies. The tests keep no members, so they do not
 * depend on their order.
 */
#include "versionfiles/Library.h"

#include "net/HttpMetaCache.h"
#include "versionfiles/MojangVersionFormat.h"
#include "versionfiles/OneSixVersionFormat.h"
#include "versionfiles/VendorAddresses.h"

#include "ComponentsTestSupport.h"
#include "FileFixtures.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace ComponentsTestSupport;

namespace {

// Reads one library with the reader for the launcher's own format. QVERIFY cannot be used here
// because it returns without a value, so a read error ends the whole test program through qFatal.
// The JSON rows use single quotes to stay readable in C++; object() from the test support has to
// accept them, as QJsonDocument itself does not.
Library::Ptr library(const QByteArray& json)
{
    // Dropped on return: an entry that reads with a problem but without an error still reaches the
    // test.
    ProblemContainer problems;
    auto result = OneSixVersionFormat::libraryFromJson(problems, object(json), "test.json");
    if (!result)
        qFatal("library does not read: %s", qPrintable(result.error()));
    return *result;
}

// Reads a vendor fixture with MojangVersionFormat, not the format library() uses. JSON that does
// not parse gives a null document, which is handed on, so the reader has to report it.
VersionFile::Ptr vendorFile(const QString& version)
{
    auto result = MojangVersionFormat::versionFileFromJson(QJsonDocument::fromJson(vendorFixture(version)), version + ".json");
    if (!result)
        qFatal("fixture does not read: %s", qPrintable(result.error()));
    return *result;
}

// The libraries of a version file with this coordinate, in file order.
QList<Library::Ptr> withName(const VersionFile::Ptr& file, const QString& coordinate)
{
    QList<Library::Ptr> result;
    // A coordinate can occur more than once, for instance one entry for the jar and one for its
    // natives. All matches are kept so that a test can pick one by position. The serialized form
    // includes a classifier, so "g:a:1" does not match "g:a:1:natives-linux".
    for (const Library::Ptr& library : file->libraries) {
        if (library->name().serialize() == coordinate)
            result.append(library);
    }
    return result;
}

// Gives the form in which getApplicableFiles() is expected to return store paths: absolute from
// the current directory and cleaned. "libraries/a/b/1/b-1.jar" becomes the working directory
// followed by that path.
QString inData(const QString& relative)
{
    return QDir::cleanPath(QDir::current().absoluteFilePath(relative));
}

// One entry that stands for a 32 and a 64 bit jar through the placeholder. It has just a "windows"
// key, so it also serves as the case where windows-arm64 finds no native.
const QByteArray archNatives = "{'name':'tv.twitch:twitch-external-platform:4.5','natives':{'windows':'natives-windows-${arch}'}}";

}  // namespace

// The private slots are the test functions that QTest finds through the meta object, which is why
// Q_OBJECT is needed.
class LibraryTest : public QObject {
    Q_OBJECT

private slots:
    // Rows for the two things that decide activity: the rule list and, for a library with a
    // natives map, whether a native fits the platform.
    void activeByRulesAndNatives_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<bool>("active");

        const QByteArray noRules = "{'name':'a:b:1'}";
        // An empty rule list counts as no rules and leaves the library active, unlike a list in
        // which no rule allows it.
        const QByteArray emptyRules = "{'name':'a:b:1','rules':[]}";
        // The last rule that matches decides. On windows-x86_64 both match, so disallow wins. On
        // windows-arm64 the name "windows" does not match, so the plain allow stands.
        const QByteArray allowThenDisallowWindows =
            "{'name':'a:b:1','rules':[{'action':'allow'},{'action':'disallow','os':{'name':'windows'}}]}";
        // Once there are rules, one of them has to allow the library. On linux-x86_64 this
        // disallow does not match, yet the result is still inactive because nothing allowed it.
        const QByteArray onlyDisallowMac = "{'name':'a:b:1','rules':[{'action':'disallow','os':{'name':'osx'}}]}";
        // A rule without an action, so the list never reaches an allow and the library stays
        // inactive.
        const QByteArray undecidedOnly = "{'name':'a:b:1','rules':[{'os':{'name':'linux'}}]}";
        // A rule can name a full platform key instead of a system. On linux-arm64 the second rule
        // matches and overrides the disallow; on linux-x86_64 it does not match and the disallow
        // remains.
        const QByteArray lastRuleWins = "{'name':'a:b:1','rules':[{'action':'disallow'},{'action':'allow','os':{'name':'linux-arm64'}}]}";
        // A bare system key covers the legacy architectures: it makes the library active on
        // linux-x86_64 but not on linux-arm64, which would need its own "linux-arm64" key.
        const QByteArray linuxNatives = "{'name':'a:b:1','natives':{'linux':'natives-linux'}}";

        QTest::newRow("no rules") << noRules << "windows-x86_64" << true;
        QTest::newRow("empty rules") << emptyRules << "osx-arm64" << true;
        QTest::newRow("disallowed on windows x86_64") << allowThenDisallowWindows << "windows-x86_64" << false;
        QTest::newRow("allowed on windows arm64") << allowThenDisallowWindows << "windows-arm64" << true;
        QTest::newRow("allowed on linux") << allowThenDisallowWindows << "linux-x86_64" << true;
        QTest::newRow("single disallow elsewhere") << onlyDisallowMac << "linux-x86_64" << false;
        QTest::newRow("single disallow here") << onlyDisallowMac << "osx-x86_64" << false;
        QTest::newRow("only undecided rules") << undecidedOnly << "windows-x86_64" << false;
        QTest::newRow("later rule wins") << lastRuleWins << "linux-arm64" << true;
        QTest::newRow("later rule elsewhere") << lastRuleWins << "linux-x86_64" << false;
        QTest::newRow("native for the system") << linuxNatives << "linux-x86_64" << true;
        QTest::newRow("native by system name needs a legacy arch") << linuxNatives << "linux-arm64" << false;
        QTest::newRow("native for another system") << linuxNatives << "windows-x86_64" << false;
        QTest::newRow("arch natives on windows x86_64") << archNatives << "windows-x86_64" << true;
        QTest::newRow("arch natives on windows x86") << archNatives << "windows-x86" << true;
        QTest::newRow("arch natives on windows arm64") << archNatives << "windows-arm64" << false;
    }

    void activeByRulesAndNatives()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, platform);
        // The namespace has to be written out because the QString fetched above hides the function
        // of the same name.
        QTEST(library(json)->isActive(ComponentsTestSupport::platform(platform)), "active");
    }

    // Lookup order for natives: the full key such as "windows-x86_64" first, then the bare system
    // name, and the latter just for legacy architectures.
    void compatibleNativeByPlatformKeyFirst_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("native");  // "-" for none
        // Both "windows" and "windows-x86_64" are in the map; the more exact key is taken.
        QTest::newRow("key wins over system") << "windows-x86_64"
                                              << "natives-windows-64bit";
        QTest::newRow("system for x86") << "windows-x86"
                                        << "natives-windows";
        QTest::newRow("arm key") << "windows-arm64"
                                 << "natives-windows-arm64";
        QTest::newRow("no entry") << "linux-x86_64"
                                  << "-";
        // The map has an "osx" entry, but it does not serve arm64, so the answer is none. The next
        // row shows the same entry being used for x86_64.
        QTest::newRow("mac arm has no system fallback") << "osx-arm64"
                                                        << "-";
        QTest::newRow("mac x86_64 falls back to the system") << "osx-x86_64"
                                                             << "natives-osx";
    }

    void compatibleNativeByPlatformKeyFirst()
    {
        // One map for all rows. It leaves out linux and osx-arm64 on purpose, so that both ways of
        // finding nothing are covered.
        const Library::Ptr lib = library(
            "{'name':'a:b:1','natives':{'windows':'natives-windows','windows-x86_64':'natives-windows-64bit',"
            "'windows-arm64':'natives-windows-arm64','osx':'natives-osx'}}");
        QFETCH(QString, platform);
        QFETCH(QString, native);
        const QString found = lib->getCompatibleNative(ComponentsTestSupport::platform(platform));
        // No native is a null string. QCOMPARE treats null and empty strings as equal, so null is
        // turned into "-" to tell the two apart.
        QCOMPARE(found.isNull() ? QString("-") : found, native);
    }

    // The real vendor files, evaluated for every platform.
    void vendorLibrariesPerPlatform_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("coordinate");
        // Position among the entries with the same coordinate, counted from 0 in file order.
        QTest::addColumn<int>("occurrence");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<bool>("active");
        QTest::addColumn<QString>("native");  // "-" for none

        const QString lwjgl294 = "org.lwjgl.lwjgl:lwjgl:2.9.4-nightly-20150209";
        const QString lwjgl292 = "org.lwjgl.lwjgl:lwjgl:2.9.2-nightly-20140822";
        const QString platform294 = "org.lwjgl.lwjgl:lwjgl-platform:2.9.4-nightly-20150209";
        const QString speech = "com.mojang:text2speech:1.10.3";
        const QString objcBridge = "ca.weblite:java-objc-bridge:1.0.0";
        // This version lists two lwjgl releases and lets the rules choose: 2.9.4 on linux and
        // windows, 2.9.2 on mac.
        QTest::newRow("1.12.2 lwjgl 2.9.4 linux") << "1.12.2" << lwjgl294 << 0 << "linux-x86_64" << true << "-";
        QTest::newRow("1.12.2 lwjgl 2.9.4 windows") << "1.12.2" << lwjgl294 << 0 << "windows-x86_64" << true << "-";
        QTest::newRow("1.12.2 lwjgl 2.9.4 mac") << "1.12.2" << lwjgl294 << 0 << "osx-x86_64" << false << "-";
        QTest::newRow("1.12.2 lwjgl 2.9.2 linux") << "1.12.2" << lwjgl292 << 0 << "linux-x86_64" << false << "-";
        QTest::newRow("1.12.2 lwjgl 2.9.2 mac") << "1.12.2" << lwjgl292 << 0 << "osx-x86_64" << true << "-";
        QTest::newRow("1.12.2 lwjgl natives linux") << "1.12.2" << platform294 << 0 << "linux-x86_64" << true << "natives-linux";
        QTest::newRow("1.12.2 lwjgl natives windows") << "1.12.2" << platform294 << 0 << "windows-x86" << true << "natives-windows";
        // The entry has natives for linux, but the bare system key does not reach arm64, so there
        // is neither a native nor activity.
        QTest::newRow("1.12.2 lwjgl natives linux arm") << "1.12.2" << platform294 << 0 << "linux-arm64" << false << "-";
        // Entry 1 of this coordinate is the one with natives. It has none for mac, which is enough
        // to make it inactive there.
        QTest::newRow("1.12.2 speech natives mac") << "1.12.2" << speech << 1 << "osx-x86_64" << false << "-";
        QTest::newRow("1.12.2 speech natives windows") << "1.12.2" << speech << 1 << "windows-x86_64" << true << "natives-windows";
        // Here the order is the other way round: entry 0 carries the natives and entry 1 is the
        // plain jar, so the occurrence has to be looked up in the fixture for each coordinate.
        QTest::newRow("1.12.2 objc bridge natives mac") << "1.12.2" << objcBridge << 0 << "osx-x86_64" << true << "natives-osx";
        QTest::newRow("1.12.2 objc bridge jar mac") << "1.12.2" << objcBridge << 1 << "osx-x86_64" << true << "-";
        QTest::newRow("1.12.2 objc bridge jar linux") << "1.12.2" << objcBridge << 1 << "linux-x86_64" << false << "-";

        // In this version the natives are libraries of their own, with the classifier in the
        // coordinate and no natives map. An active one therefore still reports no native.
        const QString glfwLinux = "org.lwjgl:lwjgl-glfw:3.3.1:natives-linux";
        const QString glfwMacArm = "org.lwjgl:lwjgl-glfw:3.3.1:natives-macos-arm64";
        const QString epoll = "io.netty:netty-transport-native-epoll:4.1.82.Final:linux-x86_64";
        QTest::newRow("1.20.1 glfw linux on linux") << "1.20.1" << glfwLinux << 0 << "linux-x86_64" << true << "-";
        QTest::newRow("1.20.1 glfw linux on windows") << "1.20.1" << glfwLinux << 0 << "windows-x86_64" << false << "-";
        QTest::newRow("1.20.1 glfw linux on linux arm") << "1.20.1" << glfwLinux << 0 << "linux-arm64" << false << "-";
        // The classifier in the coordinate takes no part in the decision. The arm64 jar is
        // inactive on osx-arm64 and active on osx-x86_64.
        QTest::newRow("1.20.1 glfw mac arm on mac arm") << "1.20.1" << glfwMacArm << 0 << "osx-arm64" << false << "-";
        QTest::newRow("1.20.1 glfw mac arm on mac x86_64") << "1.20.1" << glfwMacArm << 0 << "osx-x86_64" << true << "-";
        QTest::newRow("1.20.1 epoll on linux") << "1.20.1" << epoll << 0 << "linux-x86_64" << true << "-";

        const QString twitch = "tv.twitch:twitch-platform:5.16";
        const QString twitchExternal = "tv.twitch:twitch-external-platform:4.5";
        // Rules decide apart from the natives map: a classifier for the platform does not make it active.
        QTest::newRow("1.7.10 twitch on linux") << "1.7.10" << twitch << 0 << "linux-x86_64" << false << "natives-linux";
        // The placeholder comes back as written; getCompatibleNative() does not fill in the
        // architecture.
        QTest::newRow("1.7.10 twitch on windows") << "1.7.10" << twitch << 0 << "windows-x86_64" << true << "natives-windows-${arch}";
        QTest::newRow("1.7.10 twitch on mac") << "1.7.10" << twitch << 0 << "osx-x86_64" << true << "natives-osx";
        QTest::newRow("1.7.10 twitch external on windows")
            << "1.7.10" << twitchExternal << 0 << "windows-x86" << true << "natives-windows-${arch}";
        QTest::newRow("1.7.10 twitch external on mac") << "1.7.10" << twitchExternal << 0 << "osx-x86_64" << false << "-";

        const QString lwjgl290 = "org.lwjgl.lwjgl:lwjgl:2.9.0";
        QTest::newRow("1.5.2 lwjgl on mac, os version ignored") << "1.5.2" << lwjgl290 << 0 << "osx-x86_64" << false << "-";
        QTest::newRow("1.5.2 lwjgl on linux") << "1.5.2" << lwjgl290 << 0 << "linux-x86_64" << true << "-";
    }

    void vendorLibrariesPerPlatform()
    {
        QFETCH(QString, version);
        QFETCH(QString, coordinate);
        QFETCH(int, occurrence);
        QFETCH(QString, platform);
        QFETCH(QString, native);
        const QList<Library::Ptr> found = withName(vendorFile(version), coordinate);
        // Guards the index below and also fails the row when the coordinate is not in the fixture
        // at all.
        QVERIFY(occurrence < found.size());
        const Library::Ptr& lib = found[occurrence];
        const RuntimeContext context = ComponentsTestSupport::platform(platform);
        QTEST(lib->isActive(context), "active");
        const QString compatible = lib->getCompatibleNative(context);
        QCOMPARE(compatible.isNull() ? QString("-") : compatible, native);
    }

    // Covers the three names derived from one entry: the file name, its path relative to the store
    // without the "libraries/" prefix, and the text shown to the user.
    void fileNamesAndStorePaths_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("filename");
        QTest::addColumn<QString>("storage");
        QTest::addColumn<QString>("displayName");

        QTest::newRow("plain") << QByteArray("{'name':'org.example:tool:1.2'}") << "linux-x86_64"
                               << "tool-1.2.jar"
                               << "org/example/tool/1.2/tool-1.2.jar"
                               << "tool-1.2.jar";
        // The override replaces the last part of the path; the folders still come from the
        // coordinate. The display name follows the file name.
        QTest::newRow("file name override") << QByteArray("{'name':'org.example:tool:1.2','TVS-filename':'custom.jar'}") << "linux-x86_64"
                                            << "custom.jar"
                                            << "org/example/tool/1.2/custom.jar"
                                            << "custom.jar";
        // A display name changes what is shown and leaves the file name and the path alone.
        QTest::newRow("display name") << QByteArray("{'name':'a:b:1','TVS-displayname':'Nice name'}") << "linux-x86_64"
                                      << "b-1.jar"
                                      << "a/b/1/b-1.jar"
                                      << "Nice name";
        // The native's classifier is added to the file name, but not to the folders.
        QTest::newRow("native classifier") << QByteArray("{'name':'a:b:1','natives':{'linux':'natives-linux'}}") << "linux-x86_64"
                                           << "b-1-natives-linux.jar"
                                           << "a/b/1/b-1-natives-linux.jar"
                                           << "b-1-natives-linux.jar";
        // Asking for a name on a platform without a native is not an error: the classifier becomes
        // "INVALID". Such a library is inactive there, as the activity rows show.
        QTest::newRow("native without classifier here")
            << QByteArray("{'name':'a:b:1','natives':{'linux':'natives-linux'}}") << "windows-x86_64"
            << "b-1-INVALID.jar"
            << "a/b/1/b-1-INVALID.jar"
            << "b-1-INVALID.jar";
        // The placeholder is not expanded here, because no natives entry was found for
        // windows-arm64 in the first place.
        QTest::newRow("arch natives on arm") << archNatives << "windows-arm64"
                                             << "twitch-external-platform-4.5-INVALID.jar"
                                             << "tv/twitch/twitch-external-platform/4.5/twitch-external-platform-4.5-INVALID.jar"
                                             << "twitch-external-platform-4.5-INVALID.jar";
    }

    void fileNamesAndStorePaths()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, platform);
        const Library::Ptr lib = library(json);
        const RuntimeContext context = ComponentsTestSupport::platform(platform);
        QTEST(lib->filename(context), "filename");
        QTEST(lib->storageSuffix(context), "storage");
        QTEST(lib->displayName(context), "displayName");
    }

    // Shows that a plain jar, a native and a native with the placeholder end up in different
    // lists.
    void applicableFilesByKind()
    {
        const RuntimeContext windows = windows64();
        // The calls append to these lists and do not clear them, so the results of all three
        // libraries can be checked together at the end.
        QStringList jars, natives, natives32, natives64;
        library("{'name':'a:b:1'}")->getApplicableFiles(windows, jars, natives, natives32, natives64, QString());
        library("{'name':'a:n:1','natives':{'windows':'natives-windows'}}")
            ->getApplicableFiles(windows, jars, natives, natives32, natives64, QString());
        // One library adds two files, one to each of the last two lists, even though the context
        // is 64 bit. Picking the fitting one is left to the caller.
        library(archNatives)->getApplicableFiles(windows, jars, natives, natives32, natives64, QString());
        QCOMPARE(jars, QStringList{inData("libraries/a/b/1/b-1.jar")});
        QCOMPARE(natives, QStringList{inData("libraries/a/n/1/n-1-natives-windows.jar")});
        const QString twitch = "libraries/tv/twitch/twitch-external-platform/4.5/twitch-external-platform-4.5-natives-windows-";
        QCOMPARE(natives32, QStringList{inData(twitch + "32.jar")});
        QCOMPARE(natives64, QStringList{inData(twitch + "64.jar")});
    }

    // Covers what can change the location of a jar: another prefix, the local hint together with a
    // local folder, and characters that are replaced in paths.
    void applicableFilesHonourPrefixLocalFolderAndInvalidCharacters()
    {
        QStringList jars, natives, natives32, natives64;
        Library::Ptr prefixed = library("{'name':'a:b:1'}");
        // Stands in place of "libraries/" in front of the relative path. The prefix brings its own
        // closing slash.
        prefixed->setStoragePrefix("other-store/");
        // A local folder is passed in, but this library has no local hint, so the folder is
        // ignored and the store path is used.
        prefixed->getApplicableFiles(linux64(), jars, natives, natives32, natives64, "/instance/libraries");
        // Characters the download cache replaces are replaced here too.
        library("{'name':'a:b:1?x'}")->getApplicableFiles(linux64(), jars, natives, natives32, natives64, QString());
        // With the hint and a folder, the file lies directly in that folder, without the folders
        // of the coordinate.
        library("{'name':'a:local:1','TVS-hint':'local','TVS-filename':'mine.jar'}")
            ->getApplicableFiles(linux64(), jars, natives, natives32, natives64, "/instance/libraries");
        // With the hint but an empty folder, the library falls back to its ordinary place in the
        // store.
        library("{'name':'a:local:1','TVS-hint':'local'}")->getApplicableFiles(linux64(), jars, natives, natives32, natives64, QString());
        // Entries follow the order of the calls. The version "1?x" appears as "1-x" both in the
        // folder and in the file name.
        QCOMPARE(jars, (QStringList{inData("other-store/a/b/1/b-1.jar"), inData("libraries/a/b/1-x/b-1-x.jar"),
                                    "/instance/libraries/mine.jar", inData("libraries/a/local/1/local-1.jar")}));
        QVERIFY(natives.isEmpty() && natives32.isEmpty() && natives64.isEmpty());
    }

    // Expected downloads are written as one string per file. A library without a known checksum
    // leaves the last part empty, hence the closing "|".
    void plannedDownloads_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QStringList>("expected");  // storage path | url | sha1

        // Used when an entry names no address. It is joined directly to the storage path, so it
        // has to end with a slash.
        const QString base = VendorAddresses::libraryBase();
        QTest::newRow("default server") << QByteArray("{'name':'a:b:1'}") << "linux-x86_64"
                                        << QStringList{"a/b/1/b-1.jar|" + base + "a/b/1/b-1.jar|"};
        // A missing slash is added before the path, so this row and the next give the same
        // address.
        QTest::newRow("repository without slash") << QByteArray("{'name':'a:b:1','url':'https://maven.example/repo'}") << "linux-x86_64"
                                                  << QStringList{"a/b/1/b-1.jar|https://maven.example/repo/a/b/1/b-1.jar|"};
        QTest::newRow("repository with slash") << QByteArray("{'name':'a:b:1','url':'https://maven.example/repo/'}") << "linux-x86_64"
                                               << QStringList{"a/b/1/b-1.jar|https://maven.example/repo/a/b/1/b-1.jar|"};
        // An absolute address is used as it stands and beats the repository address. The storage
        // path still comes from the coordinate, so "x.jar" is stored as "b-1.jar".
        QTest::newRow("absolute address wins")
            << QByteArray("{'name':'a:b:1','url':'https://maven.example/','TVS-absoluteUrl':'https://files.example/x.jar'}")
            << "linux-x86_64" << QStringList{"a/b/1/b-1.jar|https://files.example/x.jar|"};
        // Without a downloads object both word sizes are planned from the repository, 32 before
        // 64, though the platform is 64 bit.
        QTest::newRow("arch natives without downloads")
            << QByteArray("{'name':'a:b:1','url':'https://m.example','natives':{'windows':'natives-${arch}'}}") << "windows-x86_64"
            << QStringList{"a/b/1/b-1-natives-32.jar|https://m.example/a/b/1/b-1-natives-32.jar|",
                           "a/b/1/b-1-natives-64.jar|https://m.example/a/b/1/b-1-natives-64.jar|"};
        // The artifact supplies the address and the checksum, while the storage path is still
        // derived from the coordinate.
        QTest::newRow("artifact") << QByteArray(
                                         "{'name':'a:b:1','downloads':{'artifact':{'sha1':'ab','size':1,'url':'https://d.example/b.jar'}}}")
                                  << "linux-x86_64" << QStringList{"a/b/1/b-1.jar|https://d.example/b.jar|ab"};
        // An empty downloads object means there is nothing to fetch. That differs from having no
        // downloads object, where the default server is used as in the first row.
        QTest::newRow("downloads without artifact") << QByteArray("{'name':'a:b:1','downloads':{}}") << "linux-x86_64" << QStringList{};
        // The natives map picks the classifier, and the downloads supply its address. The entry
        // for the other system is not planned.
        QTest::newRow("native classifier") << QByteArray(
                                                  "{'name':'a:b:1','natives':{'linux':'natives-linux'},'downloads':{'classifiers':{"
                                                  "'natives-linux':{'sha1':'cd','size':1,'url':'https://d.example/l.jar'},"
                                                  "'natives-osx':{'sha1':'ef','size':1,'url':'https://d.example/o.jar'}}}}")
                                           << "linux-x86_64" << QStringList{"a/b/1/b-1-natives-linux.jar|https://d.example/l.jar|cd"};
        // A classifier without an entry in downloads is left out; there is no fallback to the
        // default server.
        QTest::newRow("native classifier missing")
            << QByteArray("{'name':'a:b:1','natives':{'linux':'natives-linux'},'downloads':{'classifiers':{}}}") << "linux-x86_64"
            << QStringList{};
        QTest::newRow("native without classifier here")
            << QByteArray("{'name':'a:b:1','natives':{'linux':'natives-linux'},'downloads':{}}") << "windows-x86_64" << QStringList{};
        // For a placeholder each word size is looked up separately. Here "natives-windows-32" has
        // no entry, so just the 64 bit file is planned.
        QTest::newRow("arch classifiers, one present")
            << QByteArray(
                   "{'name':'a:b:1','natives':{'windows':'natives-windows-${arch}'},"
                   "'downloads':{'classifiers':{'natives-windows-64':{'sha1':'12','size':1,'url':'https://d.example/64.jar'}}}}")
            << "windows-x86_64" << QStringList{"a/b/1/b-1-natives-windows-64.jar|https://d.example/64.jar|12"};
    }

    void plannedDownloads()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, platform);
        QStringList missing;
        QStringList planned;
        for (const auto& download : library(json)->plannedDownloads(ComponentsTestSupport::platform(platform), missing, QString()))
            planned.append(download.storagePath + '|' + download.url + '|' + download.sha1);
        QTEST(planned, "expected");
        // These libraries are not local, so a file without a download is not reported as missing.
        QVERIFY(missing.isEmpty());
    }

    // The real 1.7.10 file's twitch natives: both classifiers of the placeholder exist in its downloads.
    void vendorArchNativesPlanBothClassifiers()
    {
        // value(0) gives a null pointer when nothing matches, where an index would be out of
        // range. The next check then fails cleanly.
        const Library::Ptr twitch = withName(vendorFile("1.7.10"), "tv.twitch:twitch-external-platform:4.5").value(0);
        QVERIFY(twitch);
        QStringList missing;
        const auto planned = twitch->plannedDownloads(windows64(), missing, QString());
        // The size is checked before the two entries are read by index. The order is 32 bit first.
        QCOMPARE(planned.size(), 2);
        QCOMPARE(planned[0].storagePath, "tv/twitch/twitch-external-platform/4.5/twitch-external-platform-4.5-natives-windows-32.jar");
        QCOMPARE(planned[1].storagePath, "tv/twitch/twitch-external-platform/4.5/twitch-external-platform-4.5-natives-windows-64.jar");
        QVERIFY(planned[0].url.endsWith("twitch-external-platform-4.5-natives-windows-32.jar"));
        // A SHA-1 in hexadecimal has 40 digits, so this checks that the checksum was carried over
        // without tying the test to its value.
        QCOMPARE(planned[0].sha1.size(), 40);
        QCOMPARE(twitch->downloads()->classifiers.size(), 2);
    }

    void localLibrariesAreLookedUpNotDownloaded()
    {
        QTemporaryDir local;
        // An empty file is enough, because a local library is looked for by presence.
        QVERIFY(TestSupport::writeFile(local.filePath("present.jar"), QByteArray()));
        QStringList missing;
        const Library::Ptr here = library("{'name':'a:p:1','TVS-hint':'local','TVS-filename':'present.jar'}");
        // Has a complete artifact with an address, to show that the local hint outweighs it: the
        // file is reported as missing and no download is planned.
        const Library::Ptr gone = library(
            "{'name':'a:g:1','TVS-hint':'local','TVS-filename':'gone.jar',"
            "'downloads':{'artifact':{'sha1':'ab','size':1,'url':'https://d.example/g.jar'}}}");
        QVERIFY(here->plannedDownloads(linux64(), missing, local.path()).isEmpty());
        // Both libraries write to the same list, so it has to be checked before the second one
        // adds its path.
        QVERIFY(missing.isEmpty());
        QVERIFY(gone->plannedDownloads(linux64(), missing, local.path()).isEmpty());
        QCOMPARE(missing, QStringList{local.filePath("gone.jar")});
    }

    // Version files are downloaded: whatever they name, a library's files stay inside the library store (or
    // the instance's local folder) and nothing is fetched for a file that would not.
    void hostileNamesNeverLeaveTheStore_data()
    {
        // Each row brings the path parts in by another route: coordinate, file name, local file
        // name, or native classifier.
        QTest::addColumn<QByteArray>("json");
        // The folders would be "a/../..", which already lies one level above the store.
        QTest::newRow("climbing coordinate") << QByteArray("{'name':'a:..:..','url':'https://m.example/'}");
        // The folders "a/b/1" are three levels deep, so four steps up leave the store.
        QTest::newRow("climbing file name") << QByteArray("{'name':'a:b:1','TVS-filename':'../../../../evil.jar'}");
        QTest::newRow("absolute file name") << QByteArray("{'name':'a:b:1','TVS-filename':'/tmp/evil.jar'}");
        QTest::newRow("parent file name") << QByteArray("{'name':'a:b:1','TVS-filename':'..'}");
        // After C++ and JSON escaping the name is "..\\..\\evil.jar" with single backslashes. It
        // has to be refused on linux too, where a backslash is not a separator.
        QTest::newRow("local climbing file name")
            << QByteArray("{'name':'a:b:1','TVS-hint':'local','TVS-filename':'..\\\\..\\\\evil.jar'}");
        // The classifier is also listed in downloads, so a usable address exists and the refusal
        // has to come from the path.
        QTest::newRow("climbing native classifier") << QByteArray(
            "{'name':'a:b:1','natives':{'linux':'x/../../../../../../evil'},"
            "'downloads':{'classifiers':{'x/../../../../../../evil':{'sha1':'a','size':1,'url':'https://e.example/'}}}}");
        QTest::newRow("climbing arch classifier") << QByteArray("{'name':'a:b:1','natives':{'linux':'${arch}/../../../../..'}}");
        QTest::newRow("climbing coordinate with artifact") << QByteArray(
            "{'name':'..:..:..',"
            "'downloads':{'artifact':{'sha1':'ab','size':1,'url':'https://e.example/x.jar'}}}");
    }

    void hostileNamesNeverLeaveTheStore()
    {
        QFETCH(QByteArray, json);
        const Library::Ptr lib = library(json);
        // A null path is the sign of a refused name. The two calls below have to leave such a
        // library out instead of passing on an empty path.
        QVERIFY(lib->storageSuffix(linux64()).isNull());
        QStringList jars, natives, natives32, natives64, missing;
        lib->getApplicableFiles(linux64(), jars, natives, natives32, natives64, "/instance/libraries");
        QVERIFY(jars.isEmpty() && natives.isEmpty() && natives32.isEmpty() && natives64.isEmpty());
        QVERIFY(lib->plannedDownloads(linux64(), missing, "/instance/libraries").isEmpty());
        // A refused file is not reported as missing either, so it drops out of the results without
        // a trace. This holds for the row with the local hint as well.
        QVERIFY(missing.isEmpty());
    }

    // limitedCopy() takes over most values but not the display name or the flags that say whether
    // rules and extract were given.
    void limitedCopySharesDownloadsAndDropsFlags()
    {
        // Gives a value to each property checked below, so that a property lost in the copy cannot
        // pass by matching its default.
        const Library::Ptr original = library(
            "{'name':'a:b:1','url':'https://m.example/','TVS-hint':'always-stale',"
            "'TVS-absoluteUrl':'https://x.example/b.jar','TVS-filename':'b.jar','TVS-displayname':'Shown',"
            "'extract':{'exclude':['META-INF/']},'natives':{'linux':'natives-linux'},'rules':[{'action':'allow'}],'downloads':{}}");
        original->setStoragePrefix("store/");
        const Library::Ptr copy = Library::limitedCopy(*original);
        QCOMPARE(copy->name().serialize(), "a:b:1");
        QCOMPARE(copy->url(), "https://m.example/");
        QCOMPARE(copy->hint(), "always-stale");
        QCOMPARE(copy->absoluteUrl(), "https://x.example/b.jar");
        QCOMPARE(copy->filenameOverride(), "b.jar");
        QCOMPARE(copy->exclude(), QStringList{"META-INF/"});
        QCOMPARE(copy->natives(), original->natives());
        QCOMPARE(copy->rules().size(), 1);
        QCOMPARE(copy->storagePrefix(), "store/");
        // Compares the pointers and not the content: original and copy use the same downloads
        // object, so a change made through one is seen through the other.
        QCOMPARE(copy->downloads().get(), original->downloads().get());
        QVERIFY(copy->displayNameOverride().isEmpty());
        QVERIFY(original->hasExtract() && original->hasRules());
        // The copy still holds the rule and the exclude list checked above, yet both flags are
        // false. Code that works on a copy cannot use the flags to tell whether there are rules.
        QVERIFY(!copy->hasExtract() && !copy->hasRules());
    }

    // The search compares group, artifact and classifier and ignores the version. It returns an
    // index, or -1 both for no match and for more than one.
    void findsOnlyAnUnambiguousName()
    {
        const QList<Library::Ptr> list = {library("{'name':'a:b:1.2'}"), library("{'name':'a:b:1.10'}"), library("{'name':'a:c:1'}"),
                                          library("{'name':'a:c:1:natives-linux'}")};
        // Versions 1.2 and 1.10 both match whatever version is asked for, so the result is
        // ambiguous.
        QCOMPARE(findLibraryByName(list, GradleSpecifier("a:b:9")), -1);
        // Entry 3 has the same group and artifact but a classifier, so it does not count and entry
        // 2 is the single match.
        QCOMPARE(findLibraryByName(list, GradleSpecifier("a:c:9")), 2);
        QCOMPARE(findLibraryByName(list, GradleSpecifier("a:c:1:natives-linux")), 3);
        QCOMPARE(findLibraryByName(list, GradleSpecifier("a:d:1")), -1);
    }

    // Requests into the download cache for what it does not hold current; a current file is not hashed.
    void downloadsThroughTheCache_data()
    {
        QTest::addColumn<QByteArray>("json");
        // Bytes placed in the cache before the test; an empty value means that no file and no
        // entry are made.
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("requested");
        QTest::addColumn<bool>("keepsLocalData");
        const QByteArray plain = "{'name':'a:b:1','downloads':{'artifact':{'sha1':'ab','size':4,'url':'https://d.example/b.jar'}}}";
        // The content is four bytes long, as the artifact states, so the cached file is accepted
        // without a request.
        QTest::newRow("current") << plain << QByteArray("abcd") << false << false;
        QTest::newRow("not in the cache") << plain << QByteArray() << true << false;
        // Six bytes against the stated four. The entry is marked current, but the size alone is
        // enough to fetch the file again.
        QTest::newRow("current, but of another size") << plain << QByteArray("abcdef") << true << false;
        // The hint forces a request although the entry is current. In this case the request may
        // also succeed with the file already there, which the other requests must not do.
        QTest::newRow("always stale") << QByteArray("{'name':'a:b:1','TVS-hint':'always-stale','url':'https://m.example/'}")
                                      << QByteArray("abcd") << true << true;
    }
    void downloadsThroughTheCache()
    {
        QFETCH(QByteArray, json);
        QFETCH(QByteArray, stored);
        QFETCH(bool, requested);
        QFETCH(bool, keepsLocalData);
        QTemporaryDir store;
        HttpMetaCache cache;
        // The base name has to be the one getDownloads() looks up, and the path below is the
        // storage path of "a:b:1". With another name the prepared entry would not be found.
        cache.addBase("libraries", store.path());
        if (!stored.isEmpty()) {
            auto entry = cache.resolveEntry("libraries", "a/b/1/b-1.jar");
            // The file has to be written before its modification time is read for the entry.
            QVERIFY(TestSupport::writeFile(entry->getFullPath(), stored));
            // A checksum the content does not have: a current entry must not be hashed again.
            entry->md5sum = "0";
            // Has to equal the time of the file on disk, or the cache would take the file as
            // changed and the "current" row would fail.
            entry->localChangedTimestamp = QFileInfo(entry->getFullPath()).lastModified().toMSecsSinceEpoch();
            entry->eternal = true;
            entry->stale = false;
            QVERIFY(cache.updateEntry(entry));
        }
        QStringList missing;
        const auto requests = library(json)->getDownloads(linux64(), &cache, missing, QString());
        QCOMPARE(requests.size(), requested ? 1 : 0);
        QVERIFY(missing.isEmpty());
        // There is no request to look at, and first() on an empty list is not allowed.
        if (!requested)
            return;
        const auto options = requests.first()->options();
        QVERIFY(options.testFlag(Net::Request::Option::EternalCacheEntry));
        QVERIFY(options.testFlag(Net::Request::Option::ApiHeaders));
        QCOMPARE(options.testFlag(Net::Request::Option::SucceedWithLocalData), keepsLocalData);
        // The artifact address ends in "b.jar", while the address built from the repository ends
        // in "b-1.jar".
        QVERIFY(requests.first()->url().toString().endsWith("b.jar") || requests.first()->url().toString().endsWith("b-1.jar"));
    }

    // A local library has to be settled before the cache is used, since the pointer passed here is
    // null. The missing path is the folder followed by the file name from the coordinate.
    void localLibrariesNeedNoCache()
    {
        QStringList missing;
        QVERIFY(library("{'name':'a:b:1','TVS-hint':'local'}")->getDownloads(linux64(), nullptr, missing, "/nowhere").isEmpty());
        QCOMPARE(missing, QStringList{"/nowhere/b-1.jar"});
    }

    void hints()
    {
        QVERIFY(library("{'name':'a:b:1','TVS-hint':'local'}")->isLocal());
        QVERIFY(library("{'name':'a:b:1','TVS-hint':'always-stale'}")->isAlwaysStale());
        // Hints are compared with case, so "Local" is not the local hint.
        QVERIFY(!library("{'name':'a:b:1','TVS-hint':'Local'}")->isLocal());
        QCOMPARE(library("{'name':'a:b:1'}")->storagePrefix(), Library::defaultStoragePrefix());
        QCOMPARE(Library::defaultStoragePrefix(), "libraries/");
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc output is included
// after it because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(LibraryTest)
#include "LibraryTest.moc"
