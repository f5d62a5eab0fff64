#include "instances/MinecraftInstance.h"

#include "accounts/AccountList.h"

#include "components/AssetUpdateTask.h"
#include "components/FoldersTask.h"
#include "components/LegacyFMLLibrariesTask.h"
#include "components/LibrariesTask.h"
#include "components/PackProfile.h"
#include "filesystem/Paths.h"
#include "instances/InstanceEnvironment.h"
#include "settings/Setting.h"
#include "settings/SettingsObject.h"
#include "utils/TimeUtils.h"
#include "versionfiles/LaunchProfile.h"

#include <QDebug>
#include <QFileInfo>
#include <QKeySequence>
#include <QLocale>
#include <QMenu>

MinecraftInstance::MinecraftInstance(SettingsObject* globalSettings, std::unique_ptr<SettingsObject> settings, const QString& rootDir)
    : BaseInstance(globalSettings, std::move(settings), rootDir), m_components(std::make_unique<PackProfile>(this))
{
    connect(this, &BaseInstance::runningStatusChanged, m_components.get(), &PackProfile::disableInteraction);
}

Meta::Index* MinecraftInstance::metadataIndex() const
{
    InstanceEnvironment* environment = InstanceEnvironment::current();
    return environment ? environment->metadataIndex() : nullptr;
}

MinecraftInstance::~MinecraftInstance() = default;

void MinecraftInstance::loadSpecificSettings()
{
    if (m_specificSettingsLoaded)
        return;
    SettingsObject* s = ownSettings();
    for (const char* key : {"OverrideJavaLocation", "OverrideJavaArgs", "AutomaticJava", "UseLatestMinecraftVersion"})
        s->registerSetting(QString::fromLatin1(key), false);
    s->registerSetting(QStringLiteral("UseLatestMinecraftVersionType"), QStringLiteral("release"));

    if (globalSettings()) {
        const auto javaGate = s->getSetting(QStringLiteral("OverrideJavaLocation"));
        registerOverride(QStringLiteral("JavaPath"), javaGate);
        registerOverride(QStringLiteral("JvmArgs"), s->getSetting(QStringLiteral("OverrideJavaArgs")));
        registerOverride(QStringLiteral("IgnoreJavaCompatibility"), javaGate);
        for (const char* key : {"JavaSignature", "JavaArchitecture", "JavaRealArchitecture", "JavaVersion", "JavaVendor"})
            registerPassthrough(QString::fromLatin1(key), javaGate);

        // Each switch with the global settings it lets the instance override.
        const QList<std::pair<const char*, QList<const char*>>> groups{
            {"OverrideWindow", {"LaunchMaximized", "MinecraftWinWidth", "MinecraftWinHeight"}},
            {"OverrideMemory", {"MinMemAlloc", "MaxMemAlloc", "LowMemWarning"}},
            {"OverrideNativeWorkarounds",
             {"UseNativeOpenAL", "CustomOpenALPath", "UseNativeGLFW", "CustomGLFWPath", "UseNativeSDL", "CustomSDLPath"}},
            {"OverridePerformance", {"EnableFeralGamemode", "EnableMangoHud", "UseDiscreteGpu", "UseZink"}},
            {"OverrideMiscellaneous", {"CloseAfterLaunch", "QuitAfterGameStop"}},
            {"OverrideLegacySettings", {"OnlineFixes"}},
            {"OverrideEnv", {"Env"}},
        };
        for (const auto& [gateKey, keys] : groups) {
            const auto gate = s->registerSetting(QString::fromLatin1(gateKey), false);
            for (const char* key : keys)
                registerOverride(QString::fromLatin1(key), gate);
        }

        if (s->get(QStringLiteral("InstanceType")).toString() != QLatin1String("OneSix"))
            s->set(QStringLiteral("InstanceType"), QStringLiteral("OneSix"));
    }

    const QList<std::pair<const char*, QVariant>> plain{
        {"JoinServerOnLaunch", false},
        {"JoinServerOnLaunchAddress", QString()},
        {"JoinWorldOnLaunch", QString()},
        {"UseAccountForInstance", false},
        {"InstanceAccountId", QString()},
        {"ExportName", QString()},
        {"ExportVersion", QStringLiteral("1.0.0")},
        {"ExportSummary", QString()},
        {"ExportAuthor", QString()},
        {"ExportOptionalFiles", true},
        {"ExportRecommendedRAM", QVariant()},
        {"GlobalDataPacksEnabled", false},
        {"GlobalDataPacksPath", QString()},
        {"OverrideModDownloadLoaders", false},
        {"ModDownloadLoaders", QStringLiteral("[]")},
    };
    for (const auto& [key, value] : plain)
        s->registerSetting(QString::fromLatin1(key), value);

    qDebug() << "Instance-type specific settings were loaded!";
    m_specificSettingsLoaded = true;
    updateRuntimeContext();
}

