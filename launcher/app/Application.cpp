#include "app/Application.h"

#include "accounts/AccountList.h"
#include "app/GlobalSettings.h"
#include "app/LauncherPaths.h"
#include "app/buildconfig/BuildConfig.h"
#include "app/platform/Console.h"
#include "app/platform/QuitOnSignal.h"
#include "filesystem/FileOps.h"
#include "filesystem/Paths.h"
#include "instances/InstanceList.h"
#include "launch/GenericProfilerFactory.h"
#include "launch/JProfilerFactory.h"
#include "launch/JVisualVMFactory.h"
#include "launch/LogModel.h"
#include "services/IconList.h"
#include "services/TranslationsModel.h"
#include "settings/INISettingsObject.h"
#include "settings/Setting.h"
#include "themes/ThemeManager.h"
#include "ui/dialogs/CustomMessageBox.h"
#include "ui/framework/GenericPageProvider.h"
#include "ui/framework/ToolTipFilter.h"
#include "ui/mainwindow/AccessibleInstanceView.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/settingspages/APIPage.h"
#include "ui/settingspages/AccountListPage.h"
#include "ui/settingspages/AppearancePage.h"
#include "ui/settingspages/ExternalToolsPage.h"
#include "ui/settingspages/JavaPage.h"
#include "ui/settingspages/LanguagePage.h"
#include "ui/settingspages/LauncherPage.h"
#include "ui/settingspages/MinecraftPage.h"
#include "ui/settingspages/ProxyPage.h"

#include <QAccessible>
#include <QCommandLineParser>
#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QProcessEnvironment>
#include <QSettings>
#include <QStandardPaths>
#include <QThread>

#include <fcntl.h>
#include <unistd.h>
#include <cstdio>

namespace {

const QString g_defaultLogFormat = QStringLiteral(
    "%{time process} %{if-debug}Debug:%{endif}%{if-info}Info:%{endif}%{if-warning}Warning:%{endif}%{if-critical}Critical:%{endif}"
    "%{if-fatal}Fatal:%{endif} %{if-category}[%{category}] %{endif}%{message} (%{function}:%{line})");

#define QUOR_ESC "\x1b"
const QString g_ansiLogFormat = QStringLiteral(QUOR_ESC "[2m%{time process}" QUOR_ESC
                                                        "[0m "
                                                        "%{if-debug}" QUOR_ESC "[1m" QUOR_ESC "[32mD:" QUOR_ESC
                                                        "[0m%{endif}"
                                                        "%{if-info}" QUOR_ESC "[1m" QUOR_ESC "[34mI:" QUOR_ESC
                                                        "[0m%{endif}"
                                                        "%{if-warning}" QUOR_ESC "[1m" QUOR_ESC "[33mW:" QUOR_ESC
                                                        "[22m%{endif}"
                                                        "%{if-critical}" QUOR_ESC "[1m" QUOR_ESC "[31mC:" QUOR_ESC
                                                        "[22m%{endif}"
                                                        "%{if-fatal}" QUOR_ESC "[1m" QUOR_ESC "[7m" QUOR_ESC "[31mF:" QUOR_ESC
                                                        "[22m%{endif}"
                                                        " %{if-category}" QUOR_ESC "[1m[%{category}]" QUOR_ESC
                                                        "[22m %{endif}"
                                                        "%{message} " QUOR_ESC "[0m" QUOR_ESC "[2m(%{function}:%{line})" QUOR_ESC "[0m");
#undef QUOR_ESC

const QString persistentDataReason = QStringLiteral("Persistent data path");

void writeToStandardError(const QString& text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

// Without a display nobody could close a message box, and start-up would hang.
bool hasDisplay()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

// A log file that is not there has nothing to move; the move would only log its absence.
void moveIfPresent(const QString& source, const QString& destination)
{
    if (QFileInfo::exists(source))
        FS::move(source, destination);
}

// The settings file holds secrets (proxy password, API key and token), so only its owner may read it.
// Qt keeps the permissions of an existing file when it saves it again.
void restrictToOwner(const QString& path)
{
    if (!QFileInfo::exists(path)) {
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0)
            ::close(fd);
    }
    if (QFileInfo::exists(path) && !QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        qWarning() << "Could not restrict the permissions of" << path;
}

// The path when a logging rules file lies there, else empty.
QString testedRulesPath(const QString& path)
{
    qInfo() << "Testing" << path << "...";
    return QFileInfo::exists(path) ? path : QString();
}

// The name of the single-instance channel for this data directory and version.
QString applicationIdString()
{
    const QByteArray seed = (QDir::currentPath() + QLatin1Char('-') + BuildConfig.printableVersionString()).toUtf8();
    return QStringLiteral("zl") + QString::fromLatin1(QCryptographicHash::hash(seed, QCryptographicHash::Sha1).toHex().left(12));
}

}  // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    m_ansiConsole = console::isANSIColorConsole();

