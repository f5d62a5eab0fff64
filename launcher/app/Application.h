#pragma once

#include "accounts/AuthEnvironment.h"
#include "app/CommandLineOptions.h"
#include "app/LauncherNetEnvironment.h"
#include "app/UpdateMarkers.h"
#include "filesystem/SavePathTable.h"
#include "java/JavaEnvironment.h"
#include "launch/LaunchMode.h"
#include "net/Environment.h"
#include "utils/MessageLevel.h"
#include "utils/QObjectPtr.h"

#include <QApplication>
#include <QDateTime>
#include <QFlags>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>

#include <memory>

class AccountList;
class BaseInstance;
class BaseProfilerFactory;
class ExternalUpdater;
class UpdaterPrompts;
class GenericPageProvider;
class HttpMetaCache;
namespace Meta {
class Index;
}
class IconList;
class JavaInstallList;
class InstanceList;
class InstanceWindow;
class LauncherInstanceEnvironment;
class LauncherSecrets;
class LauncherLaunchEnvironment;
class LauncherLogSecrets;
class LauncherLog;
class LocalPeer;
class LogModel;
class MainWindow;
class MinecraftAccount;
class MinecraftInstance;
struct MinecraftTarget;
class QFile;
class QNetworkAccessManager;
class QuitOnSignal;
class SecretStore;
class SettingsObject;
class ThemeManager;
class TranslationsModel;
class ViewLogWindow;

// The process's single application object: it starts the program, owns the long-lived services and
// hands them out. Constructing it does no start-up work, so tests can make one directly; the
// process entry calls startUp() right after construction and then reads status().
class Application : public QApplication, public SavePathTable, public AuthEnvironment, public JavaEnvironment {
    Q_OBJECT

public:
    enum Status : quint8 {
        StartingUp = 0,
        Failed = 1,     // exit code 1 without running the event loop
        Succeeded = 2,  // exit code 0 without running the event loop
        Initialized = 3,
    };

    // Which optional online services have the credentials they need.
    enum Capability : quint32 {
        SupportsMSA = 1 << 0,
        SupportsFlame = 1 << 1,
        SupportsGameMode = 1 << 2,
        SupportsMangoHud = 1 << 3,
    };
    Q_DECLARE_FLAGS(Capabilities, Capability)

    // What the updater program's lock marker says about the update it started.
    using UpdateLockInfo = UpdateMarkers::LockInfo;

    Application(int& argc, char** argv);
    ~Application() override;

    // The names and version the program gives Qt (and --version prints); needs no application object.
    static void setIdentity();
    // The start-up sequence: command line, data directory, logging, global settings, services, and the
    // start-up action. Ends early with the status Failed (or, for --help and --version, ends the process).
    void startUp();
    Status status() const { return m_status; }

    // Creates the global settings object on the settings file in the working directory and registers every
    // global setting; the settings pages are listed too. Replaces settings made before.
    void initGlobalSettings();
    // Creates the long-lived services over the global settings, resolving their folders against the
    // working directory.
    void initServices();

    // Offers to copy an older installation's data into currentData. True when the old installation
    // was found and dealt with (copied, failed, or set aside because data exists already); false when
    // there was nothing to do or the user declined. The old folder is only ever read.
    static bool handleDataMigration(const QString& currentData, const QString& oldData, const QString& name, const QString& configFile);
    // Handles the updater's marker files in the data directory; false when the user chose to stop,
    // which queues the end of the event loop with exit code 1.
    bool handleUpdateMarkers();
    static UpdateLockInfo readLockFile(const QString& path);
    // Shows the setup wizard when some setting still needs the user's answer; false when none does.
    // When it shows the wizard it applies the theme first.
    bool createSetupWizard();

    void performMainStartupAction();
    // Sets the status to Failed and shows the message: a modal box, and on standard error as well.
    // Without a display (the offscreen and minimal platforms) only standard error gets it.
    void showFatalErrorMessage(const QString& title, const QString& content);
    bool shouldExitNow() const;

