/*
 * Registers the program's global settings with their defaults on one settings object and repairs
 * some stored values on the way. Registration comes before any read of the same key, and several
 * steps depend on this: the console limits are applied to the launcher's log, the Java defaults
 * follow the stored Java path, and the paste and address settings are checked right after they are
 * registered. The order of the calls in registerAll is therefore part of its behaviour, not just a
 * grouping by topic.
 */
#include "app/GlobalSettings.h"

#include "launch/ConsoleSettings.h"
#include "launch/LogModel.h"
#include "services/PasteUpload.h"
#include "settings/SettingsObject.h"
#include "utils/SysInfo.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFont>
#include <QFontInfo>
#include <QStandardPaths>
#include <QUrl>

namespace GlobalSettings {

namespace {

// The family asked for may not be installed, so the result is what the platform really picked,
// read back through QFontInfo. The style hint and the fixed pitch steer a substitution towards
// another monospace font, which keeps console columns aligned.
QString defaultConsoleFont()
{
    QFont font(QStringLiteral("Courier"));
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    const QString family = QFontInfo(font).family();
    qDebug().nospace().noquote() << "Detected default console font: " << family
                                 << ", substitutions: " << QFont::substitutions().join(QLatin1Char(','));
    return family;
}

// Registers the console settings and then brings the launcher's own log in line with them. The log
// may be null, in which case the settings are registered all the same.
void registerConsoleSettings(SettingsObject* s, LogModel* launcherLog)
{
    // Asking the platform for a fixed-pitch family takes milliseconds: only a console shown needs it.
    s->registerComputedSetting(QStringLiteral("ConsoleFont"), [] { return QVariant(defaultConsoleFont()); });
    s->registerSetting(QStringLiteral("ConsoleFontSize"), 10);
    s->registerSetting(QStringLiteral("ConsoleMaxLines"), 100000);
    s->registerSetting(QStringLiteral("ConsoleOverflowStop"), true);
    if (!launcherLog)
        return;
    // These helpers read settings registered just above, so they cannot move before them. The
    // values are taken once, here; a setting changed later does not reach the log through this
    // function.
    launcherLog->setMaxLines(getConsoleMaxLines(s));
    launcherLog->setStopOnOverflow(shouldStopOnConsoleOverflow(s));
    // The number in the message is asked back from the log after setMaxLines, so the text names
    // the limit that is in force there rather than the raw setting.
    launcherLog->setOverflowMessage(
        QCoreApplication::translate("Application", "Cannot display this log since the log length surpassed %1 lines.")
            .arg(launcherLog->getMaxLines()));
}

// Older versions kept a custom paste address in "PastebinURL"; a type outside the table is reset.
void migratePasteSettings(SettingsObject* s)
{
    // A stored address that differs from the default of type 0 becomes type 0 with that address as
    // its custom base. An address equal to that default is not moved, and the type keeps its own
    // value.
    const QString oldUrl = s->get(QStringLiteral("PastebinURL")).toString();
    if (!oldUrl.isEmpty() && oldUrl != PasteUpload::Type(0).defaultBase()) {
        s->set(QStringLiteral("PastebinType"), 0);
        s->set(QStringLiteral("PastebinCustomAPIBase"), oldUrl);
        // Resetting returns the old key to its empty default, so the move happens once. If it
        // stayed filled, each start would overwrite whatever paste type the user has chosen since.
        s->reset(QStringLiteral("PastebinURL"));
    }
    bool ok = false;
    const int type = s->get(QStringLiteral("PastebinType")).toInt(&ok);
    // Text that is no number fails the conversion and is treated like a number out of range: 0 and
    // 3 are kept, while -1, 4 or "abc" fall back to the registered default of 3. The custom base
    // is reset with the type, because it was entered for a type that no longer applies.
    if (!ok || type < 0 || type > 3) {
        s->reset(QStringLiteral("PastebinType"));
        s->reset(QStringLiteral("PastebinCustomAPIBase"));
    }
}

// A service address override that is not an http or https address would break every request to it.
void registerAddressOverride(SettingsObject* s, const QStringList& keys)
{
    // The whole list stands for one setting; its first key is the one read and reset below.
    s->registerSetting(keys, QString());
    const QString value = s->get(keys.first()).toString();
    // Empty means that no override is set, so there is nothing to check.
    if (value.isEmpty())
        return;
    // QUrl gives the scheme in lower case, so "HTTPS" passes as well. A host typed without a
    // scheme has an empty one and is reset, as is an "ftp" address.
    const QUrl url(value, QUrl::TolerantMode);
    const QString scheme = url.scheme();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        s->reset(keys.first());
}

// Each key becomes a separate setting with an empty text as its default. This differs from handing
// a list of keys to registerSetting, which makes a single setting with several names.
void registerText(SettingsObject* s, const QStringList& keys)
{
    for (const QString& key : keys)
        s->registerSetting(key, QString());
}

}  // namespace

// The settings object must not be null, while the log may be. Code that reads one of these
// settings has to run after this.
void registerAll(SettingsObject* s, LogModel* launcherLog)
{
    using L = QStringList;

    // Appearance, main window and tasks
    s->registerSetting(QStringLiteral("IconTheme"), QStringLiteral("sv_colored"));
    s->registerSetting(QStringLiteral("ApplicationTheme"), QStringLiteral("vitrel_quor"));
    s->registerSetting(QStringLiteral("BackgroundCat"), QStringLiteral("kitteh"));
    s->registerSetting(QStringLiteral("LastUsedGroupForNewInstance"), QString());
    s->registerSetting(QStringLiteral("MenuBarInsteadOfToolBar"), false);
    s->registerSetting(QStringLiteral("NumberOfConcurrentTasks"), 10);
    s->registerSetting(QStringLiteral("NumberOfConcurrentDownloads"), 6);
    s->registerSetting(QStringLiteral("NetworkRetryLimit"), 2);
    s->registerSetting(QStringLiteral("RequestTimeout"), 15);

    registerConsoleSettings(s, launcherLog);

    // Folders
    s->registerSetting(QStringLiteral("InstanceDir"), QStringLiteral("instances"));
    // The default is the text of an empty JSON array, not an empty string, so it parses as valid
    // JSON. Other settings here use "[]" and "{}" in the same way.
    s->registerSetting(QStringLiteral("AdditionalInstanceDirs"), QStringLiteral("[]"));
    s->registerSetting(QStringLiteral("LastUsedInstDirForNewInstance"), QString());
    // Two keys for one setting, which therefore share one value and one default. The pairs further
    // down work alike.
    s->registerSetting(L{QStringLiteral("CentralModsDir"), QStringLiteral("ModsDir")}, QStringLiteral("mods"));
    s->registerSetting(QStringLiteral("IconsDir"), QStringLiteral("icons"));
    // Asked from the platform at each start, so this default differs between users and systems,
    // unlike the fixed names around it.
    s->registerSetting(QStringLiteral("DownloadsDir"), QStandardPaths::writableLocation(QStandardPaths::DownloadLocation));
    s->registerSetting(QStringLiteral("DownloadsDirWatchRecursive"), false);
    s->registerSetting(QStringLiteral("MoveModsFromDownloadsDir"), false);
    s->registerSetting(QStringLiteral("SkinsDir"), QStringLiteral("skins"));
    s->registerSetting(QStringLiteral("JavaDir"), QStringLiteral("java"));
    s->registerSetting(QStringLiteral("TemplateDir"), QStringLiteral("instance-template"));

    // Editor and language
    s->registerSetting(QStringLiteral("JsonEditor"), QString());
    s->registerSetting(QStringLiteral("Language"), QString());
    s->registerSetting(QStringLiteral("UseSystemLocale"), false);

    // Game console and window
    s->registerSetting(QStringLiteral("ShowConsole"), false);
    s->registerSetting(QStringLiteral("AutoCloseConsole"), false);
    s->registerSetting(QStringLiteral("ShowConsoleOnError"), true);
    s->registerSetting(QStringLiteral("LogPrePostOutput"), true);
    s->registerSetting(L{QStringLiteral("LaunchMaximized"), QStringLiteral("MCWindowMaximize")}, false);
    s->registerSetting(L{QStringLiteral("MinecraftWinWidth"), QStringLiteral("MCWindowWidth")}, 854);
    s->registerSetting(L{QStringLiteral("MinecraftWinHeight"), QStringLiteral("MCWindowHeight")}, 480);

    // Proxy
    s->registerSetting(QStringLiteral("ProxyType"), QStringLiteral("None"));
    s->registerSetting(L{QStringLiteral("ProxyAddr"), QStringLiteral("ProxyHostName")}, QStringLiteral("127.0.0.1"));
    s->registerSetting(QStringLiteral("ProxyPort"), 8080);
    s->registerSetting(L{QStringLiteral("ProxyUser"), QStringLiteral("ProxyUsername")}, QString());
    s->registerSetting(L{QStringLiteral("ProxyPass"), QStringLiteral("ProxyPassword")}, QString());

    // Memory and Java
    s->registerSetting(L{QStringLiteral("MinMemAlloc"), QStringLiteral("MinMemoryAlloc")}, 512);
    // The upper limit is computed at run time and can differ between machines, whereas the lower
    // one starts at a fixed 512.
    s->registerSetting(L{QStringLiteral("MaxMemAlloc"), QStringLiteral("MaxMemoryAlloc")}, SysInfo::defaultMaxJvmMem());
    s->registerSetting(QStringLiteral("LowMemWarning"), true);
    registerText(s, {QStringLiteral("JavaPath"), QStringLiteral("JavaSignature"), QStringLiteral("JavaArchitecture"),
                     QStringLiteral("JavaRealArchitecture"), QStringLiteral("JavaVersion"), QStringLiteral("JavaVendor"),
                     QStringLiteral("LastHostname")});
    s->registerSetting(QStringLiteral("PinnedJavaPaths"), QStringLiteral("{}"));
    s->registerSetting(QStringLiteral("JvmArgs"), QString());
    s->registerSetting(QStringLiteral("IgnoreJavaCompatibility"), false);
    s->registerSetting(QStringLiteral("IgnoreJavaWizard"), false);
    // JavaPath has to be registered by now, which registerText did above. An empty path makes both
    // automatic defaults below true; a path the user has set makes them false, so a chosen Java is
    // not replaced by default.
    const bool noJavaChosen = s->get(QStringLiteral("JavaPath")).toString().isEmpty();
    s->registerSetting(QStringLiteral("AutomaticJavaSwitch"), noJavaChosen);
    s->registerSetting(QStringLiteral("AutomaticJavaDownload"), noJavaChosen);
    // This default follows the current value of AutomaticJavaDownload, not noJavaChosen, and so
    // must come after it. With an empty JavaPath but downloads switched off by the user,
    // AutomaticJavaSwitch still defaults to true while this one defaults to false.
    s->registerSetting(QStringLiteral("AutomaticJavaUpdate"), s->get(QStringLiteral("AutomaticJavaDownload")).toBool());
    s->registerSetting(QStringLiteral("AutomaticJavaHashes"), QStringLiteral("{}"));
    s->registerSetting(QStringLiteral("UserAskedAboutAutomaticJavaDownload"), false);

    // Game options and play time
    s->registerSetting(QStringLiteral("OnlineFixes"), false);
    s->registerSetting(QStringLiteral("UseNativeOpenAL"), false);
    s->registerSetting(QStringLiteral("CustomOpenALPath"), QString());
    s->registerSetting(QStringLiteral("UseNativeGLFW"), false);
    s->registerSetting(QStringLiteral("CustomGLFWPath"), QString());
    s->registerSetting(QStringLiteral("UseNativeSDL"), false);
    s->registerSetting(QStringLiteral("CustomSDLPath"), QString());
    s->registerSetting(QStringLiteral("EnableFeralGamemode"), false);
    s->registerSetting(QStringLiteral("EnableMangoHud"), false);
    s->registerSetting(QStringLiteral("UseDiscreteGpu"), false);
    s->registerSetting(QStringLiteral("UseZink"), false);
    s->registerSetting(QStringLiteral("ShowGameTime"), true);
    s->registerSetting(QStringLiteral("ShowGlobalGameTime"), true);
    s->registerSetting(QStringLiteral("RecordGameTime"), true);
    s->registerSetting(QStringLiteral("ShowGameTimeWithoutDays"), false);

    // Mods, offline name and commands
    s->registerSetting(QStringLiteral("ModMetadataDisabled"), false);
    s->registerSetting(QStringLiteral("ModDependenciesDisabled"), false);
    s->registerSetting(QStringLiteral("SkipModpackUpdatePrompt"), false);
    s->registerSetting(QStringLiteral("ShowModIncompat"), false);
    s->registerSetting(QStringLiteral("DownloadGameFilesDuringInstanceCreation"), true);
    s->registerSetting(QStringLiteral("ModUpdateReleaseTypes"), QStringLiteral("[]"));
    s->registerSetting(QStringLiteral("LastOfflinePlayerName"), QString());
    s->registerSetting(QStringLiteral("WrapperCommand"), QString());
    s->registerSetting(L{QStringLiteral("PreLoadCommand"), QStringLiteral("PreLoadCmd")}, QString());
    s->registerSetting(L{QStringLiteral("PreLaunchCommand"), QStringLiteral("PreLaunchCmd")}, QString());
    s->registerSetting(L{QStringLiteral("PostExitCommand"), QStringLiteral("PostExitCmd")}, QString());

    // Background image and main window
    s->registerSetting(QStringLiteral("EnableCat"), true);
    s->registerSetting(QStringLiteral("TheCat"), false);
    s->registerSetting(QStringLiteral("CatOpacity"), 100);
    s->registerSetting(QStringLiteral("CatFit"), QStringLiteral("fit"));
    s->registerSetting(QStringLiteral("StatusBarVisible"), true);
    s->registerSetting(QStringLiteral("ToolbarsLocked"), false);
    s->registerSetting(QStringLiteral("InstSortMode"), QStringLiteral("Name"));
    s->registerSetting(QStringLiteral("InstRenamingMode"), QStringLiteral("AskEverytime"));
    s->registerSetting(QStringLiteral("EditInstanceOnDoubleClick"), false);
    s->registerSetting(QStringLiteral("SelectedInstance"), QString());

    // Window geometry and state
    registerText(s, {QStringLiteral("MainWindowState"), QStringLiteral("MainWindowGeometry"), QStringLiteral("ConsoleWindowState"),
                     QStringLiteral("ConsoleWindowGeometry"), QStringLiteral("SettingsGeometry"), QStringLiteral("PagedGeometry"),
                     QStringLiteral("NewInstanceGeometry"), QStringLiteral("UpdateDialogGeometry"), QStringLiteral("NewsGeometry"),
                     QStringLiteral("ModDownloadGeometry"), QStringLiteral("RPDownloadGeometry"), QStringLiteral("TPDownloadGeometry"),
                     QStringLiteral("ShaderDownloadGeometry"), QStringLiteral("DataPackDownloadGeometry"),
                     QStringLiteral("WorldManagementGeometry")});

    // Services
    s->registerSetting(QStringLiteral("PastebinURL"), QString());
    // The default is the highest type that migratePasteSettings accepts. Adding a type means
    // raising the limit there too, or a stored choice of it would be reset at every start.
    s->registerSetting(QStringLiteral("PastebinType"), 3);
    s->registerSetting(QStringLiteral("PastebinCustomAPIBase"), QString());
    // Needs the three paste settings above, since it reads, sets and resets them.
    migratePasteSettings(s);
    // An unusable address is dropped here, during registration, so later readers find either an
    // empty text or an http or https address.
    registerAddressOverride(s, {QStringLiteral("MetaURLOverride")});
    // The check reads and resets through ResourceURLOverride, the first of the two names.
    registerAddressOverride(s, {QStringLiteral("ResourceURLOverride"), QStringLiteral("ResourceURL")});
    registerAddressOverride(s, {QStringLiteral("LegacyFMLLibsURLOverride")});
    s->registerSetting(QStringLiteral("CloseAfterLaunch"), false);
    s->registerSetting(QStringLiteral("QuitAfterGameStop"), false);
    // Empty JSON objects as text, for the same reason as the empty arrays: the default can be
    // parsed like a stored value.
    s->registerSetting(QStringLiteral("Env"), QStringLiteral("{}"));
    s->registerSetting(QStringLiteral("WorldTools"), QStringLiteral("{}"));
    s->registerSetting(QStringLiteral("MSAClientIDOverride"), QString());
    s->registerSetting(L{QStringLiteral("FlameKeyOverride"), QStringLiteral("CFKeyOverride")}, QString());
    s->registerSetting(QStringLiteral("FallbackMRBlockedMods"), true);
    s->registerSetting(QStringLiteral("ModrinthToken"), QString());
    s->registerSetting(QStringLiteral("UserAgentOverride"), QString());
    s->registerSetting(QStringLiteral("FTBAppInstancesPath"), QString());
    s->registerSetting(QStringLiteral("TechnicClientID"), QString());
    s->registerSetting(QStringLiteral("DisclosureFilter"), QStringLiteral("[]"));
}

}  // namespace GlobalSettings