    setOrganizationName(BuildConfig.launcherName);
    setApplicationName(BuildConfig.launcherName);
    setOrganizationDomain(BuildConfig.launcherDomain);
    setApplicationDisplayName(QStringLiteral("%1 %2").arg(BuildConfig.launcherDisplayName, BuildConfig.printableVersionString()));
    setApplicationVersion(BuildConfig.printableVersionString() + QLatin1Char('\n') + BuildConfig.gitCommit);
    setDesktopFileName(BuildConfig.launcherAppId);
    // When to end is decided by the open windows and running games, not by Qt.
    setQuitOnLastWindowClosed(false);
    setQuitLockEnabled(false);
}

Application::~Application()
{
    qInstallMessageHandler(nullptr);
    if (m_logFile)
        qSetMessagePattern(g_defaultLogFormat);
    delete m_mainWindow;
}

void Application::startUp()
{
    m_quitOnSignal = new QuitOnSignal(this);

    if (!parseCommandLine())
        return;

    const QString workingDirBefore = QDir::currentPath();
    m_rootPath = QCoreApplication::applicationDirPath();
    const QString environmentName = BuildConfig.launcherName.toUpper() + QStringLiteral("_DATA_DIR");
    const auto choice = LauncherPaths::chooseDataDirectory(m_dirOption, QProcessEnvironment::systemEnvironment().value(environmentName),
                                                           m_rootPath, LauncherPaths::perUserDataPath());
    m_portable = choice.portable;
    m_dataPath = choice.path;
    if (!enterDataDirectory())
        return;

    // The single-instance check joins here: a copy that finds another one running on this data
    // directory hands its request over and ends before logging.

    if (!initLogging())
        return;
    loadLoggingRules(choice.reason == persistentDataReason);
    qInfo() << "<> Log initialized.";

    // Data of older installations is offered for migration here.

    logStartupInformation(workingDirBefore, choice.reason);
    if (m_liveCheck)
        writeLiveCheck();

    initGlobalSettings();
    initServices();

    connect(this, &QCoreApplication::aboutToQuit, this, [this] {
        if (m_instances)
            m_instances->saveNow();
        if (m_logFile) {
            QMutexLocker locker(&m_logMutex);
            m_logFile->flush();
            m_logFile->close();
        }
    });

    updateCapabilities();
    reportMissingCredentials();

    // Left-over update markers are handled here.

    if (QProcessEnvironment::systemEnvironment().value(QStringLiteral("XDG_CURRENT_DESKTOP")) == QLatin1String("gamescope"))
        installEventFilter(new ToolTipFilter(this));

    if (!createSetupWizard())
        m_themeManager->applyCurrentlySelectedTheme(true);

    performMainStartupAction();
}

Application::Status Application::status() const
{
    return m_status;
}

