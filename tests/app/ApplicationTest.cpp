/*
 * Runs one real Application through its start-up and service functions and checks what they leave
 * in settings, files, windows and network state. Tests that depend on settings call
 * loadSettings(), which moves the process into a fresh temporary directory, writes a settings file
 * there and has the application load it; storedValue() then reads that file back from disk. Window
 * tests draw their news from a local server started in initTestCase(). The update marker test
 * answers message boxes through prepared handlers while an event loop runs. The application is
 * created in main(), before the test object, and is shared by every test.
 */
#include "EventLoop.h"
#include "FileFixtures.h"
#include "ModalAnswers.h"
#include "TestHttpServer.h"
#include "app/Application.h"
#include "buildconfig/BuildConfig.h"
#include "java/JavaInstallList.h"
#include "meta/Index.h"
#include "net/Environment.h"
#include "settings/SettingsObject.h"
#include "ui/framework/BasePage.h"
#include "ui/framework/GenericPageProvider.h"
#include "ui/mainwindow/MainWindow.h"

#include <QDir>
#include <QFile>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

#include <sys/stat.h>

using Values = QMap<QString, QString>;
// As a macro argument, the map type written out would be split at its comma; the alias avoids
// that.
Q_DECLARE_METATYPE(Values)
using Answers = QList<QMessageBox::StandardButton>;
Q_DECLARE_METATYPE(Answers)

