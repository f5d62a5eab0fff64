/*
 * Runs the launcher from its first step to its exit: it enters the data directory, lets one copy
 * run, builds the settings and services, and then opens windows or launches games. The steps of
 * startUp() build on each other and must keep their order: command line, data directory, peer
 * check, log, settings, services, requested action. Afterwards m_openWindows and
 * m_runningInstances decide how long the process lives. Windows and launch controllers lower them
 * through their signals, and whichever brings both to zero calls exit().
 */
#include "app/Application.h"

#include "app/DialogQuestions.h"

#include "accounts/AccountList.h"
#include "app/ApplicationId.h"
#include "app/CommandLineOptions.h"
#include "app/DataMigration.h"
#include "app/DialogUpdaterPrompts.h"
#include "app/GlobalSettings.h"
#include "app/HandOver.h"
#include "app/LaunchRequest.h"
#include "app/LauncherInstanceEnvironment.h"
#include "app/LauncherLaunchEnvironment.h"
#include "app/LauncherLog.h"
#include "app/LauncherLogSecrets.h"
#include "app/LauncherNetEnvironment.h"
#include "app/LauncherPaths.h"
#include "app/LauncherSecrets.h"
#include "app/LocalPeer.h"
#include "app/SetupWizard.h"
#include "app/StartupInformation.h"
#include "app/UpdateMarkers.h"
#include "buildconfig/BuildConfig.h"
#include "app/platform/QuitOnSignal.h"
#include "app/platform/SecretStore.h"
#include "filesystem/DesktopServices.h"
#include "filesystem/FileIO.h"
#include "filesystem/FileOps.h"
#include "filesystem/Paths.h"
#include "filesystem/platform/FileStatus.h"
#include "instances/InstanceList.h"
#include "instances/MinecraftInstance.h"
#include "java/JavaInstallList.h"
#include "launch/GenericProfilerFactory.h"
#include "launch/JProfilerFactory.h"
#include "launch/JVisualVMFactory.h"
#include "launch/LaunchController.h"
#include "launch/LogModel.h"
#include "meta/Index.h"
#include "net/HttpMetaCache.h"
#include "services/ExternalUpdater.h"
#include "services/IconList.h"
#include "services/TranslationsModel.h"
#include "services/ZelthExternalUpdater.h"
#include "settings/INISettingsObject.h"
#include "settings/Setting.h"
#include "themes/ThemeManager.h"
#include "ui/dialogs/CustomMessageBox.h"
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
#include "utils/platform/Console.h"

#include <QAccessible>
#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QScopeGuard>

#include <cstdlib>