bool Application::parseCommandLine()
{
    QCommandLineParser parser;
    parser.setApplicationDescription(BuildConfig.launcherDisplayName);
    parser.addOptions({
        {{QStringLiteral("d"), QStringLiteral("dir")},
         tr("Use a custom path as application root (use '.' for current directory)"),
         QStringLiteral("directory")},
        {{QStringLiteral("l"), QStringLiteral("launch")}, tr("Launch the specified instance (by instance ID)"), QStringLiteral("instance")},
        {{QStringLiteral("s"), QStringLiteral("server")},
         tr("Join the specified server on launch (only valid in combination with --launch)"),
         QStringLiteral("address")},
        {{QStringLiteral("w"), QStringLiteral("world")},
         tr("Join the specified world on launch (only valid in combination with --launch)"),
         QStringLiteral("world")},
        {{QStringLiteral("a"), QStringLiteral("profile")},
         tr("Use the account specified by its profile name (only valid in combination with --launch)"),
         QStringLiteral("profile")},
        {{QStringLiteral("o"), QStringLiteral("offline")},
         tr("Launch offline, with given player name (only valid in combination with --launch)"),
         QStringLiteral("offline")},
        {QStringLiteral("alive"), tr("Write a small 'live.check' file after the launcher starts")},
        {QStringLiteral("show-window"), tr("Show the main launcher window (useful in combination with --launch)")},
        {{QStringLiteral("I"), QStringLiteral("import")},
         tr("Import instance or resource from specified local path or URL"),
         QStringLiteral("url")},
        {QStringLiteral("show"), tr("Opens the window for the specified instance (by instance ID)"), QStringLiteral("show")},
    });
    parser.addPositionalArgument(QStringLiteral("URL"), tr("Import the resource(s) at the given URL(s) (same as -I / --import)"),
                                 QStringLiteral("[URL...]"));
    parser.addHelpOption();
    parser.addVersionOption();
    // Help, version and malformed options end the process here, before anything is created.
    parser.process(arguments());

    m_dirOption = parser.value(QStringLiteral("dir"));
    m_instanceIdToLaunch = parser.value(QStringLiteral("launch"));
    m_serverToJoin = parser.value(QStringLiteral("server"));
    m_worldToJoin = parser.value(QStringLiteral("world"));
    m_profileToUse = parser.value(QStringLiteral("profile"));
    m_offline = parser.isSet(QStringLiteral("offline"));
    m_offlineName = parser.value(QStringLiteral("offline"));
    m_liveCheck = parser.isSet(QStringLiteral("alive"));
    m_instanceIdToShowWindowOf = parser.value(QStringLiteral("show"));
    m_showMainWindow = parser.isSet(QStringLiteral("show-window"));
    // Before the working directory changes, so relative paths mean what the user typed.
    const QStringList imports = parser.values(QStringLiteral("import")) + parser.positionalArguments();
    for (const QString& url : imports)
        m_urlsToImport.append(normalizeImportUrl(url));

    const bool launchOptions = !m_serverToJoin.isEmpty() || !m_worldToJoin.isEmpty() || !m_profileToUse.isEmpty() || m_offline;
    if (m_instanceIdToLaunch.isEmpty() && launchOptions) {
        writeToStandardError(QStringLiteral("--server, --profile and --offline can only be used in combination with --launch!\n"));
        m_status = Failed;
        return false;
    }
    return true;
}

bool Application::enterDataDirectory()
{
    if (!FS::ensureFolderPathExists(m_dataPath)) {
        showFatalErrorMessage(
            QStringLiteral("The launcher data folder could not be created."),
            QStringLiteral("The launcher data folder could not be created.\n\nMake sure you have the right permissions to the "
                           "launcher data folder and any folder needed to access it.\n(%1)\n\nThe launcher cannot continue "
                           "until you fix this problem.")
                .arg(m_dataPath));
        return false;
    }
    if (!QDir::setCurrent(m_dataPath)) {
        showFatalErrorMessage(
            QStringLiteral("The launcher data folder could not be opened."),
            QStringLiteral("The launcher data folder could not be opened.\n\nMake sure you have the right permissions to the "
                           "launcher data folder.\n(%1)\n\nThe launcher cannot continue until you fix this problem.")
                .arg(m_dataPath));
        return false;
    }
    return true;
}