namespace {

// Returns the permission bits of a file, or -1 if stat() fails, so a missing file can never equal
// an expected mode. The mask drops the file type: a regular file with st_mode 0100600 gives 0600.
int modeOf(const QString& path)
{
    struct stat info = {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

}  // namespace

// Qt Test runs the slots in the order they are declared, and what one changes in the application
// or the process is still there for the next. A test that opens a main window therefore waits
// until it is destroyed.
class ApplicationTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dataDir;
    // Must outlive the single tests, since the address handed to the application in initTestCase()
    // points to this server.
    TestHttpServer m_feed;

    // Makes a fresh data directory holding a settings file with the given values and loads the settings from it.
    SettingsObject* loadSettings(const Values& stored)
    {
        // The new directory exists before the assignment deletes the previous one. The working
        // directory then has to move as well, because the settings file is opened by a relative
        // name below.
        m_dataDir = std::make_unique<QTemporaryDir>();
        QDir::setCurrent(m_dataDir->path());
        // Without values no file is written, so the application meets an empty directory, as on a
        // first start.
        if (!stored.isEmpty()) {
            // The QSettings object lives only in this block. Its destructor writes the values to
            // disk, which must happen before initGlobalSettings() reads the file.
            QSettings file(BuildConfig.launcherConfigFile, QSettings::IniFormat);
            file.setValue(QStringLiteral("ConfigVersion"), QStringLiteral("1.3"));
            for (auto it = stored.cbegin(); it != stored.cend(); ++it)
                file.setValue(it.key(), it.value());
        }
        auto* app = launcherApplication();
        app->initGlobalSettings();
        return app->settings();
    }

    // What the settings file holds now.
    QVariant storedValue(const QString& key)
    {
        // Built from the directory's own path, so the result does not depend on the working
        // directory. A key that is not in the file gives an invalid QVariant, which callers use to
        // tell that it was removed.
        QSettings file(QDir(m_dataDir->path()).filePath(BuildConfig.launcherConfigFile), QSettings::IniFormat);
        return file.value(key);
    }

private Q_SLOTS:
    // Main windows read their news from a loopback feed of the test's own.
    void initTestCase()
    {
        // The server must run before its address is asked for below. A failure here, in
        // initTestCase(), keeps the other tests from running.
        QVERIFY(m_feed.start());
        // The 404 makes every news request end quickly and without entries;
        // handsSignInAnswersToTheSignIn() waits for the text that results.
        m_feed.serve(QStringLiteral("/feed.xml"), TestHttpServer::Reply::withStatus(404));
        launcherApplication()->setNewsFeedUrl(m_feed.url(QStringLiteral("/feed.xml")).toString());
    }

    // A registered path matches every path that starts with it, letter case included.
    // Registrations of the same text are counted: after two additions, one removal leaves the path
    // registered and the second one ends it.
    void savePathsAreCountedPerText()
    {
        auto* app = launcherApplication();
        QVERIFY(app);
        // The cast gives both sides the same pointer type, as QCOMPARE requires, and compares the
        // address of the base class part.
        QCOMPARE(SavePathRegistry::current(), static_cast<SavePathRegistry*>(app));

        const QString target = QStringLiteral("/data/mods/a.jar.");
        app->addQSavePath(target);
        app->addQSavePath(target);
        QVERIFY(app->checkQSavePath(QStringLiteral("/data/mods/a.jar.Xy12ab")));
        // The registered text ends in a dot, so the plain file name is one character too short to
        // match.
        QVERIFY(!app->checkQSavePath(QStringLiteral("/data/mods/a.jar")));
        QVERIFY(!app->checkQSavePath(QStringLiteral("/DATA/mods/a.jar.Xy12ab")));

        app->removeQSavePath(target);
        QVERIFY(app->checkQSavePath(QStringLiteral("/data/mods/a.jar.tmp")));
        app->removeQSavePath(target);
        QVERIFY(!app->checkQSavePath(QStringLiteral("/data/mods/a.jar.tmp")));

        // Removing a path that was never added must have no effect, and must not make the path
        // count as registered.
        app->removeQSavePath(QStringLiteral("/never/added."));
        QVERIFY(!app->checkQSavePath(QStringLiteral("/never/added.x")));
    }

    void identityComesFromTheBuild()
    {
        QCOMPARE(QCoreApplication::applicationName(), BuildConfig.launcherName);
        QCOMPARE(QCoreApplication::organizationName(), BuildConfig.launcherName);
        QCOMPARE(QGuiApplication::applicationDisplayName(),
                 BuildConfig.launcherDisplayName + QLatin1Char(' ') + BuildConfig.printableVersionString());
        QCOMPARE(QCoreApplication::applicationVersion(), BuildConfig.printableVersionString() + QLatin1Char('\n') + BuildConfig.gitCommit);
        // Qt itself must not end the program when the last window closes; shouldExitNow() is what
        // mainWindowIsCountedAndForgottenWhenClosed() consults instead.
        QVERIFY(!QGuiApplication::quitOnLastWindowClosed());
    }

    // A missing or unreadable picture would give an empty pixmap, which the size check catches.
    // The middle pixel, (8, 8) for size 16 and (128, 128) for 256, must be fully opaque, so a
    // blank transparent picture fails too.
    void logoIsDrawnAtEverySize()
    {
        const QIcon logo = Application::logo();
        QVERIFY(!logo.isNull());
        for (int size : {16, 256}) {
            const QImage picture = logo.pixmap(QSize(size, size)).toImage();
            QCOMPARE(picture.size(), QSize(size, size));
            QVERIFY(qAlpha(picture.pixel(size / 2, size / 2)) == 255);
        }
    }

    // Each row with values stores them under the key in the file, and the expected value is always
    // read under the current key. An older key counts only while the current one is absent: with
    // 1000 under the old key and 1200 under the new, the result is 1200.
    void readsSettingsOfOlderVersions_data()
    {
        QTest::addColumn<Values>("stored");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("expected");

        QTest::newRow("older key only") << Values{{"MCWindowWidth", "1000"}} << "MinecraftWinWidth" << QVariant(1000);
        QTest::newRow("current key wins") << Values{{"MCWindowWidth", "1000"}, {"MinecraftWinWidth", "1200"}} << "MinecraftWinWidth"
                                          << QVariant(1200);
        QTest::newRow("nothing stored") << Values{} << "MinecraftWinWidth" << QVariant(854);
        QTest::newRow("older proxy host") << Values{{"ProxyHostName", "proxy.lan"}} << "ProxyAddr" << QVariant("proxy.lan");
        QTest::newRow("older curseforge key") << Values{{"CFKeyOverride", "k"}} << "FlameKeyOverride" << QVariant("k");
        QTest::newRow("older mods folder") << Values{{"ModsDir", "central"}} << "CentralModsDir" << QVariant("central");
        QTest::newRow("older pre-launch command") << Values{{"PreLaunchCmd", "echo"}} << "PreLaunchCommand" << QVariant("echo");
    }
    void readsSettingsOfOlderVersions()
    {
        QFETCH(Values, stored);
        QFETCH(QString, key);
        QFETCH(QVariant, expected);

        SettingsObject* settings = loadSettings(stored);
        // Compared as text because the INI file yields strings while some expected values are
        // numbers: "1000" and 1000 both become "1000".
        QCOMPARE(settings->get(key).toString(), expected.toString());
    }

    // The three automatic choices have no fixed default. A stored Java path turns them all off,
    // and without one they are on.
    void defaultsTheAutomaticJavaChoicesFromTheJavaPath_data()
    {
        QTest::addColumn<Values>("stored");
        QTest::addColumn<bool>("autoSwitch");
        QTest::addColumn<bool>("autoDownload");
        QTest::addColumn<bool>("autoUpdate");

        QTest::newRow("no java chosen") << Values{} << true << true << true;
        QTest::newRow("java chosen") << Values{{"JavaPath", "/usr/bin/java"}} << false << false << false;
        // The update choice follows the download choice: switching downloads off also turns
        // updates off, while automatic switching stays on.
        QTest::newRow("download switched off") << Values{{"AutomaticJavaDownload", "false"}} << true << false << false;
    }
    void defaultsTheAutomaticJavaChoicesFromTheJavaPath()
    {
        QFETCH(Values, stored);
        QFETCH(bool, autoSwitch);
        QFETCH(bool, autoDownload);
        QFETCH(bool, autoUpdate);

        SettingsObject* settings = loadSettings(stored);
        QCOMPARE(settings->get(QStringLiteral("AutomaticJavaSwitch")).toBool(), autoSwitch);
        QCOMPARE(settings->get(QStringLiteral("AutomaticJavaDownload")).toBool(), autoDownload);
        QCOMPARE(settings->get(QStringLiteral("AutomaticJavaUpdate")).toBool(), autoUpdate);
    }

    // Covers the move from a single stored address to a type with an optional custom base. The
    // type falls back to 3 whenever the stored settings give no usable one, and the custom base is
    // then empty.
    void carriesOverOlderPasteSettings_data()
    {
        QTest::addColumn<Values>("stored");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("customBase");
        QTest::addColumn<bool>("oldUrlKept");

        QTest::newRow("nothing stored") << Values{} << 3 << QString() << false;
        // An address of the user's own becomes type 0 with that address as custom base, and the
        // old key is removed from the file.
        QTest::newRow("other old address") << Values{{"PastebinURL", "https://paste.example.org"}} << 0 << "https://paste.example.org"
                                           << false;
        // The old default address is not carried over as a custom base. The type becomes 3 and,
        // unlike in the row above, the old key stays in the file.
        QTest::newRow("old default address") << Values{{"PastebinURL", "https://0x0.st"}} << 3 << QString() << true;
        // 4 and, in the next row, -1 lie just outside the accepted types. The custom base stored
        // beside such a type is dropped with it.
        QTest::newRow("type above the table") << Values{{"PastebinType", "4"}, {"PastebinCustomAPIBase", "https://x.org"}} << 3 << QString()
                                              << false;
        QTest::newRow("negative type") << Values{{"PastebinType", "-1"}, {"PastebinCustomAPIBase", "https://x.org"}} << 3 << QString()
                                       << false;
        // A plain toInt() would turn this word into 0, which is a valid type, so the conversion
        // itself has to be checked for failure.
        QTest::newRow("word type") << Values{{"PastebinType", "mclogs"}} << 3 << QString() << false;
        QTest::newRow("valid type") << Values{{"PastebinType", "2"}, {"PastebinCustomAPIBase", "https://x.org"}} << 2 << "https://x.org"
                                    << false;
    }
    void carriesOverOlderPasteSettings()
    {
        QFETCH(Values, stored);
        QFETCH(int, type);
        QFETCH(QString, customBase);
        QFETCH(bool, oldUrlKept);

        SettingsObject* settings = loadSettings(stored);
        QCOMPARE(settings->get(QStringLiteral("PastebinType")).toInt(), type);
        QCOMPARE(settings->get(QStringLiteral("PastebinCustomAPIBase")).toString(), customBase);
        // Looks into the file rather than the loaded settings, since the question is whether the
        // old key was deleted from disk.
        QCOMPARE(storedValue(QStringLiteral("PastebinURL")).isValid(), oldUrlKept);
    }

    // An override is kept if its scheme is http or https; otherwise its entry is removed from the
    // settings file while loading. The check covers older key names as well as current ones.
    void dropsServiceAddressesThatAreNotWebAddresses_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("kept");

        QTest::newRow("https") << "MetaURLOverride"
                               << "https://meta.example.org/v1/" << true;
        QTest::newRow("http on loopback") << "MetaURLOverride"
                                          << "http://127.0.0.1:8080/" << true;
        QTest::newRow("ftp") << "MetaURLOverride"
                             << "ftp://meta.example.org/" << false;
        // Without a scheme the text is only a relative URL, so it is dropped even though it looks
        // like a web address.
        QTest::newRow("no scheme") << "MetaURLOverride"
                                   << "meta.example.org/v1/" << false;
        QTest::newRow("resources, ftp") << "ResourceURLOverride"
                                        << "ftp://r.example.org/" << false;
        QTest::newRow("resources under older key") << "ResourceURL"
                                                   << "file:///etc/" << false;
        QTest::newRow("legacy forge libraries") << "LegacyFMLLibsURLOverride"
                                                << "https://f.example.org/" << true;
    }
    void dropsServiceAddressesThatAreNotWebAddresses()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(bool, kept);

