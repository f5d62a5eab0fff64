#pragma once

#include "filesystem/SavePathRegistry.h"
#include "utils/MessageLevel.h"

#include <QApplication>
#include <QFlags>
#include <QHash>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QPointer>
#include <QUrl>

#include <memory>

class AccountList;
class BaseProfilerFactory;
class GenericPageProvider;
class IconList;
class InstanceList;
class LogModel;
class MainWindow;
class QFile;
class QNetworkAccessManager;
class QuitOnSignal;
class SettingsObject;
class ThemeManager;
class TranslationsModel;

// The process's single application object: it starts the program, owns the long-lived services and
// hands them out. Constructing it does no start-up work, so tests can make one directly; the
// process entry calls startUp() right after construction and then reads status().
class Application : public QApplication, public SavePathRegistry {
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
    };
    Q_DECLARE_FLAGS(Capabilities, Capability)

    Application(int& argc, char** argv);
    ~Application() override;

    // The start-up sequence: command line, data directory, logging, global settings, services, and the
    // start-up action. Ends early with the status Failed (or, for --help and --version, ends the process).
    void startUp();
    Status status() const;

    // Creates the global settings object on the settings file in the working directory and registers every
    // global setting; the settings pages are listed too. Replaces settings made before.
    void initGlobalSettings();

    void performMainStartupAction();
    // Sets the status to Failed and shows the message: a modal box, and on standard error as well.
    // Without a display (the offscreen and minimal platforms) only standard error gets it.
    void showFatalErrorMessage(const QString& title, const QString& content);
    bool shouldExitNow() const;

    SettingsObject* settings() const;
    QNetworkAccessManager* network() const;
    InstanceList* instances() const;
    AccountList* accounts() const;
    IconList* icons() const;
    ThemeManager* themeManager() const;
    TranslationsModel* translations() const;
    GenericPageProvider* globalSettingsPages() const;
    const QMap<QString, std::shared_ptr<BaseProfilerFactory>>& profilers() const;
    // The launcher's own log lines; null until logging started.
    LogModel* logModel() const;

    // The program's folder, the data directory (the working directory once started), and whether the
    // data directory is the portable one beside the program.
    QString root() const;
    QString dataRoot() const;
    bool isPortable() const;

    // The folder of managed Java runtimes ("JavaDir").
    QString javaPath() const;
    // The path of one of the program's jars, empty when none is found.
    QString getJarPath(const QString& jarFile) const;
    // "UserAgentOverride" with "$LAUNCHER_VER" replaced by the version, else the built-in user agent.
    QString getUserAgent() const;
    // The override settings, else the built-in credentials (which may be empty).
    QString getFlameAPIKey() const;
    QString getMSAClientID() const;
    QString getModrinthAPIToken() const;
    // Applies a proxy of the type "SOCKS5", "HTTP" or "None"; any other type uses the system's settings.
    void updateProxySettings(const QString& proxyTypeStr, const QString& addr, int port, const QString& user, const QString& password);

    Capabilities capabilities() const;
    void updateCapabilities();
    bool updaterEnabled() const;
    QString updaterBinaryName() const;

    MainWindow* showMainWindow(bool minimized = false);
    // An existing file or folder becomes the URL of its absolute path, any other text a URL read from user input.
    static QUrl normalizeImportUrl(const QString& url);

    void addQSavePath(const QString& path) override;
    void removeQSavePath(const QString& path) override;
    bool checkQSavePath(const QString& path) const override;

Q_SIGNALS:
    void updateAllowedChanged(bool allowed);

public Q_SLOTS:
    void on_windowClose();

private:
    bool parseCommandLine();
    bool enterDataDirectory();
    bool initLogging();
    void loadLoggingRules(bool perUserDataDirectory);
    void logStartupInformation(const QString& workingDirBefore, const QString& adjustedBy);
    void writeLiveCheck();
    void initServices();
    void reportMissingCredentials();
    bool createSetupWizard();

    static void messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message);
    void writeLogMessage(QtMsgType type, const QMessageLogContext& context, const QString& message);
    void flushPendingLogLines();

    // Field order decides the order of release: the log goes first, the network last.
    mutable QMutex m_qsaveResourcesMutex;
    QHash<QString, int> m_qsaveResources;

    std::unique_ptr<QNetworkAccessManager> m_network;
    std::unique_ptr<AccountList> m_accounts;
    std::unique_ptr<SettingsObject> m_settings;
    std::unique_ptr<InstanceList> m_instances;
    std::unique_ptr<IconList> m_icons;
    std::unique_ptr<TranslationsModel> m_translations;
    std::unique_ptr<GenericPageProvider> m_globalSettingsProvider;
    std::unique_ptr<ThemeManager> m_themeManager;
    QMap<QString, std::shared_ptr<BaseProfilerFactory>> m_profilers;

    QString m_rootPath;
    QString m_dataPath;
    Status m_status = StartingUp;
    Capabilities m_capabilities;
    bool m_portable = false;

    quint64 m_openWindows = 0;
    quint64 m_runningInstances = 0;
    QPointer<MainWindow> m_mainWindow;

    QString m_instanceIdToLaunch;
    QString m_serverToJoin;
    QString m_worldToJoin;
    QString m_profileToUse;
    bool m_offline = false;
    QString m_offlineName;
    bool m_liveCheck = false;
    QList<QUrl> m_urlsToImport;
    QString m_instanceIdToShowWindowOf;
    bool m_showMainWindow = false;
    QString m_dirOption;

    QuitOnSignal* m_quitOnSignal = nullptr;

    // The message handler's state, guarded by m_logMutex.
    QMutex m_logMutex;
    bool m_ansiConsole = false;
    QList<std::pair<MessageLevel, QString>> m_pendingLogLines;
    bool m_logFlushQueued = false;
    std::unique_ptr<QFile> m_logFile;
    std::unique_ptr<LogModel> m_logModel;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(Application::Capabilities)

// The running application object, or null in a process whose application object is not ours.
Application* launcherApplication();