bool Application::initLogging()
{
    const QString logsFolder = QStringLiteral("logs");
    if (FS::ensureFolderPathExists(logsFolder)) {
        // Older versions kept the logs in the data directory itself.
        for (int n = 0; n <= 4; ++n)
            moveIfPresent(LauncherPaths::logFilePath(QString(), n), LauncherPaths::logFilePath(logsFolder, n));
    }
    for (int n = 4; n >= 1; --n)
        moveIfPresent(LauncherPaths::logFilePath(logsFolder, n - 1), LauncherPaths::logFilePath(logsFolder, n));

    m_logFile = std::make_unique<QFile>(LauncherPaths::logFilePath(logsFolder, 0));
    if (!m_logFile->open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Truncate)) {
        const QString error = m_logFile->errorString();
        m_logFile.reset();
        showFatalErrorMessage(
            QStringLiteral("The launcher data folder is not writable!"),
            QStringLiteral("The launcher couldn't create a log file - %1.\n\nMake sure you have write permissions to the data "
                           "folder.\n(%2)\n\nThe launcher cannot continue until you fix this problem.")
                .arg(error, m_dataPath));
        return false;
    }
    qInstallMessageHandler(&Application::messageHandler);
    qSetMessagePattern(g_defaultLogFormat);
    m_logModel = std::make_unique<LogModel>(this);
    return true;
}

void Application::loadLoggingRules(bool perUserDataDirectory)
{
    const QString fileName = QStringLiteral("qtlogging.ini");
    QString rulesPath = testedRulesPath(FS::PathCombine(m_dataPath, fileName));
    if (rulesPath.isEmpty() && perUserDataDirectory) {
        rulesPath = QStandardPaths::locate(QStandardPaths::AppDataLocation, QStringLiteral("../") + fileName);
        if (!rulesPath.isEmpty())
            qInfo() << "Found" << rulesPath << "...";
    }
    if (rulesPath.isEmpty())
        rulesPath = testedRulesPath(FS::PathCombine(m_rootPath, fileName));
    if (rulesPath.isEmpty())
        return;

    qInfo() << "Loading logging rules from:" << rulesPath;
    QSettings file(rulesPath, QSettings::IniFormat);
    file.beginGroup(QStringLiteral("Rules"));
    QStringList rules;
    qInfo() << "Setting log rules:";
    for (const QString& key : file.childKeys()) {
        const QString rule = QStringLiteral("%1=%2").arg(key, file.value(key).toString());
        qInfo().noquote() << "    " + rule;
        rules.append(rule);
    }
    QLoggingCategory::setFilterRules(rules.join(QLatin1Char('\n')));
}

void Application::logStartupInformation(const QString& workingDirBefore, const QString& adjustedBy)
{
    qInfo().noquote() << BuildConfig.launcherDisplayName + QStringLiteral(", ") +
                             QString(BuildConfig.launcherCopyright).replace(QLatin1Char('\n'), QStringLiteral(", "));
    qInfo() << "Version                    :" << BuildConfig.printableVersionString();
    qInfo() << "Platform                   :" << BuildConfig.buildPlatform;
    qInfo() << "Git commit                 :" << BuildConfig.gitCommit;
    qInfo() << "Git refspec                :" << BuildConfig.gitRefspec;
    qInfo() << "Compiled for               :" << BuildConfig.systemID();
    qInfo() << "Compiled by                :" << BuildConfig.compilerID();
    qInfo() << "Build Artifact             :" << BuildConfig.buildArtifact;
    qInfo() << "Updates Enabled            :" << (updaterEnabled() ? "Yes" : "No");
    qInfo() << "Work dir before adjustment :" << workingDirBefore;
    qInfo() << "Work dir after adjustment  :" << QDir::currentPath();
    qInfo() << "Adjusted by                :" << adjustedBy;
    qInfo() << "Binary path                :" << QCoreApplication::applicationDirPath();
    qInfo() << "Application root path      :" << m_rootPath;
    if (!m_instanceIdToLaunch.isEmpty())
        qInfo() << "ID of instance to launch   :" << m_instanceIdToLaunch;
    if (!m_serverToJoin.isEmpty())
        qInfo() << "Address of server to join  :" << m_serverToJoin;
    else if (!m_worldToJoin.isEmpty())
        qInfo() << "Name of the world to join  :" << m_worldToJoin;
    qInfo() << "<> Paths set.";
}