namespace {

// Without a display nobody could close a message box, and start-up would hang.
bool hasDisplay()
{
    // The name is that of the Qt platform plugin in use. Only these two count as having no
    // display; with any other name, questions and warnings are shown.
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

// The settings file holds secrets (proxy password, API key and token), so only its owner may read it.
// Qt keeps the permissions of an existing file when it saves it again.
void restrictToOwner(const QString& path)
{
    // A missing file is created here, so that there is something to restrict before later saves
    // put secrets into it.
    if (!FS::entryExists(path))
        FS::Platform::createPrivateFile(path);
    if (const auto restricted = FS::Platform::restrictToOwner(path); !restricted)
        qWarning().noquote()
            << QStringLiteral("The permissions of the settings file \"%1\" are left as they are: %2").arg(path, restricted.error());
}

}  // namespace

// Qt builds the per-application folders of QStandardPaths from the organisation and application
// names, so the names have to be set before such a folder is asked for. The constructor therefore
// does this first.
void Application::setIdentity()
{
    setOrganizationName(BuildConfig.launcherName);
    setApplicationName(BuildConfig.launcherName);
    setOrganizationDomain(BuildConfig.launcherDomain);
    setApplicationDisplayName(QStringLiteral("%1 %2").arg(BuildConfig.launcherDisplayName, BuildConfig.printableVersionString()));
    setApplicationVersion(BuildConfig.printableVersionString() + QLatin1Char('\n') + BuildConfig.gitCommit);
    // The base name of the desktop entry, without its ".desktop" suffix. Wayland desktops use it
    // to find the name and icon that belong to a window.
    setDesktopFileName(BuildConfig.launcherAppId);
}

namespace {

// A static inside a function is built at the first call, not while the program's global objects
// are being set up. The returned reference lets setDefaultTranslationFilesUrl() overwrite the
// value.
QString& defaultTranslationFilesUrl()
{
    static QString url = BuildConfig.translationFilesUrl;
    return url;
}

}  // namespace

// Counts for an Application constructed afterwards: the constructor copies the value into
// m_translationFilesUrl and does not look at it again.
void Application::setDefaultTranslationFilesUrl(const QString& url)
{
    defaultTranslationFilesUrl() = url;
}

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    setIdentity();
    // When to end is decided by the open windows and running games, not by Qt.
    setQuitOnLastWindowClosed(false);
    // Otherwise Qt would quit by itself when its last QEventLoopLocker is released, even while a
    // game is still counted as running.
    setQuitLockEnabled(false);
    m_newsFeedUrl = BuildConfig.newsFeedUrl;
    m_translationFilesUrl = defaultTranslationFilesUrl();
    // The environments are owned by this object and registered elsewhere by plain pointer. The
    // destructor therefore has to take each pointer back before the object behind it is gone.
    m_instanceEnvironment = std::make_unique<LauncherInstanceEnvironment>(this);
    InstanceEnvironment::setCurrent(m_instanceEnvironment.get());
    m_launchEnvironment = std::make_unique<LauncherLaunchEnvironment>(this);
    LaunchEnvironment::setCurrent(m_launchEnvironment.get());
    m_netEnvironment = std::make_unique<LauncherNetEnvironment>(this);
    Net::Environment::setCurrent(m_netEnvironment.get());
    // Nothing is asked of the store before the first secret is read.
    m_secrets = std::make_unique<LauncherSecrets>(SecretStore::system(BuildConfig.launcherAppId, BuildConfig.launcherDisplayName));
    m_logSecrets = std::make_unique<LauncherLogSecrets>(this);
    LogSecrets::install(m_logSecrets.get());
}

Application::~Application()
{
    if (m_log)
        m_log->stop();
    // A pointer is taken back only while it is still the one this object registered. If somebody
    // has set another environment since, that one stays in place.
    if (InstanceEnvironment::current() == m_instanceEnvironment.get())
        InstanceEnvironment::setCurrent(nullptr);
    if (LaunchEnvironment::current() == m_launchEnvironment.get())
        LaunchEnvironment::setCurrent(nullptr);
    if (Net::Environment::current() == m_netEnvironment.get())
        Net::Environment::setCurrent(nullptr);
    if (LogSecrets::installed() == m_logSecrets.get())
        LogSecrets::install(nullptr);
    // The windows were created without a parent, so they are deleted by hand. This happens in the
    // body of the destructor, while the services held by the members still exist; deleting a null
    // pointer does nothing.
    delete m_mainWindow;
    delete m_viewLogWindow;
}

