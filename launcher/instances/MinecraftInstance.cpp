/*
 * Ties one game instance's folders, settings, component list and content models to what a launch
 * needs. The launch profile, taken from the component list, feeds the class path, Java arguments,
 * game arguments and launch script; without a profile these shrink to little or nothing, and the
 * script is refused. Paths start from the instance root or the game root, which is looked up on
 * disk at each call. loadSpecificSettings registers the keys the other methods read, so it must
 * run before them. Content models are built on first request and owned here; the data pack model
 * is dropped when its settings change.
 */
#include "instances/MinecraftInstance.h"

#include "accounts/AccountList.h"
#include "buildconfig/BuildConfig.h"

#include "components/AssetUpdateTask.h"
#include "components/AssetsUtils.h"
#include "components/Component.h"
#include "components/FoldersTask.h"
#include "components/LegacyFMLLibrariesTask.h"
#include "components/LibrariesTask.h"
#include "components/PackProfile.h"
#include "filesystem/Paths.h"
#include "instances/InstanceEnvironment.h"
#include "resources/DataPackFolderModel.h"
#include "resources/Mod.h"
#include "resources/ModFolderModel.h"
#include "resources/ResourcePackFolderModel.h"
#include "resources/ShaderPackFolderModel.h"
#include "resources/TexturePackFolderModel.h"
#include "settings/Setting.h"
#include "settings/SettingsObject.h"
#include "utils/CleanEnviroment.h"
#include "utils/Json.h"
#include "utils/SysInfo.h"
#include "utils/TimeUtils.h"
#include "versionfiles/LaunchProfile.h"
#include "worlds/WorldList.h"

#include <QApplication>
#include <QLocale>
#include <QMainWindow>
#include <QRegularExpression>
#include <QScreen>
#include <QSysInfo>
#include <QWindow>

#include <QActionGroup>
#include <QDebug>
#include <QFileInfo>
#include <QKeySequence>
#include <QLocale>
#include <QMenu>

MinecraftInstance::MinecraftInstance(SettingsObject* globalSettings, std::unique_ptr<SettingsObject> settings, const QString& rootDir)
    : BaseInstance(globalSettings, std::move(settings), rootDir), m_components(std::make_unique<PackProfile>(this))
{
    // While the game runs, the component list learns of it here and can hold back edits that would
    // change a running instance.
    connect(this, &BaseInstance::runningStatusChanged, m_components.get(), &PackProfile::disableInteraction);
}

Meta::Index* MinecraftInstance::metadataIndex() const
{
    InstanceEnvironment* environment = InstanceEnvironment::current();
    return environment ? environment->metadataIndex() : nullptr;
}

MinecraftInstance::~MinecraftInstance()
{
    // The content models go before the component list they read.
    m_worldList.reset();
    m_dataPackList.reset();
    m_texturePackList.reset();
    m_shaderPackList.reset();
    m_resourcePackList.reset();
    m_nilModList.reset();
    m_coreModList.reset();
    m_loaderModList.reset();
}