void MinecraftInstance::updateRuntimeContext()
{
    m_runtimeContext.javaArchitecture = ownSettings()->get(QStringLiteral("JavaArchitecture")).toString();
    m_runtimeContext.javaRealArchitecture = ownSettings()->get(QStringLiteral("JavaRealArchitecture")).toString();
    if (m_components)
        m_components->invalidateLaunchProfile();
}

QList<shared_qobject_ptr<Task>> MinecraftInstance::createUpdateTask()
{
    return {makeShared<FoldersTask>(this), makeShared<LibrariesTask>(this), makeShared<LegacyFMLLibrariesTask>(this),
            makeShared<AssetUpdateTask>(this)};
}

QString MinecraftInstance::gameRoot() const
{
    const QString visible = FS::PathCombine(instanceRoot(), QStringLiteral("minecraft"));
    const QString hidden = FS::PathCombine(instanceRoot(), QStringLiteral(".minecraft"));
    if (QFileInfo::exists(hidden) && !QFileInfo::exists(visible))
        return hidden;
    return visible;
}

QString MinecraftInstance::modsRoot() const
{
    return FS::PathCombine(gameRoot(), QStringLiteral("mods"));
}

QString MinecraftInstance::coreModsDir() const
{
    return FS::PathCombine(gameRoot(), QStringLiteral("coremods"));
}

QString MinecraftInstance::nilModsDir() const
{
    return FS::PathCombine(gameRoot(), QStringLiteral("nilmods"));
}

QString MinecraftInstance::resourcePacksDir() const
{
    return FS::PathCombine(gameRoot(), QStringLiteral("resourcepacks"));
}

QString MinecraftInstance::texturePacksDir() const
{
    return FS::PathCombine(gameRoot(), QStringLiteral("texturepacks"));
}

QString MinecraftInstance::shaderPacksDir() const
{
    return FS::PathCombine(gameRoot(), QStringLiteral("shaderpacks"));
}

QString MinecraftInstance::dataPacksDir()
{
    QString relative = settings()->get(QStringLiteral("GlobalDataPacksPath")).toString();
    if (relative.isEmpty())
        relative = QStringLiteral("datapacks");
    return QDir(gameRoot()).filePath(relative);
}

QString MinecraftInstance::worldDir() const
{
    return FS::PathCombine(gameRoot(), QStringLiteral("saves"));
}

QString MinecraftInstance::resourcesDir() const
{
    return FS::PathCombine(gameRoot(), QStringLiteral("resources"));
}

QString MinecraftInstance::instanceConfigFolder() const
{
    return FS::PathCombine(gameRoot(), QStringLiteral("config"));
}

QString MinecraftInstance::libDir() const
{
    return FS::PathCombine(gameRoot(), QStringLiteral("lib"));
}

QString MinecraftInstance::binRoot() const
{
    return FS::PathCombine(gameRoot(), QStringLiteral("bin"));
}

QString MinecraftInstance::jarModsDir() const
{
    return QDir(instanceRoot()).absoluteFilePath(QStringLiteral("jarmods"));
}

QDir MinecraftInstance::jarmodsPath() const
{
    return QDir(jarModsDir());
}