// An early return has either set m_status, to Failed after an error or to Succeeded after a
// hand-over, or, for the update markers, has queued exit(1). Once the main action begins the
// status is Initialized.
void Application::startUp()
{
    m_quitOnSignal = new QuitOnSignal(this);
    m_quitOnSignal->setStartingUp(true);
    // The guard clears the flag on whichever return is taken, so the early ones below need no
    // clean-up of their own.
    const auto startUpEnded = qScopeGuard([this] { m_quitOnSignal->setStartingUp(false); });

    if (!parseCommandLine())
        return;

    // Kept for the start-up report in the log, since enterDataDirectory() changes the working
    // directory.
    const QString workingDirBefore = QDir::currentPath();
    m_rootPath = QCoreApplication::applicationDirPath();
    // With the environment name "ABC", the variable read here is "ABC_DATA_DIR".
    const QString environmentName = BuildConfig.launcherEnvName + QStringLiteral("_DATA_DIR");
    const auto choice = LauncherPaths::chooseDataDirectory(m_options.dir, qEnvironmentVariable(qPrintable(environmentName)), m_rootPath,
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
    m_peerInstance->setCheck([this](const QByteArray& message) { return checkMessage(message); });
    // A second copy stops here, before initLogging(), so it does not open log files in a folder
    // that the running copy is using.
    if (m_peerInstance->isClient()) {
        handOverToRunningCopy();
        return;
    }
    // The path is captured by value, so the callback can remove the lock file without reaching for
    // the LocalPeer object or this one.
    m_quitOnSignal->setLastWords([lockFile = m_peerInstance->lockFilePath()] { QFile::remove(lockFile); });

    if (!initLogging())
        return;
    m_log->loadRules(m_dataPath, m_rootPath, choice.perUser);
    qInfo() << "<> Log initialized.";
    // The options were parsed before the log existed, which is why the missing files are named in
    // it only now.
    for (const QString& path : std::as_const(m_options.missingImports))
        qWarning().noquote() << CommandLineOptions::missingImportText(path);

    // Nobody could answer the questions of the migration, the update markers and the wizard without a
    // display; they wait for a start with one.
    const bool canAsk = hasDisplay();
    // Offered before the settings and services read the data directory, so that whatever is
    // brought over is there when they load.
    if (canAsk)
        DataMigration::offerFromOlderInstallations(m_dataPath);

    StartupInformation::log(m_options, workingDirBefore, choice.reason, m_rootPath, updaterEnabled());
    if (m_options.liveCheck)
        writeLiveCheck();

    initGlobalSettings();
    initServices();

    // The instance list is saved before the log file closes, so messages from that last save can
    // still be written.
    connect(this, &QCoreApplication::aboutToQuit, this, [this] {
        if (m_instances)
            m_instances->saveNow();
        if (m_log)
            m_log->closeFile();
    });

    // Has to follow initGlobalSettings(), because the client id may come from a setting.
    // reportMissingCredentials() then reads the flags worked out here.
    updateCapabilities();
    reportMissingCredentials();

    if (canAsk && !handleUpdateMarkers())
        return;

    if (qEnvironmentVariable("XDG_CURRENT_DESKTOP") == QLatin1String("gamescope"))
        installEventFilter(new ToolTipFilter(this));

    if (!canAsk)
        qDebug() << "No display: the setup wizard is not shown";
    // Without a display the wizard is not even tried, as the left side already decides. The theme
    // is applied here when no wizard was shown; otherwise that is left to the wizard, which is
    // given the theme manager.
    if (!canAsk || !createSetupWizard())
        m_themeManager->applyCurrentlySelectedTheme(true);

    performMainStartupAction();
}

bool Application::parseCommandLine()
{
    // Before the working directory changes, so relative paths mean what the user typed.
    auto options = CommandLineOptions::parse(arguments());
    if (!options) {
        // Standard error is the only place for the text at this point, since the log is started
        // later.
        console::writeToStandardError(options.error());
        m_status = Failed;
        return false;
    }
    m_options = std::move(*options);
    return true;
}

bool Application::initLogging()
{
    m_log = std::make_unique<LauncherLog>();
    if (auto started = m_log->start(); !started) {
        // A log that did not start is dropped, so the null checks in logModel() and in the
        // destructor treat it as absent.
        m_log.reset();
        showFatalErrorMessage(
            QStringLiteral("The launcher data folder is not writable!"),
            QStringLiteral("The launcher couldn't create a log file - %1.\n\nMake sure you have write permissions to the data "
                           "folder.\n(%2)\n\nThe launcher cannot continue until you fix this problem.")
                .arg(started.error(), m_dataPath));
        return false;
    }
    return true;
}

// Creates the folder when it is missing and makes it the process's working directory. The settings
// file, "accounts.json", "metacache" and "live.check" are opened by relative names later and would
// land elsewhere without this step.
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

void Application::writeLiveCheck()
{
    QFile check(QStringLiteral("live.check"));
    if (!check.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Truncate)) {
        qWarning() << "Could not open" << check.fileName() << "for writing:" << check.errorString();
        return;
    }
    const QByteArray id = m_peerInstance->applicationId().toString().toUtf8();
    // The count is compared with the whole id, so a partial write is a failure too. The file is
    // then removed, so that nobody reads a cut-off id from it.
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
    // Settings have to be registered before the services and pages read them. The log has been
    // started by now, so logModel() passes the log's model and not its fallback of null.
    GlobalSettings::registerAll(m_settings.get(), logModel());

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
    // Installed before the first window is shown, so that the factory is in place when assistive
    // technology first asks about the instance view.
    QAccessible::installFactory(groupViewAccessibleFactory);
    // The lower floors ask the user through this.
    static DialogQuestions dialogQuestions;
    // The static object lives until the program ends. That is why the destructor, which withdraws
    // the environments, leaves this pointer alone.
    UserQuestions::setCurrent(&dialogQuestions);

    // The manager and the stored proxy come before the other services, so that the proxy is set
    // when downloadIndex() further down asks for the translation index.
    m_network = std::make_unique<QNetworkAccessManager>();
    m_netEnvironment->applyStoredProxy();
    qInfo() << "<> Network done.";

    const auto iconsDir = m_settings->getSetting(QStringLiteral("IconsDir"));
    const QStringList builtinIcons{QStringLiteral(":/icons/tarvoss/32x32/instances/"), QStringLiteral(":/icons/tarvoss/50x50/instances/"),
                                   QStringLiteral(":/icons/tarvoss/128x128/instances/"),
                                   QStringLiteral(":/icons/tarvoss/scalable/instances/")};
    m_icons = std::make_unique<IconList>(builtinIcons, iconsDir->get().toString(), m_settings.get());
    // Connected after m_icons is assigned, because the handler uses it unchecked. A folder changed
    // in the settings thus reaches the icon list without a restart.
    connect(iconsDir.get(), &Setting::SettingChanged, this,
            [this](const Setting&, const QVariant& value) { m_icons->directoryChanged(value.toString()); });
    qInfo() << "<> Instance icons initialized.";

    m_themeManager = std::make_unique<ThemeManager>(m_settings.get());

    const auto instanceDir = m_settings->getSetting(QStringLiteral("InstanceDir"));
    const auto additionalDirs = m_settings->getSetting(QStringLiteral("AdditionalInstanceDirs"));
    const QString instancePath = instanceDir->get().toString();
    qInfo() << "Instance path              :" << instancePath;
    // In a "jar:" address Java takes "!/" as the end of the archive's path, so an exclamation mark
    // in a folder name can make it look for the wrong file.
    if (FS::checkProblemticPathJava(QDir(instancePath)))
        qWarning() << "Your instance path contains '!' and this is known to cause java problems!";
    const QStringList folders = LauncherPaths::instanceFolders(instancePath, additionalDirs->get().toString());
    m_instances = std::make_unique<InstanceList>(m_settings.get(), folders, this);
    // The folders searched come from both settings together, so a change of either one leads to
    // the same slot.
    connect(instanceDir.get(), &Setting::SettingChanged, m_instances.get(), &InstanceList::on_InstFolderChanged);
    connect(additionalDirs.get(), &Setting::SettingChanged, m_instances.get(), &InstanceList::on_InstFolderChanged);
    qInfo() << "Loading Instances...";
    m_instances->loadList();
    qInfo() << "<> Instances loaded.";

    m_accounts = std::make_unique<AccountList>(this);
    qInfo() << "Loading accounts...";
    // The order matters: first the path, then the list read from it, then the queue, which can
    // only be filled once the accounts are loaded.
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

    // The keys are the values an instance's "Profiler" setting can hold; launch() finds the
    // factory by them. A new factory added before the loop also gets its settings registered.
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
    // std::exit() ends the process on the spot with code 1 and does not return to startUp(), whose
    // scope guard is therefore not run. After a successful hand-over control does return, and
    // startUp() stops there.
    if (!HandOver::send(*m_peerInstance, m_options))
        std::exit(1);
    m_status = Succeeded;
}