void MinecraftInstance::loadSpecificSettings()
{
    // A second call does nothing, so the settings are registered and the signals connected only
    // once.
    if (m_specificSettingsLoaded)
        return;
    SettingsObject* s = ownSettings();
    // Registered first, because the switches are looked up by name below to gate the Java
    // settings.
    for (const char* key : {"OverrideJavaLocation", "OverrideJavaArgs", "AutomaticJava", "UseLatestMinecraftVersion"})
        s->registerSetting(QString::fromLatin1(key), false);
    s->registerSetting(QStringLiteral("UseLatestMinecraftVersionType"), QStringLiteral("release"));

    // Without global settings there is nothing to override, so the gated keys are left out and
    // only the plain ones further down are registered.
    if (globalSettings()) {
        const auto javaGate = s->getSetting(QStringLiteral("OverrideJavaLocation"));
        registerOverride(QStringLiteral("JavaPath"), javaGate);
        registerOverride(QStringLiteral("JvmArgs"), s->getSetting(QStringLiteral("OverrideJavaArgs")));
        registerOverride(QStringLiteral("IgnoreJavaCompatibility"), javaGate);
        // These describe the Java found at JavaPath, so they hang on the same switch as the path:
        // the description and the path come from the same side.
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
        // One switch governs its whole group. With "OverrideWindow", for example, the maximized
        // flag, the width and the height change sides together and cannot be mixed between
        // instance and global values.
        for (const auto& [gateKey, keys] : groups) {
            const auto gate = s->registerSetting(QString::fromLatin1(gateKey), false);
            for (const char* key : keys)
                registerOverride(QString::fromLatin1(key), gate);
        }

        // Compared before setting, so that an instance that already holds the value is not written
        // again.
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
    // These two settings decide whether there is a data pack folder and where it lies. The model
    // keeps the folder it was built with, so a change drops it, and the next dataPackList() builds
    // one for the new folder or returns null.
    for (const char* key : {"GlobalDataPacksEnabled", "GlobalDataPacksPath"})
        connect(s->getSetting(QString::fromLatin1(key)).get(), &Setting::SettingChanged, this, [this] { dropDataPackList(); });

    qDebug() << "Instance-type specific settings were loaded!";
    m_specificSettingsLoaded = true;
    // Runs last, as it reads Java settings that are registered above.
    updateRuntimeContext();
}

void MinecraftInstance::updateRuntimeContext()
{
    m_runtimeContext.javaArchitecture = ownSettings()->get(QStringLiteral("JavaArchitecture")).toString();
    m_runtimeContext.javaRealArchitecture = ownSettings()->get(QStringLiteral("JavaRealArchitecture")).toString();
    // Which libraries apply can depend on the architecture, so a profile worked out for the old
    // values must not be used again.
    if (m_components)
        m_components->invalidateLaunchProfile();
}

QList<shared_qobject_ptr<Task>> MinecraftInstance::createUpdateTask()
{
    // The order matters, since InstanceTask::downloadFiles runs them one after another: folders
    // first, then the files that go into them. Each call makes new tasks.
    return {makeShared<FoldersTask>(this), makeShared<LibrariesTask>(this), makeShared<LegacyFMLLibrariesTask>(this),
            makeShared<AssetUpdateTask>(this)};
}

QString MinecraftInstance::gameRoot() const
{
    const QString visible = FS::PathCombine(instanceRoot(), QStringLiteral("minecraft"));
    const QString hidden = FS::PathCombine(instanceRoot(), QStringLiteral(".minecraft"));
    // ".minecraft" is used only when it exists and "minecraft" does not. With both present, or
    // neither, the answer is "minecraft", so a new instance gets the visible name. The disk is
    // checked on each call, and creating or renaming one of the folders can move the paths built
    // on this one.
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
    // An empty setting means "datapacks" in the game folder. QDir::filePath leaves an absolute
    // path as it is, so "packs" lands below the game folder while "/srv/packs" is used unchanged.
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
    // Jar mods lie beside the game folder, in the instance root, not inside it; the same goes for
    // the natives and the local libraries below.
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
    // Lies below the working directory of the launcher, so instances share it, unlike
    // getLocalLibraryPath(), which belongs to one instance.
    return QDir(QDir::current().absoluteFilePath(QStringLiteral("libraries")));
}

PackProfile* MinecraftInstance::getPackProfile() const
{
    return m_components.get();
}

QSet<QString> MinecraftInstance::traits() const
{
    const auto profile = m_components ? m_components->getProfile() : nullptr;
    // A missing profile is reported as a trait of its own, so callers can test for it without
    // looking at the profile.
    if (!profile)
        return {QStringLiteral("version-incomplete")};
    return profile->getTraits();
}

bool MinecraftInstance::shouldApplyOnlineFixes()
{
    // Both are needed: the trait says that the game version uses the old services, the setting
    // that the user wants the fixes.
    return traits().contains(QStringLiteral("legacyServices")) && settings()->get(QStringLiteral("OnlineFixes")).toBool();
}

QString MinecraftInstance::getLauncher() const
{
    return isLegacy() ? QStringLiteral("legacy") : QStringLiteral("standard");
}

void MinecraftInstance::saveNow()
{
    // InstanceTask::downloadFinished relies on this to get the component list on disk before the
    // staging folder is moved.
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

namespace {

// An empty name gives a malformed "=value" entry, and one holding "=" sets another variable than shown.
bool isUsableEnvironmentName(const QString& name)
{
    // A null character is refused as well, because the system passes environment entries as
    // null-terminated strings and would cut the name there.
    return !name.isEmpty() && !name.contains(QLatin1Char('=')) && !name.contains(QChar(u'\0'));
}

}  // namespace

namespace {

// "${name}" tokens, the shortest name each time.
const QRegularExpression& tokenPattern()
{
    // With the inverted option ".+" stops at the first closing brace: "${a}:${b}" gives the names
    // "a" and "b". A greedy match would take "a}:${b" as one name. The pattern is static, so it is
    // compiled once.
    static const QRegularExpression pattern(QStringLiteral("\\$\\{(.+)\\}"), QRegularExpression::InvertedGreedinessOption);
    return pattern;
}

// Unknown tokens are dropped; values are not searched again.
QString replaceTokensIn(const QString& text, const QMap<QString, QString>& map)
{
    // With x set to "1" and y unknown, "a${x}b${y}" goes like this: the first match spans 1 to 5
    // and adds "a" and "1", the second spans 6 to 10 and adds "b" and nothing, and the empty rest
    // follows. The result is "a1b".
    QString result;
    qsizetype from = 0;
    auto matches = tokenPattern().globalMatch(text);
    while (matches.hasNext()) {
        const auto match = matches.next();
        result += text.mid(from, match.capturedStart() - from);
        result += map.value(match.captured(1));
        from = match.capturedEnd();
    }
    result += text.mid(from);
    return result;
}

bool useMetadata(SettingsObject* global)
{
    // Metadata counts as enabled when there are no global settings to say otherwise.
    return !(global && global->get(QStringLiteral("ModMetadataDisabled")).toBool());
}

template <typename Model, typename... Extra>
Model* ensureModel(std::unique_ptr<Model>& member, const QString& folder, MinecraftInstance* instance, bool createFolder, Extra... extra)
{
    // The folder and the flags count only for the first call. Later calls return the same model
    // even if the folder has changed since, which is why a changed data pack path must drop its
    // model. The member keeps ownership; callers get a plain pointer.
    if (!member)
        member = std::make_unique<Model>(folder, instance, useMetadata(instance->globalSettings()), createFolder, extra...);
    return member.get();
}

QString absoluteNative(const QString& path)
{
    // A relative path is taken from the launcher's working directory, so that a command started in
    // another directory still finds it.
    return QDir::toNativeSeparators(QDir::current().absoluteFilePath(path));
}

}  // namespace

ModFolderModel* MinecraftInstance::loaderModList()
{
    return ensureModel(m_loaderModList, modsRoot(), this, true, QStringLiteral("mods"));
}

ModFolderModel* MinecraftInstance::coreModList()
{
    return ensureModel(m_coreModList, coreModsDir(), this, true, QStringLiteral("coremods"));
}

ModFolderModel* MinecraftInstance::nilModList()
{
    // Unlike the other folders here, this one is passed with createFolder off.
    return ensureModel(m_nilModList, nilModsDir(), this, false, QStringLiteral("nilmods"));
}

ResourcePackFolderModel* MinecraftInstance::resourcePackList()
{
    return ensureModel(m_resourcePackList, resourcePacksDir(), this, true);
}

TexturePackFolderModel* MinecraftInstance::texturePackList()
{
    return ensureModel(m_texturePackList, texturePacksDir(), this, true);
}

ShaderPackFolderModel* MinecraftInstance::shaderPackList()
{
    return ensureModel(m_shaderPackList, shaderPacksDir(), this, true);
}

DataPackFolderModel* MinecraftInstance::dataPackList()
{
    // Callers must expect null while global data packs are off.
    if (!settings()->get(QStringLiteral("GlobalDataPacksEnabled")).toBool())
        return nullptr;
    return ensureModel(m_dataPackList, dataPacksDir(), this, true);
}

WorldList* MinecraftInstance::worldList()
{
    // Built by hand instead of through ensureModel, as this constructor takes only the folder and
    // the instance.
    if (!m_worldList)
        m_worldList = std::make_unique<WorldList>(worldDir(), this);
    return m_worldList.get();
}

void MinecraftInstance::dropDataPackList()
{
    // Deferred, so that a page still built over the model is torn down before it.
    if (m_dataPackList)
        m_dataPackList.release()->deleteLater();
}

QList<ResourceFolderModel*> MinecraftInstance::resourceLists()
{
    // Builds whatever models do not exist yet. The last entry is null while global data packs are
    // off, so a caller has to test it before use.
    return {loaderModList(), coreModList(), nilModList(), resourcePackList(), texturePackList(), shaderPackList(), dataPackList()};
}

std::vector<std::unique_ptr<Mod>> MinecraftInstance::getJarMods() const
{
    std::vector<std::unique_ptr<Mod>> mods;
    const auto profile = m_components->getProfile();
    if (!profile)
        return mods;
    // The Mod objects are made anew on each call and belong to the caller. Only the first
    // applicable jar of a library counts; the native lists are filled because the call demands
    // them and are then ignored.
    for (const auto& library : profile->getJarMods()) {
        QStringList jars, natives, natives32, natives64;
        library->getApplicableFiles(runtimeContext(), jars, natives, natives32, natives64, jarModsDir());
        // A jar mod without a file for this system has nothing to merge.
        if (!jars.isEmpty())
            mods.push_back(std::make_unique<Mod>(QFileInfo(jars.first())));
    }
    return mods;
}

QStringList MinecraftInstance::javaArguments()
{
    QStringList args = extraArguments();
    args << QStringLiteral("-XX:HeapDumpPath=MojangTricksIntelDriversForPerformance_javaw.exe_minecraft.exe.heapdump");
    const int min = settings()->get(QStringLiteral("MinMemAlloc")).toInt();
    const int max = settings()->get(QStringLiteral("MaxMemAlloc")).toInt();
    // Java refuses to start when the initial heap is larger than the maximum, so the two are put
    // in order instead of trusted as entered. A minimum of 4096 with a maximum of 2048 gives
    // -Xms2048m -Xmx4096m.
    args << QStringLiteral("-Xms%1m").arg(std::min(min, max)) << QStringLiteral("-Xmx%1m").arg(std::max(min, max));
    // Modular Java shuts reflection out of java.net unless the package is opened. Java 8 does not
    // know the option and would refuse to start with it, hence the version test.
    if (getJavaVersion().isModular() && shouldApplyOnlineFixes())
        args << QStringLiteral("--add-opens") << QStringLiteral("java.base/java.net=ALL-UNNAMED");
    return args;
}

QStringList MinecraftInstance::extraArguments()
{
    QStringList args = BaseInstance::extraArguments();
    if (!m_components)
        return args;
    // Jar mods change the game jar, and FML would otherwise stop at the broken signature or at
    // classes that differ from what its patches expect.
    if (!getJarMods().empty())
        args << QStringLiteral("-Dfml.ignoreInvalidMinecraftCertificates=true") << QStringLiteral("-Dfml.ignorePatchDiscrepancies=true");
    const auto profile = m_components->getProfile();
    if (!profile)
        return args;
    const QStringList addn = profile->getAddnJvmArguments();
    // The token map is built only when there are arguments to fill, and once for all of them.
    if (!addn.isEmpty()) {
        const auto tokens = makeProfileVarMapping(profile);
        for (const QString& arg : addn)
            args << replaceTokensIn(arg, tokens);
    }
    for (const auto& agent : profile->getAgents()) {
        QStringList jars, natives, natives32, natives64;
        agent.library->getApplicableFiles(runtimeContext(), jars, natives, natives32, natives64, getLocalLibraryPath());
        if (jars.isEmpty())
            continue;
        // Java's form is "-javaagent:path=options", so an agent at /x/a.jar with the argument
        // "debug" becomes "-javaagent:/x/a.jar=debug". Without an argument the equals sign is left
        // out.
        QString option = QStringLiteral("-javaagent:") + jars.first();
        if (!agent.argument.isEmpty())
            option += QLatin1Char('=') + agent.argument;
        args << option;
    }
    struct Override {
        const char* useKey;
        const char* pathKey;
        const char* option;
        QString systemName;
    };
    const Override overrides[] = {
        {"UseNativeOpenAL", "CustomOpenALPath", "-Dorg.lwjgl.openal.libname=", BuildConfig.openalLibraryName},
        {"UseNativeGLFW", "CustomGLFWPath", "-Dorg.lwjgl.glfw.libname=", BuildConfig.glfwLibraryName},
        {"UseNativeSDL", "CustomSDLPath", "-Dorg.lwjgl.sdl.libname=", BuildConfig.sdlLibraryName},
    };
    for (const auto& entry : overrides) {
        if (!settings()->get(QString::fromLatin1(entry.useKey)).toBool())
            continue;
        QString path = settings()->get(QString::fromLatin1(entry.pathKey)).toString();
        // A path set by the user comes first, then the system's own library. When neither leads to
        // an existing file the option is left out, so that LWJGL does not get a name it cannot
        // load and keeps its usual lookup.
        if (path.isEmpty())
            path = SysInfo::systemLibraryPath(entry.systemName);
        if (!path.isEmpty() && QFileInfo(path).isFile())
            args << QString::fromLatin1(entry.option) + QFileInfo(path).absoluteFilePath();
    }
    return args;
}

namespace {

void libraryFiles(MinecraftInstance* instance, QStringList& jars, QStringList& natives)
{
    // One query gives both jars and natives; getClassPath and getNativeJars each keep one half.
    // Without a profile both lists stay empty, which callers can't tell from a profile without
    // libraries.
    const auto profile = instance->getPackProfile()->getProfile();
    if (profile)
        profile->getLibraryFiles(instance->runtimeContext(), jars, natives, instance->getLocalLibraryPath(), instance->binRoot(), true);
}

}  // namespace

QStringList MinecraftInstance::getClassPath()
{
    QStringList jars, natives;
    libraryFiles(this, jars, natives);
    return jars;
}

QStringList MinecraftInstance::getNativeJars()
{
    QStringList jars, natives;
    libraryFiles(this, jars, natives);
    return natives;
}

QString MinecraftInstance::getMainClass() const
{
    const auto profile = m_components->getProfile();
    // Empty without a profile; createLaunchScript leaves the line out when the name is empty.
    return profile ? profile->getMainClass() : QString();
}

JavaVersion MinecraftInstance::getJavaVersion()
{
    return JavaVersion(settings()->get(QStringLiteral("JavaVersion")).toString());
}

QStringList MinecraftInstance::processMinecraftArgs(const AuthSessionPtr& session, const MinecraftTarget::Ptr& target) const
{
    const auto profile = m_components->getProfile();
    if (!profile)
        return {};
    // Split before the tokens are filled in. A game directory such as "/home/me/my games"
    // therefore stays one argument, where splitting afterwards would break it in two.
    QStringList args = profile->getMinecraftArguments().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& tweaker : profile->getTweakers())
        args << QStringLiteral("--tweakClass") << tweaker;
    if (target) {
        // An address wins over a world when both are set. Newer games, known by the trait, take
        // "--quickPlayMultiplayer host:25565"; others get the separate --server and --port. A
        // world is passed only with the single-player trait, as there is no older argument to fall
        // back on here.
        if (!target->address.isEmpty()) {
            if (profile->hasTrait(QStringLiteral("feature:is_quick_play_multiplayer")))
                args << QStringLiteral("--quickPlayMultiplayer") << QStringLiteral("%1:%2").arg(target->address).arg(target->port);
            else
                args << QStringLiteral("--server") << target->address << QStringLiteral("--port") << QString::number(target->port);
        } else if (!target->world.isEmpty() && profile->hasTrait(QStringLiteral("feature:is_quick_play_singleplayer"))) {
            args << QStringLiteral("--quickPlaySingleplayer") << target->world;
        }
    }
    auto tokens = makeProfileVarMapping(profile);
    // Without a session these tokens are unknown and replaceTokensIn drops them.
    // verboseDescription passes null for this reason or not, but with the effect that its printed
    // arguments hold no token or player name from a session.
    if (session) {
        tokens.insert(QStringLiteral("auth_session"), session->session);
        tokens.insert(QStringLiteral("auth_access_token"), session->access_token);
        tokens.insert(QStringLiteral("auth_player_name"), session->player_name);
        tokens.insert(QStringLiteral("auth_uuid"), session->uuid);
        tokens.insert(QStringLiteral("user_properties"), session->serializeUserProperties());
        tokens.insert(QStringLiteral("user_type"), session->user_type);
    }
    for (QString& arg : args)
        arg = replaceTokensIn(arg, tokens);
    return args;
}

QMap<QString, QString> MinecraftInstance::makeProfileVarMapping(const std::shared_ptr<LaunchProfile>& profile) const
{
    // The profile must not be null; the callers here check it first.
    const auto assets = profile->getMinecraftAssets();
    // Without asset information the index named "legacy" is assumed, both for the folder and for
    // the index name given to the game.
    const QString assetsId = assets ? assets->id : QStringLiteral("legacy");
    return {
        {QStringLiteral("profile_name"), name()},
        {QStringLiteral("version_name"), profile->getMinecraftVersion()},
        {QStringLiteral("version_type"), profile->getMinecraftVersionType()},
        {QStringLiteral("game_directory"), QDir(gameRoot()).absolutePath()},
        {QStringLiteral("assets_root"), QDir(QStringLiteral("assets/")).absolutePath()},
        {QStringLiteral("game_assets"), AssetsUtils::getAssetsDir(assetsId, resourcesDir()).absolutePath()},
        {QStringLiteral("assets_index_name"), assetsId},
        {QStringLiteral("library_directory"), librariesPath().absolutePath()},
        // Java on this system separates class-path entries with a colon.
        {QStringLiteral("classpath_separator"), QStringLiteral(":")},
    };
}

QMap<QString, QString> MinecraftInstance::getVariables()
{
    // These names are what commands run for the instance can read. The Java arguments are joined
    // with spaces, so an argument that holds a space can't be told apart in INST_JAVA_ARGS.
    return {
        {QStringLiteral("INST_NAME"), name()},
        {QStringLiteral("INST_ID"), id()},
        {QStringLiteral("INST_DIR"), absoluteNative(instanceRoot())},
        {QStringLiteral("INST_MC_DIR"), absoluteNative(gameRoot())},
        {QStringLiteral("INST_JAVA"), absoluteNative(settings()->get(QStringLiteral("JavaPath")).toString())},
        {QStringLiteral("INST_JAVA_ARGS"), javaArguments().join(QLatin1Char(' '))},
        {QStringLiteral("NO_COLOR"), QStringLiteral("1")},
    };
}

QProcessEnvironment MinecraftInstance::createEnvironment()
{
    // Later inserts replace earlier ones: first the cleaned environment, then the instance's
    // variables, last the user's own. A user entry named INST_NAME therefore wins over the value
    // from getVariables().
    QProcessEnvironment env = CleanEnviroment();
    const auto variables = getVariables();
    for (auto it = variables.begin(); it != variables.end(); ++it)
        env.insert(it.key(), it.value());
    const QVariantMap user = Json::toMap(settings()->get(QStringLiteral("Env")).toString());
    for (auto it = user.begin(); it != user.end(); ++it) {
        // Unusable names are left out without a word here; rejectedEnvironmentNames() lists them
        // by the same test, so the two must go on sharing it.
        if (isUsableEnvironmentName(it.key()))
            env.insert(it.key(), it.value().toString());
    }
    return env;
}

QStringList MinecraftInstance::rejectedEnvironmentNames()
{
    QStringList rejected;
    for (const QString& name : Json::toMap(settings()->get(QStringLiteral("Env")).toString()).keys()) {
        if (!isUsableEnvironmentName(name))
            rejected.append(name);
    }
    return rejected;
}

QProcessEnvironment MinecraftInstance::createLaunchEnvironment()
{
    return createEnvironment();
}

namespace {

QString windowParams(MinecraftInstance* instance)
{
    SettingsObject* s = instance->settings();
    // With maximizing off, the result is the plain size from the settings, such as "854x480".
    if (!s->get(QStringLiteral("LaunchMaximized")).toBool())
        return QStringLiteral("%1x%2")
            .arg(s->get(QStringLiteral("MinecraftWinWidth")).toInt())
            .arg(s->get(QStringLiteral("MinecraftWinHeight")).toInt());
    // The legacy launcher gets the word itself, while the standard one gets a size in numbers
    // worked out below.
    if (instance->isLegacy())
        return QStringLiteral("maximized");
    QScreen* screen = QGuiApplication::primaryScreen();
    QSize size = screen ? screen->availableSize() : QSize();
    // The frame of the first main window found serves as the measure for the game's own frame,
    // which does not exist yet. With 1920x1040 available and margins of 8 left, 8 right, 31 top
    // and 8 bottom, the result is 1904x1001. A window without a handle has no known frame, so
    // nothing is subtracted.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!qobject_cast<QMainWindow*>(widget))
            continue;
        if (QWindow* window = widget->windowHandle()) {
            const QMargins margins = window->frameMargins();
            size -= QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
        }
        // One main window is enough; going on would subtract a frame for each of them.
        break;
    }
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

}  // namespace

std::expected<QString, QString> MinecraftInstance::createLaunchScript(const AuthSessionPtr& session, const MinecraftTarget::Ptr& target)
{
    const auto profile = m_components ? m_components->getProfile() : nullptr;
    if (!profile)
        return std::unexpected(tr("The instance has no launch profile."));
    // The pairs are collected first and written out at the end, so that the line break test stands
    // in one place and covers each value, whichever step added it.
    QList<std::pair<QString, QString>> lines;
    auto add = [&lines](const char* key, const QString& value) { lines.append({QString::fromLatin1(key), value}); };
    if (!getMainClass().isEmpty())
        add("mainClass", getMainClass());
    if (!profile->getAppletClass().isEmpty())
        add("appletClass", profile->getAppletClass());
    // The address takes precedence over the world, as in processMinecraftArgs, so the script and
    // the arguments name the same target.
    if (target && !target->address.isEmpty()) {
        add("serverAddress", target->address);
        add("serverPort", QString::number(target->port));
    } else if (target && !target->world.isEmpty()) {
        add("worldName", target->world);
    }
    // Each argument gets a "param" line of its own, in order. One with spaces stays whole because
    // the line end, not a space, closes it.
    for (const QString& param : processMinecraftArgs(session, target))
        add("param", param);
    add("windowTitle", windowTitle());
    add("windowParams", windowParams(this));
    add("launcherBrand", BuildConfig.launcherName);
    add("launcherVersion", BuildConfig.printableVersionString());
    add("instanceName", name());
    add("instanceIconKey", name());
    add("instanceIconPath", QStringLiteral("icon.png"));
    if (session) {
        add("userName", session->player_name);
        add("sessionId", session->session);
    }
    // Written as repeated lines too. The traits come from a set, so their order may differ from
    // one script to the next.
    for (const QString& trait : profile->getTraits())
        add("traits", trait);
    if (shouldApplyOnlineFixes())
        add("onlineFixes", QStringLiteral("true"));
    add("launcher", getLauncher());

    QString script;
    for (const auto& [key, value] : lines) {
        // A line break would let a name or an address add lines of its own to the script.
        if (value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r')))
            return std::unexpected(tr("The launch value \"%1\" holds a line break; the launch was refused.").arg(key));
        script += key + QLatin1Char(' ') + value + QLatin1Char('\n');
    }
    return script;
}

QMap<QString, QString> MinecraftInstance::createCensorFilterFromSession(const AuthSessionPtr& session) const
{
    QMap<QString, QString> filter;
    if (!session)
        return filter;
    // The filter's keys are texts to look for in the log. "-" is no real session id, and as a key
    // it would match each dash in the output; a blank key would be just as useless.
    if (session->session != QLatin1String("-") && !session->session.trimmed().isEmpty())
        filter.insert(session->session, tr("<SESSION ID>"));
    // The same goes for "0", which would otherwise blot out each zero in the log.
    if (session->access_token != QLatin1String("0") && !session->access_token.trimmed().isEmpty())
        filter.insert(session->access_token, tr("<ACCESS TOKEN>"));
    if (!session->uuid.trimmed().isEmpty())
        filter.insert(session->uuid, tr("<PROFILE ID>"));
    return filter;
}

namespace {

void modBlock(QStringList& out, ResourceFolderModel* model, const QString& title)
{
    // The model is used without a null test, so a list that can be null, such as the data packs,
    // must be checked before it is passed. Sorting works on a local list of pointers and leaves
    // the model's order alone.
    QList<Resource*> entries = model->allResources();
    if (entries.isEmpty())
        return;
    std::sort(entries.begin(), entries.end(),
              [](Resource* a, Resource* b) { return QString::localeAwareCompare(a->fileinfo().fileName(), b->fileinfo().fileName()) < 0; });
    out << title + QLatin1Char(':');
    for (Resource* entry : entries) {
        const QString file = entry->fileinfo().fileName();
        out << (entry->enabled() ? QStringLiteral("  [✔] ") + file : QStringLiteral("  [✘] ") + file + QStringLiteral(" (disabled)"));
    }
    // The empty entry sets the block apart from the next; a model without entries adds neither
    // title nor gap.
    out << QString();
}

}  // namespace

QStringList MinecraftInstance::verboseDescription(const AuthSessionPtr&, const MinecraftTarget::Ptr& targetToJoin)
{
    QStringList out;
    out << QStringLiteral("Components:");
    for (int i = 0; i < m_components->rowCount(); ++i) {
        const auto component = m_components->getComponent(i);
        // Rows count from 0 and the printed numbers from 1.
        out << QStringLiteral("  %1) %2 (%3) %4").arg(i + 1).arg(component->getName(), component->getID(), component->getVersion());
    }
    out << QString() << QStringLiteral("Launcher: ") + getLauncher() << QStringLiteral("Main class: ") + getMainClass() << QString();
    modBlock(out, loaderModList(), QStringLiteral("Mods"));
    modBlock(out, coreModList(), QStringLiteral("Core Mods"));
    const auto profile = m_components->getProfile();
    if (profile && !profile->getJarMods().isEmpty()) {
        out << QStringLiteral("Jar Mods:");
        for (const auto& library : profile->getJarMods()) {
            const QString display = library->displayName(runtimeContext());
            const QString file = library->filename(runtimeContext());
            // The file name is added only when it says something new: "My Mod (1.jar)", but plain
            // "1.jar" when both are the same.
            out << (display == file ? QStringLiteral("  ") + file : QStringLiteral("  %1 (%2)").arg(display, file));
        }
        out << QString();
    }
    const auto traitSet = traits();
    if (!traitSet.isEmpty()) {
        out << QStringLiteral("Traits:");
        for (const QString& trait : traitSet)
            out << QStringLiteral("  ") + trait;
        out << QString();
    }
    bool anySystem = false;
    for (const auto& [key, line] : {std::pair{"UseNativeOpenAL", "Using system OpenAL."}, std::pair{"UseNativeGLFW", "Using system GLFW."},
                                    std::pair{"UseNativeSDL", "Using system SDL."}}) {
        if (settings()->get(QString::fromLatin1(key)).toBool()) {
            out << QString::fromLatin1(line);
            anySystem = true;
        }
    }
    // One gap after the group, and none when no system library is in use.
    if (anySystem)
        out << QString();
    QStringList jars, natives;
    libraryFiles(this, jars, natives);
    out << QStringLiteral("Libraries:");
    for (const QString& jar : jars)
        out << QStringLiteral("  ") + jar;
    out << QString() << QStringLiteral("Native libraries:");
    for (const QString& native : natives)
        out << QStringLiteral("  ") + native;
    out << QString() << QStringLiteral("Natives path:") << QStringLiteral("  ") + getNativePath() << QString();
    // The target is passed but the session is not, so the arguments show the server or world to
    // join while the account's tokens come out empty.
    out << QStringLiteral("Minecraft arguments:")
        << QStringLiteral("  ") + processMinecraftArgs(nullptr, targetToJoin).join(QLatin1Char(' ')) << QString();
    if (settings()->get(QStringLiteral("LaunchMaximized")).toBool())
        out << QStringLiteral("Window size: max (if available)");
    else
        out << QStringLiteral("Window size: %1 x %2")
                   .arg(settings()->get(QStringLiteral("MinecraftWinWidth")).toInt())
                   .arg(settings()->get(QStringLiteral("MinecraftWinHeight")).toInt());
    out << QString();
    const QVariantMap env = Json::toMap(settings()->get(QStringLiteral("Env")).toString());
    if (!env.isEmpty()) {
        out << QStringLiteral("Custom environment variables:");
        for (auto it = env.begin(); it != env.end(); ++it)
            out << QStringLiteral("  %1=%2").arg(it.key(), it.value().toString());
        out << QString();
    }
    return out;
}

QStringList MinecraftInstance::getLogFileSearchPaths()
{
    // The specific folders stand before the game folder that contains them.
    return {FS::PathCombine(gameRoot(), QStringLiteral("crash-reports")), FS::PathCombine(gameRoot(), QStringLiteral("logs")), gameRoot()};
}

QString MinecraftInstance::getStatusbarDescription()
{
    const QString gameUid = QStringLiteral("net.minecraft");
    // The version the list holds, whether or not its file was ever loaded (an instance made offline has none).
    const auto gameVersion = [this, &gameUid] {
        const auto game = m_components->getComponent(gameUid);
        if (!game)
            return QString();
        // The requested version stands in until the component's file has been loaded and gives the
        // real one. A missing game component gives an empty text.
        return game->getVersion().isEmpty() ? game->getRequestedVersion() : game->getVersion();
    };
    QString version = gameVersion();
    // Reloading is the costly way and is tried only when the list gave no version, and only
    // offline, so that a status text never waits for the network. If that fails too, the text is
    // shown without a version.
    if (version.isEmpty()) {
        if (const auto reloaded = m_components->reload(Net::Mode::Offline); !reloaded)
            qWarning() << "Failed to reload components:" << reloaded.error();
        version = gameVersion();
    }
    QString description = tr("Minecraft %1").arg(version);
    if (settings()->get(QStringLiteral("ShowGameTime")).toBool()) {
        const bool withoutDays = globalSettings() && globalSettings()->get(QStringLiteral("ShowGameTimeWithoutDays")).toBool();
        // Both values are needed for this sentence: an instance that was started but has no
        // recorded time, or the reverse, shows neither. The last launch is in milliseconds since
        // 1970.
        if (lastTimePlayed() > 0 && lastLaunch() > 0) {
            const QString when = QLocale().toString(QDateTime::fromMSecsSinceEpoch(lastLaunch()), QLocale::ShortFormat);
            description += tr(", last played on %1 for %2").arg(when, Time::prettifyDuration(lastTimePlayed(), withoutDays));
        }
        if (totalTimePlayed() > 0)
            description += tr(", total played for %1").arg(Time::prettifyDuration(totalTimePlayed(), withoutDays));
    }
    // A launch that failed before the game ran is worded differently from a crash of the game
    // itself.
    if (hasCrashed())
        description += failedBeforeGame() ? tr(", the launch failed.") : tr(", has crashed.");
    return description;
}

namespace {

// The profiler choice of the launch menu: "No Profiler" and each profiler, the instance's own checked.
void addProfilerEntries(MinecraftInstance* instance, QMenu* menu, const QList<InstanceEnvironment::ProfilerChoice>& profilers)
{
    menu->addSection(MinecraftInstance::tr("Profilers"));
    // The menu owns the group, so it goes when the menu does.
    auto* group = new QActionGroup(menu);
    group->setExclusive(true);
    // triggered comes from a choice by the user, not from setChecked, so filling the menu below
    // neither writes the setting nor emits the change. The instance is the context object, which
    // ends the connection when the instance goes.
    QObject::connect(group, &QActionGroup::triggered, instance, [instance](QAction* action) {
        instance->settings()->set(QStringLiteral("Profiler"), action->data());
        emit instance->profilerChanged();
    });
    QAction* none = menu->addAction(MinecraftInstance::tr("&No Profiler"));
    // The empty text is what the setting then holds for no profiler.
    none->setData(QString());
    none->setCheckable(true);
    // Checked at first. The group is exclusive, so checking the stored profiler later moves the
    // mark there; an id that matches no entry leaves it here.
    none->setChecked(true);
    group->addAction(none);
    const QString chosen = instance->settings()->get(QStringLiteral("Profiler")).toString();
    for (const InstanceEnvironment::ProfilerChoice& profiler : profilers) {
        QAction* entry = menu->addAction(profiler.name);
        entry->setData(profiler.id);
        entry->setCheckable(true);
        // A profiler that can't be used stays visible but can't be picked. If it is the stored
        // choice it is still shown as checked.
        entry->setEnabled(profiler.usable);
        group->addAction(entry);
        if (profiler.id == chosen)
            entry->setChecked(true);
    }
}

}  // namespace

void MinecraftInstance::populateLaunchMenu(QMenu* menu)
{
    // The environment is looked up when an entry is clicked, not when the menu is built, and a
    // click without one does nothing. The actions capture this lambda by value, since it would
    // otherwise be gone when they run.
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
    // With fewer than two accounts there is nothing to choose, so the submenu is left out.
    if (accounts && accounts->count() >= 2) {
        QMenu* launchAs = menu->addMenu(tr("Launch &As"));
        for (int row = 0; row < accounts->count(); ++row) {
            const MinecraftAccountPtr account = accounts->at(row);
            const QPixmap face = account->getFace(64, 64);
            const QIcon icon = face.isNull() ? QIcon::fromTheme(QStringLiteral("noaccount")) : QIcon(face);
            // The account is captured by value, not by its row, so the entry keeps its account
            // even if the list changes while the menu is open.
            launchAs->addAction(icon, account->displayName(), this, [launch, account] { launch(false, account); });
        }
    }
    // Without an environment the section still appears, with "No Profiler" as its one entry.
    addProfilerEntries(this, menu, environment ? environment->profilers() : QList<InstanceEnvironment::ProfilerChoice>());
}