    SettingsObject* settings() const { return m_settings.get(); }
    QNetworkAccessManager* network() const override { return m_network.get(); }
    HttpMetaCache* metacache() const { return m_metacache.get(); }
    // The component metadata index, created on first use.
    Meta::Index* metadataIndex();
    InstanceList* instances() const { return m_instances.get(); }
    AccountList* accounts() const { return m_accounts.get(); }
    IconList* icons() const { return m_icons.get(); }
    ThemeManager* themeManager() const { return m_themeManager.get(); }
    TranslationsModel* translations() const { return m_translations.get(); }
    GenericPageProvider* globalSettingsPages() const { return m_globalSettingsProvider.get(); }
    const QMap<QString, std::shared_ptr<BaseProfilerFactory>>& profilers() const { return m_profilers; }
    // The launcher's own log lines; null until logging started.
    LogModel* logModel() const;
    // The secrets of the settings (proxy password, Modrinth token, CurseForge key), in the desktop's secret store.
    LauncherSecrets* secrets() const { return m_secrets.get(); }
    // Keeps the secrets in another store from now on (tests).
    void setSecretStore(std::unique_ptr<SecretStore> store);
    // The updater program's interface; null when this build or installation has none.
    ExternalUpdater* updater() const { return m_updater.get(); }

    // The program's folder, the data directory (the working directory once started), and whether the
    // data directory is the portable one beside the program.
    QString root() const { return m_rootPath; }
    QString dataRoot() const { return m_dataPath; }
    bool isPortable() const override { return m_portable; }

    // The folder of managed Java runtimes ("JavaDir").
    QString javaPath() const override;
    // The path of one of the program's jars, empty when none is found.
    QString getJarPath(const QString& jarFile) const override;
    int numberOfConcurrentTasks() const override;
    // The Java installations of the machine, created on first use.
    JavaInstallList* javalist() override;
    // What requests read of the settings, as the network environment has it (LauncherNetEnvironment).
    QString getUserAgent() const { return m_netEnvironment->getUserAgent(); }
    QString getFlameAPIKey() const { return m_netEnvironment->getFlameAPIKey(); }
    QString getModrinthAPIToken() const { return m_netEnvironment->getModrinthAPIToken(); }
    int requestTimeout() const { return m_netEnvironment->requestTimeout(); }
    int numberOfConcurrentDownloads() const { return m_netEnvironment->numberOfConcurrentDownloads(); }
    int networkRetryLimit() const { return m_netEnvironment->networkRetryLimit(); }
    bool hasFlameAPIKey() const { return m_netEnvironment->hasFlameAPIKey(); }
    Net::ServiceAddresses serviceAddresses() const { return m_netEnvironment->serviceAddresses(); }
    // The override setting, else the built-in client id (which may be empty).
    QString getMSAClientID() const override;
    // What the sign-in reads of the build and hears of the links that reach the program.
    QString launcherBinaryName() const override;
    QString loginCallbackUrl() const override;
    QMetaObject::Connection connectOAuthReply(QObject* context, std::function<void(const QVariantMap&)> receiver) override;
    // Applies a proxy of the type "SOCKS5", "HTTP" or "None"; any other type uses the system's settings. Only
    // the type, host and port are logged.
    void updateProxySettings(const QString& proxyTypeStr, const QString& addr, int port, const QString& user, const QString& password)
    {
        m_netEnvironment->updateProxySettings(proxyTypeStr, addr, port, user, password);
    }

    Capabilities capabilities() const { return m_capabilities; }
    void updateCapabilities();
    bool updaterEnabled() const;
    QString updaterBinaryName() const;
    // Creates the driver of the updater program beside the launcher; the start-up does where the build
    // allows updates and the program is there.
    void startUpdater();
    void triggerUpdateCheck();
    // While an update runs no launch starts.
    void updateIsRunning(bool running);
    // True while no game runs.
    bool updatesAreAllowed() const { return m_runningInstances == 0; }

    // Each opens the window or raises the one that is open. Windows have no parent and are counted
    // until they close; the program ends when the last one closes while no game runs.
    MainWindow* showMainWindow(bool minimized = false);
    InstanceWindow* showInstanceWindow(MinecraftInstance* instance, const QString& page = QString());
    ViewLogWindow* showLogWindow();

    // Starts a launch; an instance already running gets its window on the console page instead.
    Q_INVOKABLE bool launch(MinecraftInstance* instance,
                            LaunchMode mode = LaunchMode::Normal,
                            std::shared_ptr<MinecraftTarget> target = nullptr,
                            shared_qobject_ptr<MinecraftAccount> account = nullptr,
                            const QString& offlineName = QString());
    Q_INVOKABLE bool kill(BaseInstance* instance);
    Q_INVOKABLE void closeCurrentWindow();
    // One counted window closed.
    Q_INVOKABLE void on_windowClose();
    // The answer to a later copy's message before it is acted on: empty to take it, else the reason,
    // which is logged and which the later copy says.
    QString checkMessage(const QByteArray& message) const;
    // A request of a later copy of the program.
    Q_INVOKABLE void messageReceived(const QByteArray& message);
    // Hands the links and files to the main window, which opens when none is open.
    void importUrls(const QList<QUrl>& urls);
    // The launch controllers' finished signal.
    Q_INVOKABLE void controllerFinished();
    void addRunningInstance();
    void subRunningInstance();