void Application::writeLiveCheck()
{
    QFile check(QStringLiteral("live.check"));
    if (!check.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Truncate)) {
        qWarning() << "Could not open" << check.fileName() << "for writing:" << check.errorString();
        return;
    }
    const QByteArray id = applicationIdString().toUtf8();
    if (check.write(id) != id.size()) {
        qWarning() << "Could not write into" << check.fileName() << "error:" << check.errorString();
        check.remove();
        return;
    }
    check.close();
}

void Application::initGlobalSettings()
{
    const QString settingsFile = BuildConfig.launcherConfigFile;
    m_settings =
        std::make_unique<INISettingsObject>(QStringList{settingsFile, QStringLiteral("hulvar.cfg"), QStringLiteral("tarvoss.cfg")}, this);
    restrictToOwner(settingsFile);
    GlobalSettings::registerAll(m_settings.get(), m_logModel.get());

    m_globalSettingsProvider = std::make_unique<GenericPageProvider>(QString());
    m_globalSettingsProvider->addPage<LauncherPage>();
    m_globalSettingsProvider->addPage<LanguagePage>();
    m_globalSettingsProvider->addPage<AppearancePage>();
    m_globalSettingsProvider->addPage<MinecraftPage>();
    m_globalSettingsProvider->addPage<JavaPage>();
    m_globalSettingsProvider->addPage<AccountListPage>();
    m_globalSettingsProvider->addPage<APIPage>();
    m_globalSettingsProvider->addPage<ExternalToolsPage>();
    m_globalSettingsProvider->addPage<ProxyPage>();
    qInfo() << "<> Settings loaded.";
}

void Application::initServices()
{
    QAccessible::installFactory(groupViewAccessibleFactory);

    m_network = std::make_unique<QNetworkAccessManager>();
    updateProxySettings(m_settings->get(QStringLiteral("ProxyType")).toString(), m_settings->get(QStringLiteral("ProxyAddr")).toString(),
                        qint16(m_settings->get(QStringLiteral("ProxyPort")).toInt()),
                        m_settings->get(QStringLiteral("ProxyUser")).toString(), m_settings->get(QStringLiteral("ProxyPass")).toString());
    qInfo() << "<> Network done.";

    const auto iconsDir = m_settings->getSetting(QStringLiteral("IconsDir"));
    const QStringList builtinIcons{QStringLiteral(":/icons/tarvoss/32x32/instances/"), QStringLiteral(":/icons/tarvoss/50x50/instances/"),
                                   QStringLiteral(":/icons/tarvoss/128x128/instances/"),
                                   QStringLiteral(":/icons/tarvoss/scalable/instances/")};
    m_icons = std::make_unique<IconList>(builtinIcons, iconsDir->get().toString());
    connect(iconsDir.get(), &Setting::SettingChanged, this,
            [this](const Setting&, const QVariant& value) { m_icons->directoryChanged(value.toString()); });
    qInfo() << "<> Instance icons initialized.";

    m_themeManager = std::make_unique<ThemeManager>();

    const auto instanceDir = m_settings->getSetting(QStringLiteral("InstanceDir"));
    const auto additionalDirs = m_settings->getSetting(QStringLiteral("AdditionalInstanceDirs"));
    const QString instancePath = instanceDir->get().toString();
    qInfo() << "Instance path              :" << instancePath;
    if (FS::checkProblemticPathJava(QDir(instancePath)))
        qWarning() << "Your instance path contains '!' and this is known to cause java problems!";
    const QStringList folders = LauncherPaths::instanceFolders(instancePath, additionalDirs->get().toString());
    m_instances = std::make_unique<InstanceList>(m_settings.get(), folders, this);
    connect(instanceDir.get(), &Setting::SettingChanged, m_instances.get(), &InstanceList::on_InstFolderChanged);
    connect(additionalDirs.get(), &Setting::SettingChanged, m_instances.get(), &InstanceList::on_InstFolderChanged);
    qInfo() << "Loading Instances...";
    m_instances->loadList();
    qInfo() << "<> Instances loaded.";

    m_accounts = std::make_unique<AccountList>(this);
    qInfo() << "Loading accounts...";
    m_accounts->setListFilePath(QStringLiteral("accounts.json"), true);
    m_accounts->loadList();
    m_accounts->fillQueue();
    qInfo() << "<> Accounts loaded.";

    // The download cache index and its named folders are created here.

    m_translations = std::make_unique<TranslationsModel>(QStringLiteral("translations"));
    m_translations->downloadIndex();
    qInfo() << "Your language is" << m_translations->selectedLanguage();
    qInfo() << "<> Translations loaded.";

    m_profilers.insert(QStringLiteral("jprofiler"), std::make_shared<JProfilerFactory>());
    m_profilers.insert(QStringLiteral("jvisualvm"), std::make_shared<JVisualVMFactory>());
    m_profilers.insert(QStringLiteral("generic"), std::make_shared<GenericProfilerFactory>());
    for (const auto& profiler : std::as_const(m_profilers))
        profiler->registerSettings(m_settings.get());
}