bool Application::handleUpdateMarkers()
{
    if (UpdateMarkers(m_dataPath).handle())
        return true;
    qDebug() << "Exiting because update lockfile is present";
    // QCoreApplication::exit() does nothing while no event loop is running, and start-up may come
    // before exec(). Queued, the call waits and ends the loop as soon as it starts.
    QMetaObject::invokeMethod(
        this, [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    return false;
}

bool Application::handleDataMigration(const QString& currentData, const QString& oldData, const QString& name, const QString& configFile)
{
    return DataMigration::offer(currentData, oldData, name, configFile);
}

Application::UpdateLockInfo Application::readLockFile(const QString& path)
{
    return UpdateMarkers::readLockFile(path);
}

bool Application::createSetupWizard()
{
    return SetupWizard::showWhenNeeded(m_settings.get(), m_themeManager.get());
}

// A launch asked for on its own opens no main window. With showMainWindow set, the function goes
// on after the launch. A failed launch also goes on if an instance window or an import was
// requested with it; otherwise it ends the process with code 1. For example, a failed launch plus
// one address to import still opens the main window and imports.
void Application::performMainStartupAction()
{
    // Set before anything is launched, because controllerFinished() may later write Succeeded or
    // Failed over it.
    m_status = Initialized;

    if (!m_options.instanceToLaunch.isEmpty()) {
        const bool launched = launchFromCommandLine();
        if (launched && !m_options.showMainWindow)
            return;
        // A start that was asked for nothing but this launch has failed.
        if (!launched && !m_options.showMainWindow && m_options.instanceToShowWindowOf.isEmpty() && m_options.urlsToImport.isEmpty()) {
            // No window and no game is counted at this point, so there is no countdown to zero
            // that would end the process. The call is queued as in handleUpdateMarkers().
            QMetaObject::invokeMethod(
                this, [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
            return;
        }
    }

    if (!m_options.instanceToShowWindowOf.isEmpty()) {
        // A null result, or an instance of another type, fails the cast, and the main window is
        // opened instead.
        if (auto* instance = qobject_cast<MinecraftInstance*>(m_instances->getInstanceById(m_options.instanceToShowWindowOf))) {
            qDebug() << "<> Showing window of instance " << m_options.instanceToShowWindowOf;
            showInstanceWindow(instance, QString());
            return;
        }
    }

    if (!m_mainWindow) {
        showMainWindow(false);
        qDebug() << "<> Main window shown.";
    }

    if (updaterEnabled())
        startUpdater();

    // Reached by a start that goes on to the main window. One that only launches a game, or only
    // shows an instance's window, has returned above and leaves this folder alone.
    FS::deletePath(FS::PathCombine(m_settings->get(QStringLiteral("InstanceDir")).toString(), QStringLiteral(".tmp")));
    qDebug() << "<> Temporary folder of the instances cleared.";

    if (!m_options.urlsToImport.isEmpty()) {
        // Only this copy, meant for the log, loses its queries. processURLs() gets the untouched
        // list, since a sign-in cannot be completed without the code.
        QList<QUrl> shown = m_options.urlsToImport;
        // A sign-in answer's query holds its authorisation code.
        for (QUrl& url : shown) {
            if (url.scheme() == BuildConfig.launcherBinaryName)
                url.setQuery(QString());
        }
        qDebug() << "<> Importing from url:" << shown;
        m_mainWindow->processURLs(m_options.urlsToImport);
    }
}

bool Application::launchFromCommandLine()
{
    const QString& id = m_options.instanceToLaunch;
    // Yields the instance and account to use, or an error text. The text is logged here, while the
    // caller decides from the false result whether the process ends.
    const auto request = LaunchRequest::resolve(*m_instances, *m_accounts, id, m_options.profileToUse);
    if (!request) {
        qCritical().noquote() << request.error();
        return false;
    }
    qDebug() << "<> Instance" << id << "launching";
    if (!m_options.serverToJoin.isEmpty())
        qDebug() << "   Launching with server" << m_options.serverToJoin;
    else if (!m_options.worldToJoin.isEmpty())
        qDebug() << "   Launching with world" << m_options.worldToJoin;
    if (request->account)
        qDebug() << "   Launching with account" << m_options.profileToUse;
    return launch(request->instance, m_options.offline ? LaunchMode::Offline : LaunchMode::Normal,
                  LaunchRequest::targetToJoin(m_options.serverToJoin, m_options.worldToJoin), request->account, m_options.offlineName);
}

// Sets Failed itself, so that the callers only have to return. The text goes to standard error in
// every case; with a display, a box shows it as well and blocks until it is closed.
void Application::showFatalErrorMessage(const QString& title, const QString& content)
{
    m_status = Failed;
    console::writeToStandardError(title + QLatin1Char('\n') + content + QLatin1Char('\n'));
    if (!hasDisplay())
        return;
    QMessageBox* box = CustomMessageBox::selectable(nullptr, title, content, QMessageBox::Critical);
    box->exec();
}

// Either count alone keeps the process alive. With every window closed and one game running the
// counts are 0 and 1, so the launcher stays to see the game end.
bool Application::shouldExitNow() const
{
    return m_openWindows == 0 && m_runningInstances == 0;
}

// Counts a window as open until it emits isClosing. The handler first runs onClosed, which drops
// the stored pointer, and then on_windowClose(), which may quit. Call this once for each new
// window: a second call would count it twice, and the launcher would not notice that its last
// window is gone.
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
        // Clears only the minimised bit, so a maximised window comes back maximised. The minimized
        // argument has no say here; it counts for a new window.
        m_mainWindow->setWindowState(m_mainWindow->windowState() & ~Qt::WindowMinimized);
        m_mainWindow->raise();
        m_mainWindow->activateWindow();
        return m_mainWindow;
    }
    m_mainWindow = new MainWindow(nullptr);
    // Both settings are read as base64 text. When one is still empty, Qt is given an empty array,
    // refuses it, and the window keeps its default layout or size.
    m_mainWindow->restoreState(QByteArray::fromBase64(m_settings->get(QStringLiteral("MainWindowState")).toByteArray()), 0);
    m_mainWindow->restoreGeometry(QByteArray::fromBase64(m_settings->get(QStringLiteral("MainWindowGeometry")).toByteArray()));
    if (minimized)
        m_mainWindow->showMinimized();
    else
        m_mainWindow->show();
    // Its warnings are modal boxes, which nobody could close without a display.
    if (hasDisplay())
        m_mainWindow->checkInstancePathForProblems();
    else
        qDebug() << "No display: the instance folder is not checked for problems";
    connect(this, &Application::updateAllowedChanged, m_mainWindow, &MainWindow::updatesAllowedChanged);
    // With the pointer cleared, the next call of showMainWindow() builds a new window instead of
    // raising one that is closing.
    trackWindow(m_mainWindow.data(), [this] { m_mainWindow = nullptr; });
    return m_mainWindow;
}

// The window is remembered by its instance, so a second call raises the open one instead of adding
// another. If a page is named, the window switches to it in both cases.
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
    // A launch already under way gets this window as the parent of its dialogs, whether the window
    // is new or was open before.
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
    // The log window counts like the others, so the launcher keeps running while it is the only
    // one open.
    trackWindow(m_viewLogWindow.data(), [this] { m_viewLogWindow = nullptr; });
    return m_viewLogWindow;
}

// If a game is still running, nothing happens here. The exit is then left to controllerFinished(),
// which chooses the code by how the launch went.
void Application::on_windowClose()
{
    m_openWindows--;
    if (shouldExitNow())
        exit(0);
}

// True means that the request was taken up, not that a game is running. A launchable instance has
// its start queued; a running one has its console shown, and one that can only be edited has its
// window shown. False means an update is running, the instance is null, its window could not save,
// or none of these cases applies.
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
        // An open window saves its pages first, so that the launch works with what the user sees.
        // If saving fails, no controller exists yet and nothing has to be undone.
        if (window && !window->saveAll())
            return false;
        auto owned = std::make_unique<LaunchController>();
        LaunchController* controller = owned.get();
        // The instance becomes the owner of the controller. The plain pointer is used for the
        // set-up below and needs the instance to keep the controller until then.
        instance->setLaunchController(std::move(owned));
        controller->setLaunchMode(mode);
        controller->setInstance(instance);
        // A name that is not among the keys gives an empty pointer, so the controller receives
        // null and has no profiler.
        controller->setProfiler(m_profilers.value(instance->settings()->get(QStringLiteral("Profiler")).toString()).get());
        controller->setTargetToJoin(std::move(target));
        controller->setAccountToUse(std::move(account));
        controller->setOfflineName(offlineName);
        if (window)
            controller->setParentWidget(window);
        else if (m_mainWindow)
            controller->setParentWidget(m_mainWindow);
        connect(controller, &LaunchController::finished, this, &Application::controllerFinished);
        // Connected and counted before the start is queued, so that a launch which fails at once
        // is still seen by controllerFinished() and taken off the count. Started first, it could
        // finish unnoticed.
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

// A running instance is stopped through its launch controller, and the answer is what abort()
// reports. The pointer must not be null, as it is used without a check.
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

// Goes from the widget with the keyboard focus to its top-level window. Without a focused widget
// nothing is closed.
void Application::closeCurrentWindow()
{
    if (QWidget* focused = focusWidget())
        focused->window()->close();
}

// Finds the controller through sender(), so it has to be reached by the controller's signal; a
// call from elsewhere finds no controller and changes no count.
void Application::controllerFinished()
{
    auto* controller = qobject_cast<LaunchController*>(sender());
    if (!controller)
        return;
    // Instance and result are read before setLaunchController(nullptr) gives the controller up.
    MinecraftInstance* instance = controller->instance();
    const bool succeeded = controller->wasSuccessful();
    if (instance) {
        QWidget* window = instance->instanceWindow();
        // The close is queued so that it comes after the count below is lowered. With one window
        // and one game, this handler brings the games to 0 and does not exit; the window then
        // closes, on_windowClose() finds 0 and 0, and the launcher quits.
        if (succeeded && window && instance->settings()->get(QStringLiteral("AutoCloseConsole")).toBool())
            QMetaObject::invokeMethod(window, &QWidget::close, Qt::QueuedConnection);
        // The controller is the sender; the instance deletes it once this handler has returned.
        instance->setLaunchController(nullptr);
    }
    subRunningInstance();
    if (m_runningInstances > 0)
        return;
    // No window is left to close, so this is the last chance to quit. The exit code is that of the
    // launch that ended last: 0 if it succeeded, 1 if not.
    if (m_openWindows == 0) {
        m_status = succeeded ? Succeeded : Failed;
        exit(succeeded ? 0 : 1);
    }
}

// Only the step from 0 to 1 is announced. With two games, the first emits false, the second emits
// nothing, and true follows when the second of them has ended.
void Application::addRunningInstance()
{
    m_runningInstances++;
    if (m_runningInstances == 1)
        emit updateAllowedChanged(false);
}

void Application::subRunningInstance()
{
    // A count below zero would no longer match the tests for zero that allow updates and let the
    // launcher quit, so it is kept at zero.
    if (m_runningInstances == 0) {
        qCritical() << "Something went really wrong and we now have less than 0 running instances... WTF";
        return;
    }
    m_runningInstances--;
    if (m_runningInstances == 0)
        emit updateAllowedChanged(true);
}

// An empty text accepts the request; any other text is the reason for the refusal and is returned
// as well as logged.
QString Application::checkMessage(const QByteArray& message) const
{
    const QString refusal = HandOver::refusalOf(*this, message);
    if (!refusal.isEmpty())
        qWarning().noquote() << "Refused a request of a later copy:" << refusal;
    return refusal;
}

void Application::messageReceived(const QByteArray& message)
{
    HandOver::carryOut(*this, message);
}

// The main window handles the addresses, so one is opened if the launcher has been running without
// it, for example for a launch alone.
void Application::importUrls(const QList<QUrl>& urls)
{
    if (!m_mainWindow)
        showMainWindow(false);
    m_mainWindow->processURLs(urls);
}

// macOS delivers files and links opened with the program as this event, not as arguments. It is
// passed on to Qt afterwards like every other event.
bool Application::event(QEvent* event)
{
    if (event->type() == QEvent::FileOpen)
        importUrls({static_cast<QFileOpenEvent*>(event)->url()});
    return QApplication::event(event);
}

void Application::ShowGlobalSettings(QWidget* parent, QString open_page)
{
    // The provider is made by initGlobalSettings(), so a request that comes earlier opens nothing.
    if (!m_globalSettingsProvider)
        return;
    // Set at each opening, so that the title is in the language chosen by then.
    m_globalSettingsProvider->setDialogTitle(tr("Settings"));
    emit globalSettingsAboutToOpen();
    // The dialog's changes are written once, when it is gone.
    m_settings->suspendSave();
    {
        PageDialog dialog(m_globalSettingsProvider.get(), open_page, parent);
        // Credentials set in the dialog count at once: the pages, actions and links that read the
        // capabilities follow the signal.
        connect(&dialog, &PageDialog::applied, this, [this] {
            // Worked out before the signal goes out, so that its receivers already read the new
            // capabilities.
            updateCapabilities();
            emit globalSettingsApplied();
        });
        dialog.exec();
    }
    m_settings->resumeSave();
}

bool Application::openJsonEditor(const QString& filename)
{
    // Made absolute here, because the editor is another process and may not share the launcher's
    // working directory. With no editor set, the desktop's default program opens the file.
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
    // Still null when none of the sizes was found among the resources; the SVG then stands in for
    // all of them.
    if (icon.isNull())
        icon = QIcon(QStringLiteral(":/") + BuildConfig.launcherSvgFileName);
    return icon;
}

QUrl Application::normalizeImportUrl(const QString& url)
{
    return CommandLineOptions::importUrl(url);
}

LogModel* Application::logModel() const
{
    return m_log ? m_log->model() : nullptr;
}

// The old LauncherSecrets object is destroyed together with what it owns, so a pointer to it taken
// before this call must not be used afterwards.
void Application::setSecretStore(std::unique_ptr<SecretStore> store)
{
    m_secrets = std::make_unique<LauncherSecrets>(std::move(store));
}

QString Application::javaPath() const
{
    return m_settings->get(QStringLiteral("JavaDir")).toString();
}

QString Application::getJarPath(const QString& jarFile) const
{
    return LauncherPaths::findJar(m_rootPath, QCoreApplication::applicationDirPath(), jarFile);
}

// Can be asked before initGlobalSettings() has run; until then the answer is 10.
int Application::numberOfConcurrentTasks() const
{
    return m_settings ? m_settings->get(QStringLiteral("NumberOfConcurrentTasks")).toInt() : 10;
}

// Built at the first request and kept for later ones. The caller gets a plain pointer and must not
// delete it, as this object stays the owner; metadataIndex() works the same way.
JavaInstallList* Application::javalist()
{
    if (!m_javalist)
        m_javalist = std::make_unique<JavaInstallList>(nullptr, false);
    return m_javalist.get();
}

// The user's override wins over the id of the build. If both are empty, the result is empty and
// updateCapabilities() leaves SupportsMSA off.
QString Application::getMSAClientID() const
{
    const QString id = m_settings->get(QStringLiteral("MSAClientIDOverride")).toString();
    return id.isEmpty() ? BuildConfig.msaClientId : id;
}

Meta::Index* Application::metadataIndex()
{
    if (!m_metadataIndex)
        m_metadataIndex = std::make_unique<Meta::Index>();
    return m_metadataIndex.get();
}

QString Application::launcherBinaryName() const
{
    return BuildConfig.launcherBinaryName;
}

QString Application::loginCallbackUrl() const
{
    return BuildConfig.loginCallbackUrl;
}

// The connection is tied to the context object: Qt drops it when that object is destroyed, so the
// receiver is not called with things that are gone.
QMetaObject::Connection Application::connectOAuthReply(QObject* context, std::function<void(const QVariantMap&)> receiver)
{
    return connect(this, &Application::oauthReplyRecieved, context, std::move(receiver));
}

// Starts from no flags each time, so that emptying an override in the settings takes the
// capability away again.
void Application::updateCapabilities()
{
    m_capabilities = {};
    if (!getMSAClientID().isEmpty())
        m_capabilities |= SupportsMSA;
    if (!getFlameAPIKey().isEmpty())
        m_capabilities |= SupportsFlame;
}

// The build must have an updater configured and its program must be a file in the root folder.
// With the binary name "abc", that file is "abc_updater".
bool Application::updaterEnabled() const
{
    return BuildConfig.updaterConfigured && QFileInfo(FS::PathCombine(m_rootPath, updaterBinaryName())).isFile();
}

QString Application::updaterBinaryName() const
{
    return QStringLiteral("%1_updater").arg(BuildConfig.launcherBinaryName);
}

// The prompts are handed to the updater by plain pointer, so they are made first and have to
// outlive it. performMainStartupAction() opens the main window before calling this, which gives
// the prompts a parent.
void Application::startUpdater()
{
    qDebug() << "Initializing updater";
    m_updaterPrompts = std::make_unique<DialogUpdaterPrompts>(m_mainWindow);
    ZelthExternalUpdater::Setup setup;
    setup.programName = updaterBinaryName();
    setup.currentVersion = BuildConfig.printableVersionString();
    m_updater = std::make_unique<ZelthExternalUpdater>(m_updaterPrompts.get(), m_rootPath, m_dataPath, std::move(setup));
    qDebug() << "<> Updater started.";
}

void Application::triggerUpdateCheck()
{
    // There is no updater when it is not enabled, or when start-up ended before startUpdater(), as
    // after a launch alone.
    if (!m_updater) {
        qDebug() << "Updater not available.";
        return;
    }
    qDebug() << "Checking for updates.";
    m_updater->setBetaAllowed(false);
    m_updater->checkForUpdates();
}

// While this is set, launch() refuses every request, so no game starts from files that are being
// replaced.
void Application::updateIsRunning(bool running)
{
    m_updateRunning = running;
}

// Null when there is no application object yet, or when it is a plain QCoreApplication and not
// this class, so callers that may run in such a program have to check.
Application* launcherApplication()
{
    return qobject_cast<Application*>(QCoreApplication::instance());
}
