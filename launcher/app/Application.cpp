#include "app/Application.h"

#include "app/DialogQuestions.h"

#include "accounts/AccountList.h"
#include "app/ApplicationId.h"
#include "app/ApplicationMessage.h"
#include "app/AutoJavaWizardPage.h"
#include "app/DataMigrationTask.h"
#include "app/GlobalSettings.h"
#include "app/JavaWizardPage.h"
#include "app/LanguageWizardPage.h"
#include "app/LauncherPaths.h"
#include "app/LocalPeer.h"
#include "app/PasteWizardPage.h"
#include "app/SetupWizard.h"
#include "app/ThemeWizardPage.h"
#include "app/buildconfig/BuildConfig.h"
#include "app/platform/Console.h"
#include "app/platform/QuitOnSignal.h"
#include "filesystem/DesktopServices.h"
#include "filesystem/FileIO.h"
#include "filesystem/FileOps.h"
#include "filesystem/Paths.h"
#include "instances/InstanceList.h"
#include "instances/MinecraftInstance.h"
#include "java/JavaInstallList.h"
#include "launch/GenericProfilerFactory.h"
#include "launch/JProfilerFactory.h"
#include "launch/JVisualVMFactory.h"
#include "launch/LaunchController.h"
#include "launch/LogModel.h"
#include "launch/MinecraftTarget.h"
#include "meta/Index.h"
#include "net/HttpMetaCache.h"
#include "services/ExternalUpdater.h"
#include "services/IconList.h"
#include "services/TranslationsModel.h"
#include "settings/INISettingsObject.h"
#include "settings/Setting.h"
#include "themes/ThemeManager.h"
#include "ui/dialogs/CustomMessageBox.h"
#include "ui/dialogs/ProgressDialog.h"
#include "ui/framework/GenericPageProvider.h"
#include "ui/framework/PageDialog.h"
#include "ui/framework/ToolTipFilter.h"
#include "ui/mainwindow/AccessibleInstanceView.h"
#include "ui/mainwindow/InstanceWindow.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/ViewLogWindow.h"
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
#include <QFileOpenEvent>
#include <QHostInfo>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QSettings>
#include <QStandardPaths>
#include <QThread>

#include <fcntl.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>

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

// The message boxes about the updater's marker files: the updater's log as details, and wide enough to read.
QMessageBox* markerBox(QMessageBox::Icon icon, const QString& title, const QString& text, const QString& updateLog)
{
    auto* box = new QMessageBox(icon, title, text);
    box->setMinimumWidth(460);
    box->setDetailedText(updateLog);
    return box;
}

// A lock or failure marker: Ignore deletes it and start-up goes on; anything else stops start-up.
bool ignoreMarker(const QString& marker, const QString& title, const QString& text, const QString& updateLog)
{
    std::unique_ptr<QMessageBox> box(markerBox(QMessageBox::Warning, title, text, updateLog));
    box->setStandardButtons(QMessageBox::Abort | QMessageBox::Ignore);
    box->setDefaultButton(QMessageBox::Abort);
    if (box->exec() != QMessageBox::Ignore)
        return false;
    QFile::remove(marker);
    return true;
}

void setDoNotMigrate(const QString& markerPath)
{
    QFile marker(markerPath);
    if (!marker.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qWarning() << "setDoNotMigrate failed; Failed to open file" << marker.fileName() << "for writing:" << marker.errorString();
        return;
    }
    marker.close();
}

// True when path is folder or lies inside it; a copy from folder into such a path would write into folder.
bool isInside(const QString& path, const QString& folder)
{
    const QString canonicalPath = QFileInfo(path).canonicalFilePath();
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    if (canonicalPath.isEmpty() || canonicalFolder.isEmpty())
        return false;
    return canonicalPath == canonicalFolder || canonicalPath.startsWith(canonicalFolder + QLatin1Char('/'));
}

// The server to join, else the world to join, else none.
std::shared_ptr<MinecraftTarget> targetToJoin(const QString& server, const QString& world)
{
    if (!server.isEmpty())
        return std::make_shared<MinecraftTarget>(MinecraftTarget::parse(server, false));
    if (!world.isEmpty())
        return std::make_shared<MinecraftTarget>(MinecraftTarget::parse(world, true));
    return nullptr;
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
    delete m_viewLogWindow;
}