void Application::reportMissingCredentials()
{
    if (!m_capabilities.testFlag(SupportsMSA))
        qInfo() << "Microsoft sign-in is not available: this build has no client id and \"MSAClientIDOverride\" is empty";
    if (!m_capabilities.testFlag(SupportsFlame))
        qInfo() << "CurseForge is not available: this build has no API key and \"FlameKeyOverride\" is empty";
}

bool Application::createSetupWizard()
{
    // No first-run questions are asked yet.
    return false;
}

void Application::performMainStartupAction()
{
    m_status = Initialized;

    // --launch and --show are acted on here once launches and instance windows exist; until then the
    // main window opens for them as for an id that names no instance.

    if (!m_mainWindow) {
        showMainWindow(false);
        qDebug() << "<> Main window shown.";
    }

    // The updater is set up here when this installation can update itself.

    FS::deletePath(FS::PathCombine(m_settings->get(QStringLiteral("InstanceDir")).toString(), QStringLiteral(".tmp")));

    if (!m_urlsToImport.isEmpty()) {
        qDebug() << "<> Importing from url:" << m_urlsToImport;
        m_mainWindow->processURLs(m_urlsToImport);
    }
}

void Application::showFatalErrorMessage(const QString& title, const QString& content)
{
    m_status = Failed;
    writeToStandardError(title + QLatin1Char('\n') + content + QLatin1Char('\n'));
    if (!hasDisplay())
        return;
    QMessageBox* box = CustomMessageBox::selectable(nullptr, title, content, QMessageBox::Critical);
    box->exec();
}

bool Application::shouldExitNow() const
{
    return m_openWindows == 0 && m_runningInstances == 0;
}

MainWindow* Application::showMainWindow(bool minimized)
{
    if (m_mainWindow) {
        m_mainWindow->setWindowState(m_mainWindow->windowState() & ~Qt::WindowMinimized);
        m_mainWindow->raise();
        m_mainWindow->activateWindow();
        return m_mainWindow;
    }
    m_mainWindow = new MainWindow(nullptr);
    m_mainWindow->restoreState(QByteArray::fromBase64(m_settings->get(QStringLiteral("MainWindowState")).toByteArray()), 0);
    m_mainWindow->restoreGeometry(QByteArray::fromBase64(m_settings->get(QStringLiteral("MainWindowGeometry")).toByteArray()));
    if (minimized)
        m_mainWindow->showMinimized();
    else
        m_mainWindow->show();
    m_mainWindow->checkInstancePathForProblems();
    connect(this, &Application::updateAllowedChanged, m_mainWindow, &MainWindow::updatesAllowedChanged);
    connect(m_mainWindow, &MainWindow::isClosing, this, [this] {
        m_mainWindow = nullptr;
        on_windowClose();
    });
    m_openWindows++;
    return m_mainWindow;
}