QString MinecraftInstance::getNativePath() const
{
    return QDir(instanceRoot()).absoluteFilePath(QStringLiteral("natives/"));
}

QString MinecraftInstance::getLocalLibraryPath() const
{
    return QDir(instanceRoot()).absoluteFilePath(QStringLiteral("libraries/"));
}

QDir MinecraftInstance::librariesPath() const
{
    return QDir(QDir::current().absoluteFilePath(QStringLiteral("libraries")));
}

PackProfile* MinecraftInstance::getPackProfile() const
{
    return m_components.get();
}

QSet<QString> MinecraftInstance::traits() const
{
    const auto profile = m_components ? m_components->getProfile() : nullptr;
    if (!profile)
        return {QStringLiteral("version-incomplete")};
    return profile->getTraits();
}

bool MinecraftInstance::shouldApplyOnlineFixes()
{
    return traits().contains(QStringLiteral("legacyServices")) && settings()->get(QStringLiteral("OnlineFixes")).toBool();
}

QString MinecraftInstance::getLauncher() const
{
    return isLegacy() ? QStringLiteral("legacy") : QStringLiteral("standard");
}

void MinecraftInstance::saveNow()
{
    m_components->saveNow();
}

bool MinecraftInstance::canEdit() const
{
    return true;
}

bool MinecraftInstance::canExport() const
{
    return true;
}

QString MinecraftInstance::getStatusbarDescription()
{
    const QString gameUid = QStringLiteral("net.minecraft");
    QString version = m_components->getComponentVersion(gameUid);
    if (version.isEmpty()) {
        if (const auto reloaded = m_components->reload(Net::Mode::Offline); !reloaded)
            qWarning() << "Failed to reload components:" << reloaded.error();
        version = m_components->getComponentVersion(gameUid);
    }
    QString description = tr("Minecraft %1").arg(version);
    if (settings()->get(QStringLiteral("ShowGameTime")).toBool()) {
        const bool withoutDays = globalSettings() && globalSettings()->get(QStringLiteral("ShowGameTimeWithoutDays")).toBool();
        if (lastTimePlayed() > 0 && lastLaunch() > 0) {
            const QString when = QLocale().toString(QDateTime::fromMSecsSinceEpoch(lastLaunch()), QLocale::ShortFormat);
            description += tr(", last played on %1 for %2").arg(when, Time::prettifyDuration(lastTimePlayed(), withoutDays));
        }
        if (totalTimePlayed() > 0)
            description += tr(", total played for %1").arg(Time::prettifyDuration(totalTimePlayed(), withoutDays));
    }
    if (hasCrashed())
        description += tr(", has crashed.");
    return description;
}

void MinecraftInstance::populateLaunchMenu(QMenu* menu)
{
    const auto launch = [this](bool offline, const MinecraftAccountPtr& account) {
        if (InstanceEnvironment* environment = InstanceEnvironment::current())
            environment->launch(this, offline, account);
    };
    QAction* normal = menu->addAction(tr("&Launch"), this, [launch] { launch(false, nullptr); });
    normal->setShortcut(QKeySequence::Open);
    QAction* offline = menu->addAction(tr("Launch &Offline"), this, [launch] { launch(true, nullptr); });
    offline->setShortcut(QKeySequence(tr("Ctrl+Shift+O"), QKeySequence::NativeText));

    InstanceEnvironment* environment = InstanceEnvironment::current();
    AccountList* accounts = environment ? environment->accounts() : nullptr;
    if (!accounts || accounts->count() < 2)
        return;
    QMenu* launchAs = menu->addMenu(tr("Launch &As"));
    for (int row = 0; row < accounts->count(); ++row) {
        const MinecraftAccountPtr account = accounts->at(row);
        const QPixmap face = account->getFace(64, 64);
        const QIcon icon = face.isNull() ? QIcon::fromTheme(QStringLiteral("noaccount")) : QIcon(face);
        launchAs->addAction(icon, account->displayName(), this, [launch, account] { launch(false, account); });
    }
}