        loadSettings(Values{{key, value}});
        // A removed key reads back as an invalid QVariant, whose text is empty and so equals
        // QString().
        QCOMPARE(storedValue(key).toString(), kept ? value : QString());
    }

    // The settings file can hold a password, so its mode must be 0600, read and write for the
    // owner alone, at three points: after creation, after a save and after a later start.
    void settingsFileIsReadableByItsOwnerOnly()
    {
        SettingsObject* settings = loadSettings(Values{});
        const QString file = QDir(m_dataDir->path()).filePath(BuildConfig.launcherConfigFile);
        // Loading has to create the file even when nothing was stored; otherwise modeOf() would
        // return -1.
        QCOMPARE(modeOf(file), 0600);

        settings->set(QStringLiteral("ProxyPass"), QStringLiteral("hunter2"));
        // Read straight after set() with no explicit save in between, so the value must already
        // have reached the disk.
        QCOMPARE(storedValue(QStringLiteral("ProxyPass")).toString(), QStringLiteral("hunter2"));
        QCOMPARE(modeOf(file), 0600);

        // A file written by an older version with wider permissions is narrowed on start.
        QVERIFY(::chmod(QFile::encodeName(file).constData(), 0644) == 0);
        // Called directly because loadSettings() would switch to a new directory, and the file
        // with the wider mode would never be opened.
        launcherApplication()->initGlobalSettings();
        QCOMPARE(modeOf(file), 0600);
        QCOMPARE(launcherApplication()->settings()->get(QStringLiteral("ProxyPass")).toString(), QStringLiteral("hunter2"));
    }

    void expandsTheUserAgentOverride_data()
    {
        QTest::addColumn<QString>("override");
        QTest::addColumn<QString>("agent");

        const QString version = BuildConfig.printableVersionString();
        QTest::newRow("no override") << "" << BuildConfig.userAgent;
        // Every occurrence of the placeholder is replaced, not just the first. On the expected
        // side, one arg() call fills both %1.
        QTest::newRow("version twice") << "Test/$LAUNCHER_VER ($LAUNCHER_VER)" << QStringLiteral("Test/%1 (%1)").arg(version);
        QTest::newRow("case matters") << "Test/$launcher_ver"
                                      << "Test/$launcher_ver";
    }
    void expandsTheUserAgentOverride()
    {
        QFETCH(QString, override);
        QFETCH(QString, agent);
        loadSettings(Values{{"UserAgentOverride", override}});
        QCOMPARE(launcherApplication()->getUserAgent(), agent);
    }

    // Overrides take the place of the values built in, and an empty override gives the built-in
    // value back. The getters follow a changed setting at once, while the capability flags are
    // looked at only after updateCapabilities().
    void credentialOverridesWinAndSetTheCapabilities()
    {
        auto* app = launcherApplication();
        loadSettings(Values{});
        app->updateCapabilities();
        QCOMPARE(app->getMSAClientID(), BuildConfig.msaClientId);
        QCOMPARE(app->getFlameAPIKey(), BuildConfig.flameApiKey);
        QVERIFY(app->getModrinthAPIToken().isEmpty());
        // Without an override, sign-in support depends on whether the build carries a client ID,
        // so the expected flag is derived from the build and not fixed.
        QCOMPARE(app->capabilities().testFlag(Application::SupportsMSA), !BuildConfig.msaClientId.isEmpty());

        loadSettings(
            Values{{"MSAClientIDOverride", "00000000-0000-0000-0000-000000000001"}, {"FlameKeyOverride", "key"}, {"ModrinthToken", "mrp"}});
        app->updateCapabilities();
        QCOMPARE(app->getMSAClientID(), QStringLiteral("00000000-0000-0000-0000-000000000001"));
        QCOMPARE(app->getFlameAPIKey(), QStringLiteral("key"));
        QCOMPARE(app->getModrinthAPIToken(), QStringLiteral("mrp"));
        QVERIFY(app->capabilities().testFlag(Application::SupportsMSA));
        QVERIFY(app->capabilities().testFlag(Application::SupportsFlame));
        QVERIFY(!app->capabilities().testFlag(Application::SupportsGameMode));

        // A changed setting counts at the next call.
        app->settings()->set(QStringLiteral("FlameKeyOverride"), QString());
        QCOMPARE(app->getFlameAPIKey(), BuildConfig.flameApiKey);
    }

    // The environment pointer is taken before the settings are loaded. It must still report the
    // new timeout of 42 at the end, which shows that it reads current values and holds no earlier
    // copy.
    void servesAsTheNetworkEnvironment()
    {
        auto* app = launcherApplication();
        // The application's environment is a member of it, current while the application lives.
        const Net::Environment* environment = Net::Environment::current();
        QVERIFY(environment);
        loadSettings(Values{
            {"RequestTimeout", "42"}, {"NumberOfConcurrentDownloads", "3"}, {"NetworkRetryLimit", "7"}, {"FlameKeyOverride", "key"}});
        app->updateCapabilities();
        QCOMPARE(app->requestTimeout(), 42);
        QCOMPARE(app->numberOfConcurrentDownloads(), 3);
        QCOMPARE(app->networkRetryLimit(), 7);
        QVERIFY(app->hasFlameAPIKey());
        QCOMPARE(app->serviceAddresses().modrinthApiUrl, BuildConfig.modrinthApiUrl);
        QCOMPARE(app->serviceAddresses().technicApiBaseUrl, BuildConfig.technicApiBaseUrl);
        QCOMPARE(app->serviceAddresses().technicApiBuild, BuildConfig.technicApiBuild);
        QCOMPARE(app->serviceAddresses().atlDownloadServerUrl, BuildConfig.atlDownloadServerUrl);
        QCOMPARE(app->serviceAddresses().atlApiBaseUrl, BuildConfig.atlApiBaseUrl);
        QCOMPARE(app->serviceAddresses().ftbApiBaseUrl, BuildConfig.ftbApiBaseUrl);
        QCOMPARE(environment->requestTimeout(), 42);
        QCOMPARE(environment->network(), app->network());
    }

    // Also settles how the Java list behaves: it is made once and handed out again on the next
    // call, asking for it does not start loading, and it has no QObject parent that would delete
    // it.
    void servesAsTheJavaEnvironment()
    {
        auto* app = launcherApplication();
        QCOMPARE(JavaEnvironment::current(), static_cast<JavaEnvironment*>(app));
        loadSettings(Values{{"NumberOfConcurrentTasks", "4"}, {"JavaDir", "runtimes"}});
        QCOMPARE(app->numberOfConcurrentTasks(), 4);
        QCOMPARE(app->javaPath(), "runtimes");
        JavaInstallList* list = app->javalist();
        QVERIFY(list);
        QCOMPARE(app->javalist(), list);
        QVERIFY(!list->isLoaded());
        QVERIFY(!list->parent());
    }

    // The client ID comes from the override in the settings, whereas the binary name and service
    // addresses must match the build.
    void servesAsTheSignInEnvironment()
    {
        auto* app = launcherApplication();
        QCOMPARE(AuthEnvironment::current(), static_cast<AuthEnvironment*>(app));
        loadSettings(Values{{"MSAClientIDOverride", "6a3fb1e2-41c7-4d0e-9b52-0c8e7d9f1a23"}});
        QCOMPARE(app->getMSAClientID(), QStringLiteral("6a3fb1e2-41c7-4d0e-9b52-0c8e7d9f1a23"));
        QCOMPARE(app->launcherBinaryName(), BuildConfig.launcherBinaryName);
        QCOMPARE(app->serviceAddresses().xstsAuthUrl, BuildConfig.xstsAuthUrl);
        QCOMPARE(app->serviceAddresses().texturesUrl, BuildConfig.texturesUrl);
        QCOMPARE(app->serviceAddresses().publicProfileUrl, BuildConfig.publicProfileUrl);
    }

    // Links of the program's scheme that reach the main window; the sign-in answers they give on.
    void handsSignInAnswersToTheSignIn_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QVariantList>("answers");
        const QString scheme = BuildConfig.launcherBinaryName;
        // The query is decoded before it is passed on: %2B becomes a plus sign, so the code
        // arrives as M.C5+_x.
        QTest::newRow("sign-in answer") << scheme + "://oauth/microsoft?code=M.C5%2B_x&state=s1"
                                        << QVariantList{QVariantMap{{"code", "M.C5+_x"}, {"state", "s1"}}};
        // Every other link of the scheme but install and import links is a sign-in answer; the sign-in checks its state.
        QTest::newRow("other link of the scheme") << scheme + "://oauth/other?code=x" << QVariantList{QVariantMap{{"code", "x"}}};
        // Carries the same query as a sign-in answer, so only the word after the scheme tells them
        // apart. The empty list means that nothing may be handed on.
        QTest::newRow("install link") << scheme + "://install?code=x" << QVariantList{};
        // Downloaded, from a port where nothing listens.
        QTest::newRow("web address") << "http://127.0.0.1:9/oauth/microsoft?code=x" << QVariantList{};
    }
    void handsSignInAnswersToTheSignIn()
    {
        QFETCH(QString, link);
        QFETCH(QVariantList, answers);
        auto* app = launcherApplication();
        loadSettings(Values{});
        // The services must exist before the main window is shown and before a sign-in answer can
        // be connected to.
        app->initServices();
        // A QPointer becomes null when the window is destroyed, which is what the wait at the end
        // of the test looks for.
        QPointer<MainWindow> window = app->showMainWindow(false);
        auto* news = window->findChild<QToolButton*>(QStringLiteral("newsButton"));
        // Waits for the news request to end in the prepared 404, so that it is no longer under way
        // when the link is processed.
        QTRY_COMPARE(news->text(), QStringLiteral("No news available."));
        QVariantList received;
        const auto connection = app->connectOAuthReply(window, [&](const QVariantMap& values) { received.append(values); });
        window->processURLs({QUrl(link)});
        // The lambda refers to the local list, so the connection is cut before that list goes out
        // of scope. The comparison below does not wait, which means an answer has to arrive while
        // processURLs() is still running.
        QObject::disconnect(connection);
        QCOMPARE(received, answers);
        window->close();
        // Closing does not destroy the window at once. The wait keeps handling events until it is
        // gone, so that the next row begins without it.
        QTRY_VERIFY(window.isNull());
    }

    void createsTheMetadataIndexOnFirstUse()
    {
        auto* app = launcherApplication();
        Meta::Index* index = app->metadataIndex();
        QVERIFY(index);
        QCOMPARE(app->metadataIndex(), index);
    }

    // A proxyType of -1 stands for no explicit proxy: only the switch to the system configuration
    // is checked then. Type names are matched with their letter case, and an unknown name acts
    // like Default.
    void appliesProxySettings_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("proxyType");
        QTest::addColumn<bool>("systemConfiguration");

        QTest::newRow("socks5") << "SOCKS5" << int(QNetworkProxy::Socks5Proxy) << false;
        QTest::newRow("http") << "HTTP" << int(QNetworkProxy::HttpProxy) << false;
        QTest::newRow("none") << "None" << int(QNetworkProxy::NoProxy) << false;
        QTest::newRow("default") << "Default" << -1 << true;
        QTest::newRow("lower case is no known type") << "socks5" << -1 << true;
    }
    void appliesProxySettings()
    {
        QFETCH(QString, type);
        QFETCH(int, proxyType);
        QFETCH(bool, systemConfiguration);

        // Start from the system configuration, so every explicit type shows that it turns it off.
        QNetworkProxyFactory::setUseSystemConfiguration(true);
        // All rows pass the same host, port and login, including those whose type has no use for
        // them. Proxy settings belong to the whole process and remain in force after the row.
        launcherApplication()->updateProxySettings(type, QStringLiteral("proxy.lan"), 1080, QStringLiteral("user"), QStringLiteral("pass"));
        QCOMPARE(QNetworkProxyFactory::usesSystemConfiguration(), systemConfiguration);
        if (proxyType < 0)
            return;
        const QNetworkProxy proxy = QNetworkProxy::applicationProxy();
        QCOMPARE(int(proxy.type()), proxyType);
        // With NoProxy there is no host or login to compare, so the type alone decides.
        if (proxy.type() != QNetworkProxy::NoProxy) {
            QCOMPARE(proxy.hostName(), QStringLiteral("proxy.lan"));
            QCOMPARE(proxy.port(), quint16(1080));
            QCOMPARE(proxy.user(), QStringLiteral("user"));
            QCOMPARE(proxy.password(), QStringLiteral("pass"));
        }
    }

    // Three kinds of input are told apart: the name of an existing file becomes a file URL with
    // its full path, a name without a scheme that matches no file gets http, and a full URL keeps
    // its scheme while its space is encoded as %20.
    void normalizesImportUrls()
    {
        QTemporaryDir dir;
        QDir::setCurrent(dir.path());
        // The file is really created, and the directory made current, so that the bare name can be
        // found on disk.
        QFile pack(QStringLiteral("pack.zip"));
        QVERIFY(pack.open(QIODevice::WriteOnly));
        pack.close();
        QCOMPARE(Application::normalizeImportUrl(QStringLiteral("pack.zip")),
                 QUrl::fromLocalFile(dir.filePath(QStringLiteral("pack.zip"))));
        QCOMPARE(Application::normalizeImportUrl(QStringLiteral("example.org/pack.zip")),
                 QUrl(QStringLiteral("http://example.org/pack.zip")));
        QCOMPARE(Application::normalizeImportUrl(QStringLiteral("https://example.org/a b.zip")),
                 QUrl(QStringLiteral("https://example.org/a%20b.zip")));
    }

    void mainWindowIsCountedAndForgottenWhenClosed()
    {
        auto* app = launcherApplication();
        loadSettings(Values{});
        // Holds only if no earlier test left a main window open, which is why those tests close
        // theirs.
        QVERIFY(app->shouldExitNow());
        QPointer<MainWindow> window = app->showMainWindow(false);
        QVERIFY(window && window->isVisible());
        QVERIFY(!app->shouldExitNow());
        // A second call returns the window that is already open and creates no other. It also
        // leaves that window unminimized, although the argument is now true.
        QCOMPARE(app->showMainWindow(true), window.data());
        QVERIFY(!window->isMinimized());

        window->close();
        // The window stops counting as soon as it is closed, before it is destroyed; the next line
        // has to handle events until that happens.
        QVERIFY(app->shouldExitNow());
        QTRY_VERIFY(window.isNull());
        // Closing stores the geometry, which is empty in the fresh settings loaded above.
        QVERIFY(!app->settings()->get(QStringLiteral("MainWindowGeometry")).toString().isEmpty());

        // A new window restores what the closed one stored.
        window = app->showMainWindow(false);
        QVERIFY(window);
        window->close();
        QTRY_VERIFY(window.isNull());
    }

    // The updater writes its lock marker as key=value lines.
    void readsTheUpdateLockMarker_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("timestamp");   // ISO text, empty for an invalid one
        QTest::addColumn<QStringList>("fields");  // from, to, target, data path

        QTest::newRow("complete") << QByteArray("timestamp=2024-05-01T10:20:30Z\nfrom=11.0.0\nto=12.0.0\ntarget=/opt/ql\ndata_path=/d\n")
                                  << "2024-05-01T10:20:30Z" << QStringList{"11.0.0", "12.0.0", "/opt/ql", "/d"};
        // Keys are matched without regard to case, and a line is split at its first equals sign
        // only, so FROM=a=b gives the value a=b.
        QTest::newRow("keys in any case, value with =")
            << QByteArray("TimeStamp=2024-05-01T10:20:30Z\nFROM=a=b\n") << "2024-05-01T10:20:30Z" << QStringList{"a=b", "", "", ""};
        // Blanks are not trimmed: the key " from " is not recognized, while the line after it
        // still is.
        QTest::newRow("blanks around =") << QByteArray(" from = 1\nto=2\n") << "" << QStringList{"", "2", "", ""};
        // Lines end at the line feed alone, so the carriage return stays in the value. It makes
        // the timestamp unreadable and leaves from as "1\r".
        QTest::newRow("CR LF kept") << QByteArray("timestamp=2024-05-01T10:20:30Z\r\nfrom=1\r\n") << "" << QStringList{"1\r", "", "", ""};
        QTest::newRow("later line wins, others ignored")
            << QByteArray("from=1\nnoise\nfrom=2\nunknown=3\n") << "" << QStringList{"2", "", "", ""};
        QTest::newRow("unreadable date") << QByteArray("timestamp=yesterday\n") << "" << QStringList{"", "", "", ""};
    }
    void readsTheUpdateLockMarker()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, timestamp);
        QFETCH(QStringList, fields);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral(".zelth_launcher_update.lock"));
        QVERIFY(TestSupport::writeFile(path, content));
        const Application::UpdateLockInfo info = Application::readLockFile(path);
        // An invalid date gives an empty text, which matches the empty timestamp column.
        QCOMPARE(info.timestamp.toString(Qt::ISODate), timestamp);
        // The outer parentheses keep the commas of the braced list from being read as further
        // macro arguments.
        QCOMPARE((QStringList{info.from, info.to, info.target, info.dataPath}), fields);
    }

    // Markers present, the answers to the boxes in order; whether start-up goes on, the boxes shown and
    // the markers left.
    void handlesUpdateMarkers_data()
    {
        QTest::addColumn<QStringList>("markers");
        QTest::addColumn<Answers>("answers");
        QTest::addColumn<bool>("goesOn");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("left");

        QTest::newRow("lock ignored") << QStringList{"lock"} << Answers{QMessageBox::Ignore} << true << QStringList{"Update In Progress"}
                                      << QStringList{};
        // Abort leaves the marker in place, whereas Ignore in the row above removes it.
        QTest::newRow("lock aborted") << QStringList{"lock"} << Answers{QMessageBox::Abort} << false << QStringList{"Update In Progress"}
                                      << QStringList{"lock"};
        QTest::newRow("both ignored") << QStringList{"lock", "fail"} << Answers{QMessageBox::Ignore, QMessageBox::Ignore} << true
                                      << QStringList{"Update In Progress", "Update Failed"} << QStringList{};
        // Stopping at the first box means the second is never shown and neither marker is touched,
        // so one answer is enough here.
        QTest::newRow("abort at the first") << QStringList{"lock", "fail"} << Answers{QMessageBox::Abort} << false
                                            << QStringList{"Update In Progress"} << QStringList{"lock", "fail"};
        // The failure marker is handled before the success marker, so aborting leaves both behind
        // and shows no success box.
        QTest::newRow("failure aborted") << QStringList{"fail", "success"} << Answers{QMessageBox::Abort} << false
                                         << QStringList{"Update Failed"} << QStringList{"fail", "success"};
        // No answer is prepared because the success box does not block; it is found and closed
        // after handleUpdateMarkers() has returned.
        QTest::newRow("success") << QStringList{"success"} << Answers{} << true << QStringList{} << QStringList{};
    }
    void handlesUpdateMarkers()
    {
        QFETCH(QStringList, markers);
        QFETCH(Answers, answers);
        QFETCH(bool, goesOn);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, left);

        loadSettings(Values{});
        QVERIFY(TestSupport::writeFile(QStringLiteral("logs/zelth_launcher_update.log"), "updater said this"));
        // The lock marker is always written with content, and the loop below removes it again if
        // the row does not want it. The timestamp and data path are left out on purpose, so that
        // their lines in the box must appear empty.
        QVERIFY(TestSupport::writeFile(QStringLiteral(".zelth_launcher_update.lock"), "from=11.0.0\nto=12.0.0\ntarget=/opt/ql\n"));
        for (const QString& marker : {QStringLiteral("lock"), QStringLiteral("fail"), QStringLiteral("success")}) {
            if (!markers.contains(marker))
                QFile::remove(QStringLiteral(".zelth_launcher_update.") + marker);
            else if (marker != QLatin1String("lock"))
                QVERIFY(TestSupport::writeFile(QStringLiteral(".zelth_launcher_update.") + marker, ""));
        }

        QStringList shownTitles;
        QString lockText;
        QString details;
        QList<ModalAnswers::Handler> handlers;
        for (const QMessageBox::StandardButton answer : answers) {
            // The answer is captured by value because the loop variable is gone by the time the
            // handler runs. The other captures are references to locals that outlive the boxes.
            handlers.append([&, answer](QWidget* widget) {
                auto* box = qobject_cast<QMessageBox*>(widget);
                shownTitles.append(box->windowTitle());
                if (box->windowTitle() == QLatin1String("Update In Progress"))
                    lockText = box->text();
                // Overwritten by each box, so after two boxes this holds the details of the last
                // one.
                details = box->detailedText();
                // The click closes the box and lets handleUpdateMarkers() continue. The answer
                // must be one of the buttons the box offers, since button() returns null for
                // others.
                box->button(answer)->click();
            });
        }
        ModalAnswers modal(handlers);
        bool wentOn = false;
        QString successText;
        // Run inside an event loop because a stopped start-up shows itself in the exit code. If
        // the markers let it go on, the callback ends the loop with 0; if not, the callback does
        // nothing and the 1 has to come from the application.
        const int code = exitCodeOf([&] {
            wentOn = launcherApplication()->handleUpdateMarkers();
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(widget);
                // Selected by title and visibility, since other top-level widgets may still exist.
                // The text is copied before the box is closed.
                if (box && box->isVisible() && box->windowTitle() == QLatin1String("Update Succeeded")) {
                    successText = box->text();
                    box->close();
                }
            }
            if (wentOn)
                QCoreApplication::exit(0);
        });
        QCOMPARE(wentOn, goesOn);
        // Stopping ends the event loop with 1 once it runs.
        QCOMPARE(code, goesOn ? 0 : 1);
        QCOMPARE(shownTitles, titles);
        // Both the lock box and the failure box carry the updater's log as details. Without a box
        // there is nothing to compare.
        if (!titles.isEmpty())
            QCOMPARE(details, QStringLiteral("updater said this"));
        // Collected in the fixed order lock, fail, success, so the expected lists in the table
        // must follow that order too.
        QStringList remaining;
        for (const QString& marker : {QStringLiteral("lock"), QStringLiteral("fail"), QStringLiteral("success")}) {
            if (QFileInfo::exists(QStringLiteral(".zelth_launcher_update.") + marker))
                remaining.append(marker);
        }
        QCOMPARE(remaining, left);

        // The boxes name files by absolute path although the test wrote them by relative ones.
        const QString logPath = QDir::current().absoluteFilePath(QStringLiteral("logs/zelth_launcher_update.log"));
        if (titles.contains(QStringLiteral("Update In Progress"))) {
            QVERIFY(lockText.contains(QStringLiteral("present at: %1\n\nTimestamp: \nUpdating from version 11.0.0 to 12.0.0\n"
                                                     "Target install path: /opt/ql\nData Path: \n")
                                          .arg(QDir::current().absoluteFilePath(QStringLiteral(".zelth_launcher_update.lock")))));
            QVERIFY(lockText.contains(logPath));
            QVERIFY(lockText.contains(QStringLiteral("Check the Quor Launcher updater log at: \n") + logPath));
        }
        // Only this row gets as far as the success box. The arg() call with two arguments fills
        // both places in one pass, so a percent sign in the version or path is not taken for a
        // placeholder.
        if (markers == QStringList{"success"})
            QCOMPARE(successText, QStringLiteral("Update succeeded\n\nYou are now running %1 .\nCheck the Quor Launcher updater log at: "
                                                 "\n%2\nfor details.")
                                      .arg(BuildConfig.printableVersionString(), logPath));
    }

    void updaterStaysOffWithoutItsProgram()
    {
        auto* app = launcherApplication();
        QCOMPARE(app->updaterBinaryName(), QStringLiteral("quorlauncher_updater"));
        // This build allows no updater, and none lies beside the test program.
        QVERIFY(!app->updaterEnabled());
        // Has to be set up before the call. It also makes the test fail if the message does not
        // appear, which shows that triggerUpdateCheck() ended on the path without an updater.
        QTest::ignoreMessage(QtDebugMsg, "Updater not available.");
        app->triggerUpdateCheck();
    }

    void listsTheGlobalSettingsPages()
    {
        loadSettings(Values{});
        // The pages show the services: the account list, the network's proxy.
        launcherApplication()->initServices();
        GenericPageProvider* provider = launcherApplication()->globalSettingsPages();
        QVERIFY(provider);
        QVERIFY(provider->dialogTitle().isEmpty());
        const QList<BasePage*> pages = provider->getPages();
        QStringList ids;
        for (BasePage* page : pages)
            ids.append(page->id());
        // The pages belong to the caller. They are deleted before the comparison, because a
        // failing QCOMPARE returns at once and would leave them behind.
        qDeleteAll(pages);
        // The order counts as well as the content, since the lists are compared item by item.
        QCOMPARE(ids, (QStringList{"launcher-settings", "language-settings", "appearance-settings", "minecraft-settings", "java-settings",
                                   "accounts", "apis", "external-tools", "proxy-settings"}));
    }
};

// Written by hand because the tests need an Application, where QTEST_MAIN would create a plain
// QApplication. Being declared first, it exists before the test object and its server and is
// destroyed after them. The exit code is 0 only if no test failed.
int main(int argc, char** argv)
{
    Application app(argc, argv);
    ApplicationTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "ApplicationTest.moc"