void Application::on_windowClose()
{
    m_openWindows--;
    if (shouldExitNow())
        exit(0);
}

QUrl Application::normalizeImportUrl(const QString& url)
{
    const QFileInfo file(url);
    if (file.exists())
        return QUrl::fromLocalFile(file.absoluteFilePath());
    return QUrl::fromUserInput(url);
}

SettingsObject* Application::settings() const
{
    return m_settings.get();
}

QNetworkAccessManager* Application::network() const
{
    return m_network.get();
}

InstanceList* Application::instances() const
{
    return m_instances.get();
}

AccountList* Application::accounts() const
{
    return m_accounts.get();
}

IconList* Application::icons() const
{
    return m_icons.get();
}

ThemeManager* Application::themeManager() const
{
    return m_themeManager.get();
}

TranslationsModel* Application::translations() const
{
    return m_translations.get();
}

GenericPageProvider* Application::globalSettingsPages() const
{
    return m_globalSettingsProvider.get();
}

const QMap<QString, std::shared_ptr<BaseProfilerFactory>>& Application::profilers() const
{
    return m_profilers;
}

LogModel* Application::logModel() const
{
    return m_logModel.get();
}

QString Application::root() const
{
    return m_rootPath;
}

QString Application::dataRoot() const
{
    return m_dataPath;
}

bool Application::isPortable() const
{
    return m_portable;
}

QString Application::javaPath() const
{
    return m_settings->get(QStringLiteral("JavaDir")).toString();
}

QString Application::getJarPath(const QString& jarFile) const
{
    return LauncherPaths::findJar(m_rootPath, QCoreApplication::applicationDirPath(), jarFile);
}

QString Application::getUserAgent() const
{
    QString agent = m_settings->get(QStringLiteral("UserAgentOverride")).toString();
    if (agent.isEmpty())
        return BuildConfig.userAgent;
    return agent.replace(QStringLiteral("$LAUNCHER_VER"), BuildConfig.printableVersionString());
}

QString Application::getFlameAPIKey() const
{
    const QString key = m_settings->get(QStringLiteral("FlameKeyOverride")).toString();
    return key.isEmpty() ? BuildConfig.flameApiKey : key;
}

QString Application::getMSAClientID() const
{
    const QString id = m_settings->get(QStringLiteral("MSAClientIDOverride")).toString();
    return id.isEmpty() ? BuildConfig.msaClientId : id;
}

QString Application::getModrinthAPIToken() const
{
    return m_settings->get(QStringLiteral("ModrinthToken")).toString();
}

void Application::updateProxySettings(const QString& proxyTypeStr,
                                      const QString& addr,
                                      int port,
                                      const QString& user,
                                      const QString& password)
{
    if (proxyTypeStr == QLatin1String("SOCKS5"))
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::Socks5Proxy, addr, quint16(port), user, password));
    else if (proxyTypeStr == QLatin1String("HTTP"))
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, addr, quint16(port), user, password));
    else if (proxyTypeStr == QLatin1String("None"))
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    else
        QNetworkProxyFactory::setUseSystemConfiguration(true);

    qDebug() << "Detecting proxy settings...";
    const QNetworkProxy proxy = QNetworkProxy::applicationProxy();
    if (m_network)
        m_network->setProxy(proxy);
    if (proxy.type() == QNetworkProxy::NoProxy) {
        qDebug() << "Using no proxy is an option!";
        return;
    }
    QString prefix;
    switch (proxy.type()) {
        case QNetworkProxy::DefaultProxy:
            prefix = QStringLiteral("Default proxy: ");
            break;
        case QNetworkProxy::Socks5Proxy:
            prefix = QStringLiteral("Socks5 proxy: ");
            break;
        case QNetworkProxy::HttpProxy:
            prefix = QStringLiteral("HTTP proxy: ");
            break;
        case QNetworkProxy::HttpCachingProxy:
            prefix = QStringLiteral("HTTP caching: ");
            break;
        case QNetworkProxy::FtpCachingProxy:
            prefix = QStringLiteral("FTP caching: ");
            break;
        default:
            prefix = QStringLiteral("DERP proxy: ");
            break;
    }
    qDebug().noquote() << prefix + QStringLiteral("%1:%2").arg(proxy.hostName()).arg(proxy.port());
}