    // An existing file or folder becomes the URL of its absolute path, any other text a URL read from user input.
    static QUrl normalizeImportUrl(const QString& url);
    // Runs the global settings dialog on the page with that id.
    void ShowGlobalSettings(QWidget* parent, QString open_page = QString());
    // The news feed the main window reads: the build's, unless a test points it elsewhere.
    QString newsFeedUrl() const { return m_newsFeedUrl; }
    void setNewsFeedUrl(const QString& url) { m_newsFeedUrl = url; }
    // The translations server: the build's, unless a test points it elsewhere. The default is taken by
    // every application object made after it is set; test programs make it empty, so that only a test
    // that starts its own server downloads translations.
    QString translationFilesUrl() const { return m_translationFilesUrl; }
    void setTranslationFilesUrl(const QString& url) { m_translationFilesUrl = url; }
    static void setDefaultTranslationFilesUrl(const QString& url);
    // Opens a JSON file in the editor of the "JsonEditor" setting, else with the desktop's handler.
    bool openJsonEditor(const QString& filename);
    static QIcon logo();

Q_SIGNALS:
    void updateAllowedChanged(bool allowed);
    void globalSettingsAboutToOpen();
    void globalSettingsApplied();
    void currentCatChanged(int index);
    void oauthReplyRecieved(QVariantMap reply);

protected:
    bool event(QEvent* event) override;

private:
    bool parseCommandLine();
    bool enterDataDirectory();
    void handOverToRunningCopy();
    // Launches what --launch names; false, with the reason logged, when nothing was launched.
    bool launchFromCommandLine();
    bool initLogging();
    void writeLiveCheck();
    void reportMissingCredentials();
    // Counts a window opened by this object; onClosed runs when it announces its closing.
    template <typename Window, typename Forget>
    void trackWindow(Window* window, Forget onClosed);

    // Field order decides the order of release: the log goes first, the network last.

    std::unique_ptr<QNetworkAccessManager> m_network;
    // Before the updater, which shows its boxes through them.
    std::unique_ptr<UpdaterPrompts> m_updaterPrompts;
    std::unique_ptr<ExternalUpdater> m_updater;
    std::unique_ptr<AccountList> m_accounts;
    std::unique_ptr<HttpMetaCache> m_metacache;
    std::unique_ptr<Meta::Index> m_metadataIndex;
    std::unique_ptr<JavaInstallList> m_javalist;
    std::unique_ptr<SettingsObject> m_settings;
    std::unique_ptr<InstanceList> m_instances;
    std::unique_ptr<IconList> m_icons;
    std::unique_ptr<TranslationsModel> m_translations;
    std::unique_ptr<GenericPageProvider> m_globalSettingsProvider;
    std::unique_ptr<ThemeManager> m_themeManager;
    std::unique_ptr<LauncherInstanceEnvironment> m_instanceEnvironment;
    std::unique_ptr<LauncherLaunchEnvironment> m_launchEnvironment;
    std::unique_ptr<LauncherNetEnvironment> m_netEnvironment;
    std::unique_ptr<LauncherSecrets> m_secrets;
    std::unique_ptr<LauncherLogSecrets> m_logSecrets;
    QMap<QString, std::shared_ptr<BaseProfilerFactory>> m_profilers;

    QString m_rootPath;
    QString m_dataPath;
    Status m_status = StartingUp;
    Capabilities m_capabilities;
    bool m_portable = false;

    quint64 m_openWindows = 0;
    quint64 m_runningInstances = 0;
    bool m_updateRunning = false;
    QPointer<MainWindow> m_mainWindow;
    QPointer<ViewLogWindow> m_viewLogWindow;
    LocalPeer* m_peerInstance = nullptr;

    CommandLineOptions m_options;
    QString m_newsFeedUrl;
    QString m_translationFilesUrl;

    QuitOnSignal* m_quitOnSignal = nullptr;

    std::unique_ptr<LauncherLog> m_log;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(Application::Capabilities)

// The running application object, or null in a process whose application object is not ours.
Application* launcherApplication();