void Application::startUp()
{
    m_quitOnSignal = new QuitOnSignal(this);

    if (!parseCommandLine())
        return;

    const QString workingDirBefore = QDir::currentPath();
    m_rootPath = QCoreApplication::applicationDirPath();
    const QString environmentName = BuildConfig.launcherEnvName + QStringLiteral("_DATA_DIR");
    const auto choice = LauncherPaths::chooseDataDirectory(m_dirOption, qEnvironmentVariable(qPrintable(environmentName)), m_rootPath,
                                                           LauncherPaths::perUserDataPath());
    m_portable = choice.portable;
    m_dataPath = choice.path;
    if (!enterDataDirectory())
        return;

    // One copy runs per data directory and version. The id comes from the canonical path, so every
    // spelling of the folder (relative, with "..", through a link) reaches the same copy.
    m_peerInstance =
        new LocalPeer(this, ApplicationId::fromPathAndVersion(QDir::current().canonicalPath(), BuildConfig.printableVersionString()));
    connect(m_peerInstance, &LocalPeer::messageReceived, this, &Application::messageReceived);
    if (m_peerInstance->isClient()) {
        handOverToRunningCopy();
        return;
    }

    if (!initLogging())
        return;
    loadLoggingRules(choice.perUser);
    qInfo() << "<> Log initialized.";

    // Nobody could answer the questions of the migration, the update markers and the wizard without a
    // display; they wait for a start with one.
    const bool canAsk = hasDisplay();
    if (canAsk)
        migrateOlderInstallations();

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

    if (canAsk && !handleUpdateMarkers())
        return;

    if (qEnvironmentVariable("XDG_CURRENT_DESKTOP") == QLatin1String("gamescope"))
        installEventFilter(new ToolTipFilter(this));

    if (!canAsk)
        qDebug() << "No display: the setup wizard is not shown";
    if (!canAsk || !createSetupWizard())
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
    const QByteArray id = m_peerInstance->applicationId().toString().toUtf8();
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
    // The lower floors ask the user through this.
    static DialogQuestions dialogQuestions;
    UserQuestions::setCurrent(&dialogQuestions);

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

    m_themeManager = std::make_unique<ThemeManager>(m_settings.get());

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

    m_metacache = std::make_unique<HttpMetaCache>(QStringLiteral("metacache"));
    m_metacache->addStandardBases(QDir(m_dataPath));
    m_metacache->Load();
    qInfo() << "<> Cache initialized.";

    m_translations = std::make_unique<TranslationsModel>(m_settings.get(), QStringLiteral("translations"));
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

void Application::handOverToRunningCopy()
{
    QList<ApplicationMessage> messages;
    if (m_instanceIdToLaunch.isEmpty()) {
        messages.append({QStringLiteral("activate"), {}});
        for (const QUrl& url : std::as_const(m_urlsToImport))
            messages.append({QStringLiteral("import"), {{QStringLiteral("url"), url.toString()}}});
    } else {
        ApplicationMessage launch{QStringLiteral("launch"), {{QStringLiteral("id"), m_instanceIdToLaunch}}};
        if (!m_serverToJoin.isEmpty())
            launch.args.insert(QStringLiteral("server"), m_serverToJoin);
        else if (!m_worldToJoin.isEmpty())
            launch.args.insert(QStringLiteral("world"), m_worldToJoin);
        if (!m_profileToUse.isEmpty())
            launch.args.insert(QStringLiteral("profile"), m_profileToUse);
        if (m_offline) {
            launch.args.insert(QStringLiteral("offline_enabled"), QStringLiteral("true"));
            launch.args.insert(QStringLiteral("offline_name"), m_offlineName);
        }
        messages.append(launch);
    }

    // Every message counts: the user is told when any part of the request may not have arrived.
    bool allAcknowledged = true;
    for (const ApplicationMessage& message : std::as_const(messages))
        allAcknowledged = m_peerInstance->sendMessage(message.serialize(), 2000) && allAcknowledged;
    if (!allAcknowledged) {
        writeToStandardError(QStringLiteral("Unable to redirect command to already running instance\n"));
        std::exit(1);
    }
    m_status = Succeeded;
}

void Application::migrateOlderInstallations()
{
    const QString appData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (!handleDataMigration(m_dataPath, FS::PathCombine(appData, QStringLiteral("../../Hulvar")), QStringLiteral("Hulvar"),
                             QStringLiteral("hulvar.cfg")))
        handleDataMigration(m_dataPath, FS::PathCombine(appData, QStringLiteral("../../tarvoss")), QStringLiteral("Tarvoss"),
                            QStringLiteral("tarvoss.cfg"));
}

bool Application::handleDataMigration(const QString& currentData, const QString& oldData, const QString& name, const QString& configFile)
{
    const QString doNotMigrate = FS::PathCombine(currentData, name + QStringLiteral("_nomigrate.txt"));
    const bool oldDataFound = QFileInfo::exists(FS::PathCombine(oldData, configFile)) ||
                              QFileInfo::exists(FS::PathCombine(oldData, BuildConfig.launcherConfigFile));
    // A data directory inside the old folder would be copied into itself, changing the old folder.
    if (!oldDataFound || QFileInfo::exists(doNotMigrate) || isInside(currentData, oldData)) {
        qDebug() << "<> No migration needed from" << name;
        return false;
    }

    const bool currentExists = QFileInfo::exists(FS::PathCombine(currentData, BuildConfig.launcherConfigFile));
    const QString oldLog = FS::PathCombine(oldData, name + QStringLiteral("-0.log"));
    QString question;
    if (currentExists) {
        question = tr("Old data from %1 was found, but you already have existing data for %2. Sadly you will need to migrate yourself. Do "
                      "you want to be reminded of the pending data migration next time you start %2?")
                       .arg(name, BuildConfig.launcherDisplayName);
    } else if (QFileInfo::exists(oldLog)) {
        question = tr("It looks like you used %1 on %2 before. Do you want to migrate your data to the new location of %3?")
                       .arg(name, QLocale().toString(QFileInfo(oldLog).lastModified().date(), QLocale::LongFormat),
                            BuildConfig.launcherDisplayName);
    } else {
        question = tr("It looks like you used %1 before. Do you want to migrate your data to the new location of %2?")
                       .arg(name, BuildConfig.launcherDisplayName);
    }

    const auto answer =
        QMessageBox::question(nullptr, BuildConfig.launcherDisplayName, question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    if (answer != QMessageBox::Yes) {
        qDebug() << "<> Migration declined for" << name;
        setDoNotMigrate(doNotMigrate);
        return currentExists;
    }
    if (currentExists) {
        qWarning() << "<> Migration was skipped, due to existing data";
        return true;
    }

    const auto matcher = Filters::any({Filters::equals(configFile), Filters::equals(BuildConfig.launcherConfigFile),
                                       Filters::startsWith(QStringLiteral("logs/")), Filters::equals(QStringLiteral("accounts.json")),
                                       Filters::startsWith(QStringLiteral("accounts/")), Filters::startsWith(QStringLiteral("assets/")),
                                       Filters::startsWith(QStringLiteral("icons/")), Filters::startsWith(QStringLiteral("instances/")),
                                       Filters::startsWith(QStringLiteral("libraries/")), Filters::startsWith(QStringLiteral("mods/")),
                                       Filters::startsWith(QStringLiteral("themes/"))});
    DataMigrationTask task(oldData, currentData, matcher);
    ProgressDialog progress(nullptr);
    progress.execWithTask(&task);
    if (task.wasSuccessful()) {
        qDebug() << "<> Migration succeeded";
        setDoNotMigrate(doNotMigrate);
    } else {
        QMessageBox::critical(nullptr, BuildConfig.launcherDisplayName, tr("Migration failed! Reason: %1").arg(task.failReason()));
    }
    return true;
}

bool Application::handleUpdateMarkers()
{
    const QString updateLogPath =
        QFileInfo(FS::PathCombine(m_dataPath, QStringLiteral("logs/zelth_launcher_update.log"))).absoluteFilePath();
    const QString lockMarker = FS::PathCombine(m_dataPath, QStringLiteral(".zelth_launcher_update.lock"));
    const QString failMarker = FS::PathCombine(m_dataPath, QStringLiteral(".zelth_launcher_update.fail"));
    const QString successMarker = FS::PathCombine(m_dataPath, QStringLiteral(".zelth_launcher_update.success"));
    const auto stopStartUp = [this] {
        qDebug() << "Exiting because update lockfile is present";
        QMetaObject::invokeMethod(
            this, [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
        return false;
    };
    if (!QFileInfo::exists(lockMarker) && !QFileInfo::exists(failMarker) && !QFileInfo::exists(successMarker))
        return true;
    // Every box shows the updater's log; it is read once for all of them.
    const QString updateLog = QString::fromUtf8(FS::read(updateLogPath).value_or(QByteArray()));

    if (QFileInfo::exists(lockMarker)) {
        const UpdateLockInfo info = readLockFile(lockMarker);
        const QString text =
            tr("This installation has a update lock file present at: %1\n\nTimestamp: %2\nUpdating from version %3 to %4\nTarget install "
               "path: %5\nData Path: %6\nThis likely means that a update attempt failed. Please ensure your installation is in working "
               "order before proceeding.\nCheck the Zelth Launcher updater log at: \n%7\nfor details on the last update attempt.\n\nTo "
               "delete this lock and proceed select \"Ignore\" below.")
                .arg(QFileInfo(lockMarker).absoluteFilePath(), info.timestamp.toString(Qt::ISODate), info.from, info.to, info.target,
                     info.dataPath, updateLogPath);
        if (!ignoreMarker(lockMarker, tr("Update In Progress"), text, updateLog))
            return stopStartUp();
    }
    if (QFileInfo::exists(failMarker)) {
        const QString text = tr("An update attempt failed\n\nPlease ensure your installation is in working order before proceeding.\nCheck "
                                "the Zelth Launcher updater log at: \n%1\nfor details on the last update attempt.")
                                 .arg(updateLogPath);
        if (!ignoreMarker(failMarker, tr("Update Failed"), text, updateLog))
            return stopStartUp();
    }
    if (QFileInfo::exists(successMarker)) {
        const QString text = tr("Update succeeded\n\nYou are now running %1 .\nCheck the Zelth Launcher updater log at: \n%2\nfor details.")
                                 .arg(BuildConfig.printableVersionString(), updateLogPath);
        QMessageBox* box = markerBox(QMessageBox::Information, tr("Update Succeeded"), text, updateLog);
        box->setStandardButtons(QMessageBox::Ok);
        box->setDefaultButton(QMessageBox::Ok);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
        QFile::remove(successMarker);
    }
    return true;
}

Application::UpdateLockInfo Application::readLockFile(const QString& path)
{
    UpdateLockInfo info;
    const auto content = FS::read(path);
    if (!content)
        return info;
    const QStringList lines = QString::fromUtf8(*content).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const qsizetype separator = line.indexOf(QLatin1Char('='));
        if (separator < 0)
            continue;
        const QString key = line.left(separator).toLower();
        const QString value = line.mid(separator + 1);
        if (key == QLatin1String("timestamp"))
            info.timestamp = QDateTime::fromString(value, Qt::ISODate);
        else if (key == QLatin1String("from"))
            info.from = value;
        else if (key == QLatin1String("to"))
            info.to = value;
        else if (key == QLatin1String("target"))
            info.target = value;
        else if (key == QLatin1String("data_path"))
            info.dataPath = value;
    }
    return info;
}

bool Application::createSetupWizard()
{
    SettingsObject* s = m_settings.get();
    const bool automaticDownload = BuildConfig.javaDownloaderEnabled && s->get(QStringLiteral("AutomaticJavaDownload")).toBool();
    bool javaRequired = false;
    if (!automaticDownload && !s->get(QStringLiteral("IgnoreJavaWizard")).toBool()) {
        const QString hostName = QHostInfo::localHostName();
        // Another machine may have its Java elsewhere; the new name is kept whatever the user answers.
        if (hostName != s->get(QStringLiteral("LastHostname")).toString()) {
            s->set(QStringLiteral("LastHostname"), hostName);
            javaRequired = true;
        } else {
            javaRequired = FS::ResolveExecutable(s->get(QStringLiteral("JavaPath")).toString()).isEmpty();
        }
    }
    const bool askAboutAutomaticJava = !javaRequired && BuildConfig.javaDownloaderEnabled && !automaticDownload &&
                                       !s->get(QStringLiteral("AutomaticJavaSwitch")).toBool() &&
                                       !s->get(QStringLiteral("UserAskedAboutAutomaticJavaDownload")).toBool();
    const bool languageRequired = s->get(QStringLiteral("Language")).toString().isEmpty();
    const bool pasteRequired = !s->get(QStringLiteral("PastebinURL")).toString().isEmpty();
    const bool validIcons = m_themeManager->isValidIconTheme(s->get(QStringLiteral("IconTheme")).toString());
    const bool validWidgets = m_themeManager->isValidApplicationTheme(s->get(QStringLiteral("ApplicationTheme")).toString());
    const bool themeRequired = !validIcons || !validWidgets;
    if (!javaRequired && !askAboutAutomaticJava && !languageRequired && !pasteRequired && !themeRequired)
        return false;

    // The wizard itself shows in a theme that exists.
    if (!validIcons)
        s->set(QStringLiteral("IconTheme"), QStringLiteral("sv_colored"));
    if (!validWidgets)
        s->set(QStringLiteral("ApplicationTheme"), QStringLiteral("vitrel_quor"));
    m_themeManager->applyCurrentlySelectedTheme(true);

    SetupWizard wizard(nullptr);
    if (languageRequired)
        wizard.addPage(new LanguageWizardPage(&wizard));
    if (javaRequired)
        wizard.addPage(new JavaWizardPage(&wizard));
    else if (askAboutAutomaticJava)
        wizard.addPage(new AutoJavaWizardPage(&wizard));
    if (pasteRequired)
        wizard.addPage(new PasteWizardPage(&wizard));
    if (themeRequired)
        wizard.addPage(new ThemeWizardPage(&wizard));
    if (wizard.exec() != QDialog::Accepted)
        qWarning() << "Setup wizard was not completed; continuing with the current settings";
    return true;
}

void Application::performMainStartupAction()
{
    m_status = Initialized;

    if (!m_instanceIdToLaunch.isEmpty()) {
        if (auto* instance = qobject_cast<MinecraftInstance*>(m_instances->getInstanceById(m_instanceIdToLaunch))) {
            qDebug() << "<> Instance" << m_instanceIdToLaunch << "launching";
            if (!m_serverToJoin.isEmpty())
                qDebug() << "   Launching with server" << m_serverToJoin;
            else if (!m_worldToJoin.isEmpty())
                qDebug() << "   Launching with world" << m_worldToJoin;
            MinecraftAccountPtr account;
            if (!m_profileToUse.isEmpty()) {
                account = m_accounts->getAccountByProfileName(m_profileToUse);
                if (!account) {
                    qWarning() << "No account has the profile name" << m_profileToUse << "; nothing is launched";
                    return;
                }
                qDebug() << "   Launching with account" << m_profileToUse;
            }
            launch(instance, m_offline ? LaunchMode::Offline : LaunchMode::Normal, targetToJoin(m_serverToJoin, m_worldToJoin), account,
                   m_offlineName);
            if (!m_showMainWindow)
                return;
        }
    }

    if (!m_instanceIdToShowWindowOf.isEmpty()) {
        if (auto* instance = qobject_cast<MinecraftInstance*>(m_instances->getInstanceById(m_instanceIdToShowWindowOf))) {
            qDebug() << "<> Showing window of instance " << m_instanceIdToShowWindowOf;
            showInstanceWindow(instance, QString());
            return;
        }
    }

    if (!m_mainWindow) {
        showMainWindow(false);
        qDebug() << "<> Main window shown.";
    }

    // The driver of the updater program comes with the launcher services; until then no updater is
    // created, even where the build and the program folder would allow one.
    if (updaterEnabled())
        qDebug() << "Initializing updater";

    FS::deletePath(FS::PathCombine(m_settings->get(QStringLiteral("InstanceDir")).toString(), QStringLiteral(".tmp")));

    if (!m_urlsToImport.isEmpty()) {
        QList<QUrl> shown = m_urlsToImport;
        // A sign-in answer's query holds its authorisation code.
        for (QUrl& url : shown) {
            if (url.scheme() == BuildConfig.launcherBinaryName)
                url.setQuery(QString());
        }
        qDebug() << "<> Importing from url:" << shown;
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

template <typename Window, typename Forget>
void Application::trackWindow(Window* window, Forget onClosed)
{
    connect(window, &Window::isClosing, this, [this, onClosed] {
        onClosed();
        on_windowClose();
    });
    m_openWindows++;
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
    trackWindow(m_mainWindow.data(), [this] { m_mainWindow = nullptr; });
    return m_mainWindow;
}

InstanceWindow* Application::showInstanceWindow(MinecraftInstance* instance, const QString& page)
{
    if (!instance)
        return nullptr;
    auto* window = qobject_cast<InstanceWindow*>(instance->instanceWindow());
    if (window) {
        if (window->isMinimized())
            window->showNormal();
        window->raise();
        window->activateWindow();
    } else {
        window = new InstanceWindow(instance, nullptr);
        instance->setInstanceWindow(window);
        trackWindow(window, [this, instance] {
            instance->setInstanceWindow(nullptr);
            // The launch's dialogs move to the main window, or to none.
            if (LaunchController* controller = instance->launchController())
                controller->setParentWidget(m_mainWindow);
        });
    }
    if (!page.isEmpty())
        window->selectPage(page);
    if (LaunchController* controller = instance->launchController())
        controller->setParentWidget(window);
    return window;
}

ViewLogWindow* Application::showLogWindow()
{
    if (m_viewLogWindow) {
        m_viewLogWindow->setWindowState(m_viewLogWindow->windowState() & ~Qt::WindowMinimized);
        m_viewLogWindow->raise();
        m_viewLogWindow->activateWindow();
        return m_viewLogWindow;
    }
    m_viewLogWindow = new ViewLogWindow(nullptr);
    trackWindow(m_viewLogWindow.data(), [this] { m_viewLogWindow = nullptr; });
    return m_viewLogWindow;
}

void Application::on_windowClose()
{
    m_openWindows--;
    if (shouldExitNow())
        exit(0);
}

bool Application::launch(MinecraftInstance* instance,
                         LaunchMode mode,
                         std::shared_ptr<MinecraftTarget> target,
                         shared_qobject_ptr<MinecraftAccount> account,
                         const QString& offlineName)
{
    if (m_updateRunning) {
        qDebug() << "Cannot launch instances while an update is running. Please try again when updates are completed.";
        return false;
    }
    if (!instance)
        return false;
    auto* window = qobject_cast<InstanceWindow*>(instance->instanceWindow());
    if (instance->canLaunch()) {
        if (window && !window->saveAll())
            return false;
        auto owned = std::make_unique<LaunchController>();
        LaunchController* controller = owned.get();
        instance->setLaunchController(std::move(owned));
        controller->setLaunchMode(mode);
        controller->setInstance(instance);
        controller->setProfiler(m_profilers.value(instance->settings()->get(QStringLiteral("Profiler")).toString()).get());
        controller->setTargetToJoin(std::move(target));
        controller->setAccountToUse(std::move(account));
        controller->setOfflineName(offlineName);
        if (window)
            controller->setParentWidget(window);
        else if (m_mainWindow)
            controller->setParentWidget(m_mainWindow);
        connect(controller, &LaunchController::finished, this, &Application::controllerFinished);
        addRunningInstance();
        QMetaObject::invokeMethod(controller, &Task::start, Qt::QueuedConnection);
        return true;
    }
    if (instance->isRunning()) {
        showInstanceWindow(instance, QStringLiteral("console"));
        return true;
    }
    if (instance->canEdit()) {
        showInstanceWindow(instance);
        return true;
    }
    return false;
}

bool Application::kill(BaseInstance* instance)
{
    if (!instance->isRunning()) {
        qWarning() << "Attempted to kill instance" << instance->id() << ", which isn't running.";
        return false;
    }
    if (LaunchController* controller = instance->launchController())
        return controller->abort();
    return true;
}

void Application::closeCurrentWindow()
{
    if (QWidget* focused = focusWidget())
        focused->window()->close();
}

void Application::controllerFinished()
{
    auto* controller = qobject_cast<LaunchController*>(sender());
    if (!controller)
        return;
    MinecraftInstance* instance = controller->instance();
    const bool succeeded = controller->wasSuccessful();
    if (instance) {
        QWidget* window = instance->instanceWindow();
        if (succeeded && window && instance->settings()->get(QStringLiteral("AutoCloseConsole")).toBool())
            QMetaObject::invokeMethod(window, &QWidget::close, Qt::QueuedConnection);
        // The controller is the sender; the instance deletes it once this handler has returned.
        instance->setLaunchController(nullptr);
    }
    subRunningInstance();
    if (m_runningInstances > 0)
        return;
    if (m_openWindows == 0) {
        m_status = succeeded ? Succeeded : Failed;
        exit(succeeded ? 0 : 1);
    }
}

void Application::addRunningInstance()
{
    m_runningInstances++;
    if (m_runningInstances == 1)
        emit updateAllowedChanged(false);
}

void Application::subRunningInstance()
{
    if (m_runningInstances == 0) {
        qCritical() << "Something went really wrong and we now have less than 0 running instances... WTF";
        return;
    }
    m_runningInstances--;
    if (m_runningInstances == 0)
        emit updateAllowedChanged(true);
}

void Application::messageReceived(const QByteArray& message)
{
    ApplicationMessage received;
    if (const auto parsed = received.parse(message); !parsed) {
        qWarning() << "Received invalid message:" << parsed.error();
        return;
    }
    const QString& command = received.command;
    const QString url = received.args.value(QStringLiteral("url"));
    if (m_status != Initialized) {
        // A browser sign-in answers through the program's own scheme while a copy may still be starting.
        const bool signInAnswer =
            command == QLatin1String("import") && !url.isEmpty() && normalizeImportUrl(url).scheme() == BuildConfig.launcherBinaryName;
        if (!signInAnswer) {
            qDebug() << "Received message" << message << "while still initializing. It will be ignored.";
            return;
        }
    }
    qDebug() << "Received command" << command;

    if (command == QLatin1String("activate")) {
        showMainWindow(false);
    } else if (command == QLatin1String("import")) {
        if (url.isEmpty()) {
            qWarning() << "Received" << command << "message without a zip path/URL.";
            return;
        }
        if (!m_mainWindow)
            showMainWindow(false);
        m_mainWindow->processURLs({normalizeImportUrl(url)});
    } else if (command == QLatin1String("launch")) {
        launchFromMessage(received.args);
    } else {
        qWarning() << "Received invalid message" << message;
    }
}

void Application::launchFromMessage(const QHash<QString, QString>& args)
{
    const QString id = args.value(QStringLiteral("id"));
    const QString server = args.value(QStringLiteral("server"));
    const QString world = args.value(QStringLiteral("world"));
    const QString profile = args.value(QStringLiteral("profile"));
    if (id.isEmpty()) {
        qWarning() << "Launch command called without an instance ID...";
        return;
    }
    auto* instance = qobject_cast<MinecraftInstance*>(m_instances->getInstanceById(id));
    if (!instance) {
        qWarning() << "Launch command requires an valid instance ID. " << id << "resolves to nothing.";
        return;
    }
    MinecraftAccountPtr account;
    if (!profile.isEmpty()) {
        account = m_accounts->getAccountByProfileName(profile);
        if (!account) {
            qWarning() << "Launch command requires the specified profile to be valid. " << profile << "does not resolve to any account.";
            return;
        }
    }
    const bool offline = args.value(QStringLiteral("offline_enabled")) == QLatin1String("true");
    launch(instance, offline ? LaunchMode::Offline : LaunchMode::Normal, targetToJoin(server, world), account,
           args.value(QStringLiteral("offline_name")));
}

bool Application::event(QEvent* event)
{
    if (event->type() == QEvent::FileOpen) {
        if (!m_mainWindow)
            showMainWindow(false);
        m_mainWindow->processURLs({static_cast<QFileOpenEvent*>(event)->url()});
    }
    return QApplication::event(event);
}

void Application::ShowGlobalSettings(QWidget* parent, QString open_page)
{
    if (!m_globalSettingsProvider)
        return;
    m_globalSettingsProvider->setDialogTitle(tr("Settings"));
    emit globalSettingsAboutToOpen();
    // The dialog's changes are written once, when it is gone.
    m_settings->suspendSave();
    {
        PageDialog dialog(m_globalSettingsProvider.get(), open_page, parent);
        connect(&dialog, &PageDialog::applied, this, &Application::globalSettingsApplied);
        dialog.exec();
    }
    m_settings->resumeSave();
}

bool Application::openJsonEditor(const QString& filename)
{
    const QString file = QDir::current().absoluteFilePath(filename);
    const QString editor = m_settings->get(QStringLiteral("JsonEditor")).toString();
    if (editor.isEmpty())
        return DesktopServices::openUrl(QUrl::fromLocalFile(file));
    return DesktopServices::run(editor, {file}, QString());
}

QIcon Application::logo()
{
    QIcon icon;
    // An icon given a file that does not exist is not null, yet draws nothing.
    for (int size : {16, 32, 48, 64, 128, 256, 512}) {
        const QString file = QStringLiteral(":/quor_icon_%1.png").arg(size);
        if (QFile::exists(file))
            icon.addFile(file, QSize(size, size));
    }
    if (icon.isNull())
        icon = QIcon(QStringLiteral(":/") + BuildConfig.launcherSvgFileName);
    return icon;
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

int Application::numberOfConcurrentTasks() const
{
    return m_settings ? m_settings->get(QStringLiteral("NumberOfConcurrentTasks")).toInt() : 10;
}

JavaInstallList* Application::javalist()
{
    if (!m_javalist)
        m_javalist = std::make_unique<JavaInstallList>(nullptr, false);
    return m_javalist.get();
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

HttpMetaCache* Application::metacache() const
{
    return m_metacache.get();
}

Meta::Index* Application::metadataIndex()
{
    if (!m_metadataIndex)
        m_metadataIndex = std::make_unique<Meta::Index>();
    return m_metadataIndex.get();
}

int Application::requestTimeout() const
{
    return m_settings ? m_settings->get(QStringLiteral("RequestTimeout")).toInt() : Net::defaultRequestTimeout;
}

int Application::numberOfConcurrentDownloads() const
{
    return m_settings ? m_settings->get(QStringLiteral("NumberOfConcurrentDownloads")).toInt() : Net::defaultConcurrentDownloads;
}

int Application::networkRetryLimit() const
{
    return m_settings ? m_settings->get(QStringLiteral("NetworkRetryLimit")).toInt() : Net::defaultNetworkRetryLimit;
}

bool Application::hasFlameAPIKey() const
{
    return m_capabilities.testFlag(SupportsFlame);
}

Net::ServiceAddresses Application::serviceAddresses() const
{
    return {BuildConfig.flameApiBaseUrl,      BuildConfig.flameCdnHost, BuildConfig.modrinthApiUrl,  BuildConfig.modrinthStagingUrl,
            BuildConfig.modrinthCdnHost,      BuildConfig.msaLoginUrl,  BuildConfig.xboxUserAuthUrl, BuildConfig.xstsAuthUrl,
            BuildConfig.minecraftServicesUrl, BuildConfig.texturesUrl};
}

QString Application::serviceAddressOverride(const QString& overrideKey) const
{
    return m_settings ? m_settings->get(overrideKey).toString() : QString();
}

bool Application::askToRetry(const Net::JobFailureReport&, QObject*, std::function<void(bool)>)
{
    // The network failure dialog comes with the general dialogs; until then a failed job simply fails.
    return false;
}

QString Application::launcherBinaryName() const
{
    return BuildConfig.launcherBinaryName;
}

QString Application::loginCallbackUrl() const
{
    return BuildConfig.loginCallbackUrl;
}

QMetaObject::Connection Application::connectOAuthReply(QObject* context, std::function<void(const QVariantMap&)> receiver)
{
    return connect(this, &Application::oauthReplyRecieved, context, std::move(receiver));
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

void Application::triggerUpdateCheck()
{
    if (!m_updater) {
        qDebug() << "Updater not available.";
        return;
    }
    qDebug() << "Checking for updates.";
    m_updater->setBetaAllowed(false);
    m_updater->checkForUpdates();
}

void Application::updateIsRunning(bool running)
{
    m_updateRunning = running;
}

bool Application::updatesAreAllowed() const
{
    return m_runningInstances == 0;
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