Application::Capabilities Application::capabilities() const
{
    return m_capabilities;
}

void Application::updateCapabilities()
{
    m_capabilities = {};
    if (!getMSAClientID().isEmpty())
        m_capabilities |= SupportsMSA;
    if (!getFlameAPIKey().isEmpty())
        m_capabilities |= SupportsFlame;
}

bool Application::updaterEnabled() const
{
    return BuildConfig.updaterConfigured && QFileInfo(FS::PathCombine(m_rootPath, updaterBinaryName())).isFile();
}

QString Application::updaterBinaryName() const
{
    return QStringLiteral("%1_updater").arg(BuildConfig.launcherBinaryName);
}

void Application::messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (Application* app = launcherApplication())
        app->writeLogMessage(type, context, message);
}

void Application::writeLogMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    QList<std::pair<MessageLevel, QString>> modelLines;
    {
        QMutexLocker locker(&m_logMutex);
        if (m_ansiConsole)
            qSetMessagePattern(g_defaultLogFormat);
        const QString line = qFormatLogMessage(type, context, message);

        // The model lives on the GUI thread; lines from other threads reach it in order through a queue.
        if (m_logModel) {
            if (QThread::currentThread() == m_logModel->thread()) {
                modelLines.swap(m_pendingLogLines);
                modelLines.append({MessageLevel::fromQtMsgType(type), line});
            } else {
                m_pendingLogLines.append({MessageLevel::fromQtMsgType(type), line});
                if (!m_logFlushQueued) {
                    m_logFlushQueued = true;
                    QMetaObject::invokeMethod(this, &Application::flushPendingLogLines, Qt::QueuedConnection);
                }
            }
        }

        if (m_logFile && m_logFile->isOpen()) {
            m_logFile->write((line + QLatin1Char('\n')).toUtf8());
            m_logFile->flush();
        }

        QString consoleLine = line;
        if (m_ansiConsole) {
            qSetMessagePattern(g_ansiLogFormat);
            consoleLine = qFormatLogMessage(type, context, message);
        }
        writeToStandardError(consoleLine + QLatin1Char('\n'));
    }
    for (auto& [level, line] : modelLines)
        m_logModel->append(level, std::move(line));
}

void Application::flushPendingLogLines()
{
    QList<std::pair<MessageLevel, QString>> lines;
    {
        QMutexLocker locker(&m_logMutex);
        lines.swap(m_pendingLogLines);
        m_logFlushQueued = false;
    }
    if (!m_logModel)
        return;
    for (auto& [level, line] : lines)
        m_logModel->append(level, std::move(line));
}

void Application::addQSavePath(const QString& path)
{
    QMutexLocker locker(&m_qsaveResourcesMutex);
    m_qsaveResources[path] += 1;
}

void Application::removeQSavePath(const QString& path)
{
    QMutexLocker locker(&m_qsaveResourcesMutex);
    auto it = m_qsaveResources.find(path);
    if (it == m_qsaveResources.end())
        return;
    if (it.value() >= 2)
        it.value() -= 1;
    else
        m_qsaveResources.erase(it);
}

bool Application::checkQSavePath(const QString& path) const
{
    QMutexLocker locker(&m_qsaveResourcesMutex);
    for (auto it = m_qsaveResources.cbegin(); it != m_qsaveResources.cend(); ++it) {
        if (it.value() > 0 && path.startsWith(it.key(), Qt::CaseSensitive))
            return true;
    }
    return false;
}

Application* launcherApplication()
{
    return qobject_cast<Application*>(QCoreApplication::instance());
}
