/*
 * Puts an instance's properties on top of its settings container and keeps its running, crash and
 * status flags in members. The constructor registers only the settings the instance list needs;
 * commonSettings() adds the shared rest at first use, and settings() also calls
 * loadSpecificSettings(). Name, last launch, total time and the count switch are mirrored in
 * members, which the container's change and reset signals refresh. A setting therefore has to be
 * read through an accessor that has registered it, and a mirrored one is changed by writing to the
 * container, not to the member.
 */
#include "instances/BaseInstance.h"

#include "buildconfig/BuildConfig.h"
#include "instances/InstanceEnvironment.h"
#include "services/IconList.h"
#include "settings/Setting.h"
#include "settings/SettingsObject.h"
#include "utils/CleanEnviroment.h"
#include "utils/Commandline.h"
#include "utils/Json.h"
#include "utils/SysInfo.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QUuid>

namespace {

// Icon keys of older icon sets and the keys that replaced them.
const QHash<QString, QString>& legacyIconKeys()
{
    // Built at the first call and shared from then on. migrateLegacyIconKey() compares an iterator
    // from one call with cend() from another, which works only because both calls return the same
    // hash.
    static const QHash<QString, QString> keys{
        {"bee_legacy", "bee"},
        {"brick_legacy", "brick"},
        {"chicken_legacy", "chicken"},
        {"creeper_legacy", "creeper"},
        {"diamond_legacy", "diamond"},
        {"dirt_legacy", "dirt"},
        {"enderman_legacy", "enderman"},
        {"enderpearl_legacy", "enderpearl"},
        {"flame_legacy", "flame"},
        {"fox_legacy", "fox"},
        {"ftb_logo_legacy", "ftb_logo"},
        {"ftb_glow", "ftb_logo"},
        {"gear_legacy", "gear"},
        {"gold_legacy", "gold"},
        {"grass_legacy", "grass"},
        {"herobrine_legacy", "herobrine"},
        {"iron_legacy", "iron"},
        {"magitech_legacy", "magitech"},
        {"meat_legacy", "meat"},
        {"netherstar_legacy", "netherstar"},
        {"planks_legacy", "planks"},
        {"skeleton_legacy", "skeleton"},
        {"squarecreeper_legacy", "squarecreeper"},
        {"steve_legacy", "steve"},
        {"stone_legacy", "stone"},
        {"tnt_legacy", "tnt"},
    };
    return keys;
}

// Without an icon list no key is known, so every legacy key is mapped.
int iconIndexOf(const QString& key)
{
    // Either the environment or its icon list may be absent; both cases give -1, the value the
    // caller reads as an unknown key.
    const InstanceEnvironment* environment = InstanceEnvironment::current();
    const IconList* icons = environment ? environment->icons() : nullptr;
    return icons ? icons->getIconIndex(key) : -1;
}

}  // namespace

// The id is the last part of rootDir, so "/instances/Foo" gives "Foo", while a trailing slash
// would give an empty id. The settings container must not be null, as it is used at once;
// globalSettings may be. Registering comes before followKeptValues(), which reads the registered
// settings.
BaseInstance::BaseInstance(SettingsObject* globalSettings, std::unique_ptr<SettingsObject> settings, const QString& rootDir)
    : m_rootDir(rootDir), m_id(QFileInfo(rootDir).fileName()), m_settings(std::move(settings)), m_globalSettings(globalSettings)
{
    m_runtimeContext.system = SysInfo::currentSystem();
    registerListedSettings();
    followKeptValues();
}

BaseInstance::~BaseInstance() = default;

// What the instance list shows, sorts and sums for every instance. Thousands of instances may be listed,
// and each setting costs memory: the others are registered when something first reads them.
void BaseInstance::registerListedSettings()
{
    SettingsObject* s = m_settings.get();
    s->registerSetting(QStringLiteral("name"), QStringLiteral("Unnamed Instance"));
    s->registerSetting(QStringLiteral("iconKey"), QStringLiteral("default"));
    // Needs iconKey to be registered, as it reads and may rewrite it.
    migrateLegacyIconKey();

    s->registerSetting(QStringLiteral("lastLaunchTime"), 0);
    s->registerSetting(QStringLiteral("totalTimePlayed"), 0);
    // A negative stored total, such as -5, goes back to the default of 0, so that sums over
    // instances are not lowered by it.
    if (s->get(QStringLiteral("totalTimePlayed")).toLongLong() < 0)
        s->reset(QStringLiteral("totalTimePlayed"));
    s->registerSetting(QStringLiteral("CountGameTime"), true);

    s->registerSetting(QStringLiteral("shortcuts"), QString());
    s->registerSetting(QStringLiteral("uuid"), QString());
    // The uuid is kept in a member of its own, outside the values that signals refresh. An
    // instance without one gets it here, and it is stored so that the next start finds the same.
    m_uuid = s->get(QStringLiteral("uuid")).toString();
    if (m_uuid.isEmpty())
        regenerateUuid();

    // The container may arrive with this setting already registered, and then it is left as it is.
    if (!s->getSetting(QStringLiteral("InstanceType")))
        s->registerSetting(QStringLiteral("InstanceType"), QString());
}

// Const, because getters call it, although the first call adds settings to the container. The flag
// is raised before registering, so a call that came back here meanwhile would not register
// everything again.
SettingsObject* BaseInstance::commonSettings() const
{
    if (!m_commonSettingsRegistered) {
        m_commonSettingsRegistered = true;
        registerCommonSettings();
    }
    return m_settings.get();
}

void BaseInstance::registerCommonSettings() const
{
    SettingsObject* s = m_settings.get();
    s->registerSetting(QStringLiteral("notes"), QString());
    s->registerSetting(QStringLiteral("lastTimePlayed"), 0);
    s->registerSetting(QStringLiteral("linkedInstances"), QStringLiteral("[]"));

    // The gate has to be registered first, since the settings below it are given the returned
    // object.
    const auto gameTimeGate = s->registerSetting(QStringLiteral("OverrideGameTime"), false);
    registerOverride(QStringLiteral("ShowGameTime"), gameTimeGate);
    registerOverride(QStringLiteral("RecordGameTime"), gameTimeGate);

    // This gate is registered under two names, and the one object serves all the command settings
    // below.
    const auto commandsGate =
        s->registerSetting(QStringList{QStringLiteral("OverrideCommands"), QStringLiteral("OverrideLaunchCmd")}, false);
    for (const char* key : {"PreLoadCommand", "PreLaunchCommand", "WrapperCommand", "PostExitCommand"})
        registerOverride(QString::fromLatin1(key), commandsGate);

    const auto consoleGate = s->registerSetting(QStringLiteral("OverrideConsole"), false);
    for (const char* key : {"ShowConsole", "AutoCloseConsole", "ShowConsoleOnError", "LogPrePostOutput"})
        registerOverride(QString::fromLatin1(key), consoleGate);

    // These two have no gate of their own, hence the null pointer.
    registerPassthrough(QStringLiteral("ConsoleMaxLines"), nullptr);
    registerPassthrough(QStringLiteral("ConsoleOverflowStop"), nullptr);

    // The pack's details and Profiler belong to the instance alone: they get a default here
    // instead of being tied to a global setting.
    s->registerSetting(QStringLiteral("ManagedPack"), false);
    for (const char* key : {"ManagedPackType", "ManagedPackID", "ManagedPackName", "ManagedPackVersionID", "ManagedPackVersionName",
                            "ManagedPackURL", "Profiler"})
        s->registerSetting(QString::fromLatin1(key), QString());
}

// Two connections to the container rather than two to each kept setting: thousands of instances may be listed.
void BaseInstance::followKeptValues()
{
    // The list must name exactly what refreshKeptValues() reads: a setting mirrored there but
    // absent here would keep its old value after a change.
    const auto refreshOnKept = [this](const Setting& setting) {
        static const QStringList kept{QStringLiteral("name"), QStringLiteral("lastLaunchTime"), QStringLiteral("totalTimePlayed"),
                                      QStringLiteral("CountGameTime")};
        if (kept.contains(setting.id()))
            refreshKeptValues();
    };
    // Passing this as context ends both connections when the instance is destroyed, so the lambda
    // cannot run on a dead object.
    connect(m_settings.get(), &SettingsObject::SettingChanged, this, refreshOnKept);
    connect(m_settings.get(), &SettingsObject::settingReset, this, refreshOnKept);
    // The members still lack the stored values at this point, as no signal has been received.
    refreshKeptValues();
}

// Reads all the mirrored settings even if only one changed. Text that is not a number becomes 0 in
// the two times.
void BaseInstance::refreshKeptValues()
{
    m_name = m_settings->get(QStringLiteral("name")).toString();
    m_lastLaunch = m_settings->get(QStringLiteral("lastLaunchTime")).toLongLong();
    m_totalTimePlayed = m_settings->get(QStringLiteral("totalTimePlayed")).toLongLong();
    m_countTimePlayed = m_settings->get(QStringLiteral("CountGameTime")).toBool();
}

// A key the icon list knows is kept even when it is a legacy key.
void BaseInstance::migrateLegacyIconKey()
{
    const QString key = m_settings->get(QStringLiteral("iconKey")).toString();
    const auto mapped = legacyIconKeys().constFind(key);
    // With "creeper_legacy" stored, the key becomes "creeper" if the icon list lacks the old one.
    // A key outside the table is never changed, known or not.
    if (mapped != legacyIconKeys().cend() && iconIndexOf(key) == -1)
        m_settings->set(QStringLiteral("iconKey"), *mapped);
}

// Does nothing when there are no global settings or they lack the key, and the instance then has
// no setting of that name from here.
void BaseInstance::registerOverride(const QString& key, const std::shared_ptr<Setting>& gate) const
{
    if (auto global = m_globalSettings ? m_globalSettings->getSetting(key) : nullptr)
        m_settings->registerOverride(global, gate);
}

// Skips a missing global setting in the same way as registerOverride(); the gate may be null.
void BaseInstance::registerPassthrough(const QString& key, const std::shared_ptr<Setting>& gate) const
{
    if (auto global = m_globalSettings ? m_globalSettings->getSetting(key) : nullptr)
        m_settings->registerPassthrough(global, gate);
}

const QString& BaseInstance::id() const
{
    return m_id;
}

QString BaseInstance::instanceRoot() const
{
    return m_rootDir;
}

// Reads the container directly, which is enough for a setting registered during construction.
QString BaseInstance::instanceType() const
{
    return m_settings->get(QStringLiteral("InstanceType")).toString();
}

const QString& BaseInstance::name() const
{
    return m_name;
}

// m_name is not assigned here: the container's change signal brings it up to date. Listeners are
// told even when the name was already the same.
void BaseInstance::setName(const QString& name)
{
    m_settings->set(QStringLiteral("name"), name);
    emit propertiesChanged();
}

// Not among the mirrored values, so each call looks the key up in the container.
QString BaseInstance::iconKey() const
{
    return m_settings->get(QStringLiteral("iconKey")).toString();
}

void BaseInstance::setIconKey(const QString& key)
{
    m_settings->set(QStringLiteral("iconKey"), key);
    emit propertiesChanged();
}

// Notes are registered late, so reading them has to go through commonSettings().
QString BaseInstance::notes() const
{
    return commonSettings()->get(QStringLiteral("notes")).toString();
}

void BaseInstance::setNotes(const QString& notes)
{
    commonSettings()->set(QStringLiteral("notes"), notes);
}

QString BaseInstance::windowTitle() const
{
    return BuildConfig.launcherDisplayName + QStringLiteral(": ") + name();
}

QString BaseInstance::uuid() const
{
    return m_uuid;
}

void BaseInstance::regenerateUuid()
{
    // Id128 gives 32 hexadecimal digits without braces or dashes. Member and setting are both
    // written, as the signals do not refresh m_uuid.
    m_uuid = QUuid::createUuid().toString(QUuid::Id128);
    m_settings->set(QStringLiteral("uuid"), m_uuid);
}

// Renames the folder on disk only: this object is const here and keeps its old root path and id.
// An unchanged path counts as success without touching the disk.
bool BaseInstance::syncInstanceDirName(const QString& newRoot) const
{
    if (newRoot == m_rootDir)
        return true;
    return QDir().rename(m_rootDir, newRoot);
}

// The full view of the settings. loadSpecificSettings() is called every time, so it has to bear
// repeated calls; it comes second and can rely on the common settings being registered.
SettingsObject* BaseInstance::settings()
{
    commonSettings();
    loadSpecificSettings();
    return m_settings.get();
}

bool BaseInstance::reloadSettings()
{
    // A value read anew from the file is not announced as a change.
    const bool reloaded = commonSettings()->reload();
    // Runs whether or not the reload succeeded, so the members match whatever the container now
    // holds.
    refreshKeptValues();
    return reloaded;
}

// JvmArgs is not registered by the functions above, so commonSettings() would not do here.
QStringList BaseInstance::extraArguments()
{
    return Commandline::splitArgs(settings()->get(QStringLiteral("JvmArgs")).toString());
}

// The command settings exist only where the global settings have the same key, because
// registerOverride() skips the others.
QString BaseInstance::getPreLaunchCommand()
{
    return settings()->get(QStringLiteral("PreLaunchCommand")).toString();
}

QString BaseInstance::getPostExitCommand()
{
    return settings()->get(QStringLiteral("PostExitCommand")).toString();
}

QString BaseInstance::getWrapperCommand()
{
    return settings()->get(QStringLiteral("WrapperCommand")).toString();
}

QString BaseInstance::getPreLoadCommand()
{
    return settings()->get(QStringLiteral("PreLoadCommand")).toString();
}

qint64 BaseInstance::lastLaunch() const
{
    return m_lastLaunch;
}

// Milliseconds since the epoch, unlike the played times, which are in seconds. The change signal
// updates m_lastLaunch.
void BaseInstance::setLastLaunch(qint64 msecsSinceEpoch)
{
    m_settings->set(QStringLiteral("lastLaunchTime"), msecsSinceEpoch);
    emit propertiesChanged();
}

// Whole seconds since setMinecraftRunning(true) last noted a start. secsTo() gives 0 while
// m_timeStarted is an invalid date.
qint64 BaseInstance::secondsSinceStart() const
{
    return m_timeStarted.secsTo(QDateTime::currentDateTime());
}

// During a run this is the length of the current session so far; otherwise it is the stored length
// of the last recorded one.
qint64 BaseInstance::lastTimePlayed() const
{
    if (m_isRunning)
        return secondsSinceStart();
    return commonSettings()->get(QStringLiteral("lastTimePlayed")).toLongLong();
}

// The stored total gets the session only at its end, so a running one is added on the fly: 3600
// stored and 120 seconds since the start give 3720.
qint64 BaseInstance::totalTimePlayed() const
{
    return m_isRunning ? m_totalTimePlayed + secondsSinceStart() : m_totalTimePlayed;
}

bool BaseInstance::countTimePlayed() const
{
    return m_countTimePlayed;
}

void BaseInstance::resetTimePlayed()
{
    // The reset signal also brings m_totalTimePlayed back to the default; lastTimePlayed has no
    // mirror.
    settings()->reset(QStringLiteral("totalTimePlayed"));
    settings()->reset(QStringLiteral("lastTimePlayed"));
}

// Keeps the time record only; the flag behind isRunning() is set by setRunning(). A call with true
// notes the start, and the later call with false measures from it. With RecordGameTime off nothing
// is written, not even the last launch.
void BaseInstance::setMinecraftRunning(bool running)
{
    SettingsObject* s = settings();
    if (!s->get(QStringLiteral("RecordGameTime")).toBool())
        return;
    if (running) {
        m_timeStarted = QDateTime::currentDateTime();
        setLastLaunch(m_timeStarted.toMSecsSinceEpoch());
        return;
    }
    // Measured once, so both settings get the same span: a total of 3600 and a session of 90
    // seconds store 3690 and 90.
    const qint64 played = secondsSinceStart();
    // Writing the total refreshes m_totalTimePlayed through the signal, so the member already
    // includes this session afterwards.
    s->set(QStringLiteral("totalTimePlayed"), m_totalTimePlayed + played);
    s->set(QStringLiteral("lastTimePlayed"), played);
    emit propertiesChanged();
}

bool BaseInstance::isRunning() const
{
    return m_isRunning;
}

// Announces real changes only, and sets the member first so that a listener asking isRunning()
// gets the new state.
void BaseInstance::setRunning(bool running)
{
    if (running == m_isRunning)
        return;
    m_isRunning = running;
    emit runningStatusChanged(running);
}

// An earlier crash does not stand in the way of a new launch.
bool BaseInstance::canLaunch() const
{
    return !m_versionBroken && !isRunning();
}

bool BaseInstance::hasCrashed() const
{
    return m_crashed;
}

void BaseInstance::setCrashed(bool crashed, bool beforeGame)
{
    // Failing before the game means something only together with a crash, so (false, true) is
    // stored as (false, false). This comes before the comparison, or such a call would be
    // announced as a change.
    beforeGame = crashed && beforeGame;
    // Either flag changing is enough to notify: a crash before the game followed by one during it
    // still emits.
    if (crashed == m_crashed && beforeGame == m_failedBeforeGame)
        return;
    m_crashed = crashed;
    m_failedBeforeGame = beforeGame;
    emit propertiesChanged();
}

bool BaseInstance::hasVersionBroken() const
{
    return m_versionBroken;
}

// Also decides canLaunch(), so listeners may have to ask for that again.
void BaseInstance::setVersionBroken(bool broken)
{
    if (broken == m_versionBroken)
        return;
    m_versionBroken = broken;
    emit propertiesChanged();
}

void BaseInstance::replaceLaunchController(LaunchController* controller, std::unique_ptr<QObject> owner)
{
    // The old object goes through deleteLater() because it may still be running code further up
    // the call stack. release() gives it up first, so the assignment below does not delete it at
    // once.
    if (m_launchControllerObject)
        m_launchControllerObject.release()->deleteLater();
    m_launchController = controller;
    m_launchControllerObject = std::move(owner);
}

QWidget* BaseInstance::instanceWindow() const
{
    return m_instanceWindow;
}

void BaseInstance::setInstanceWindow(QWidget* window)
{
    m_instanceWindow = window;
}

BaseInstance::Status BaseInstance::currentStatus() const
{
    return m_status;
}

// Repeated calls log again but emit no further signal, as changeStatus() ignores an unchanged
// status.
void BaseInstance::invalidate()
{
    changeStatus(Status::Gone);
    qDebug() << "Instance" << id() << "has been invalidated.";
}

void BaseInstance::changeStatus(Status status)
{
    if (status == m_status)
        return;
    // Saved before the assignment because the signal carries both the old and the new status.
    const Status old = m_status;
    m_status = status;
    emit statusChanged(old, status);
}

bool BaseInstance::isManagedPack() const
{
    return commonSettings()->get(QStringLiteral("ManagedPack")).toBool();
}

QString BaseInstance::getManagedPackType() const
{
    return commonSettings()->get(QStringLiteral("ManagedPackType")).toString();
}

QString BaseInstance::getManagedPackID() const
{
    return commonSettings()->get(QStringLiteral("ManagedPackID")).toString();
}

QString BaseInstance::getManagedPackName() const
{
    return commonSettings()->get(QStringLiteral("ManagedPackName")).toString();
}

QString BaseInstance::getManagedPackVersionID() const
{
    return commonSettings()->get(QStringLiteral("ManagedPackVersionID")).toString();
}

QString BaseInstance::getManagedPackVersionName() const
{
    return commonSettings()->get(QStringLiteral("ManagedPackVersionName")).toString();
}

void BaseInstance::setManagedPack(const QString& type,
                                  const QString& id,
                                  const QString& name,
                                  const QString& versionId,
                                  const QString& versionName)
{
    // Through settings(): the Java switches belong to the kind's own settings.
    SettingsObject* s = settings();
    s->set(QStringLiteral("ManagedPack"), true);
    s->set(QStringLiteral("ManagedPackType"), type);
    s->set(QStringLiteral("ManagedPackID"), id);
    s->set(QStringLiteral("ManagedPackName"), name);
    s->set(QStringLiteral("ManagedPackVersionID"), versionId);
    s->set(QStringLiteral("ManagedPackVersionName"), versionName);
    // Comes last, once the pack's own details are all stored.
    dropJavaOverrideForAutomaticSwitch();
}

void BaseInstance::dropJavaOverrideForAutomaticSwitch()
{
    // Read in this order, stopping at the first that is off.
    SettingsObject* s = settings();
    // Missing global settings count as the switch being off.
    const bool automaticSwitch = m_globalSettings && m_globalSettings->get(QStringLiteral("AutomaticJavaSwitch")).toBool();
    // With all three on, the location override is switched off and JavaPath emptied; if one is
    // off, the instance keeps its chosen Java.
    if (automaticSwitch && s->get(QStringLiteral("AutomaticJava")).toBool() && s->get(QStringLiteral("OverrideJavaLocation")).toBool()) {
        s->set(QStringLiteral("OverrideJavaLocation"), false);
        s->set(QStringLiteral("JavaPath"), QString());
    }
}

// The ids are stored as the text of a JSON array, "[]" by default.
QStringList BaseInstance::getLinkedInstances() const
{
    return Json::toStringList(commonSettings()->get(QStringLiteral("linkedInstances")).toString());
}

void BaseInstance::setLinkedInstances(const QStringList& ids)
{
    commonSettings()->set(QStringLiteral("linkedInstances"), Json::fromStringList(ids));
}

// Adds without looking for the id first, so adding it twice stores it twice.
void BaseInstance::addLinkedInstanceId(const QString& id)
{
    setLinkedInstances(getLinkedInstances() << id);
}

bool BaseInstance::removeLinkedInstanceId(const QString& id)
{
    QStringList ids = getLinkedInstances();
    // Takes out every occurrence: removing "a" from a, b, a leaves b and returns true. The list is
    // written back even when nothing matched.
    const bool removed = ids.removeAll(id) > 0;
    setLinkedInstances(ids);
    return removed;
}

bool BaseInstance::isLinkedToInstanceId(const QString& id) const
{
    return getLinkedInstances().contains(id);
}

QList<ShortcutData> BaseInstance::shortcuts() const
{
    // Most instances have none; the list asks every instance at start-up.
    const QString stored = m_settings->get(QStringLiteral("shortcuts")).toString();
    if (stored.isEmpty())
        return {};
    // Text that does not parse as an array is treated like having no shortcuts.
    auto array = Json::requireArray(stored.toUtf8(), QStringLiteral("Document"));
    if (!array)
        return {};
    QList<ShortcutData> result;
    for (const QJsonValue& value : *array) {
        const QJsonObject object = value.toObject();
        // toObject() gives an empty object for another kind of value, so reading ahead of the
        // isObject() test does no harm. Incomplete entries are dropped without a message.
        if (!value.isObject() || !object.contains("name") || !object.contains("filePath") || !object.contains("target"))
            continue;
        // A target that is text or a fraction, such as "1" or 1.5, becomes -1 and fails the range
        // test below. Only 0 to 2 reach the cast to ShortcutTarget.
        const int target = object.value("target").toInt(-1);
        if (target < 0 || target > 2 || !object.value("name").isString() || !object.value("filePath").isString()) {
            qWarning() << "Skipping shortcut of target level" << target << "with unknown fields";
            continue;
        }
        const ShortcutData shortcut{object.value("name").toString(), object.value("filePath").toString(), ShortcutTarget(target)};
        // A shortcut whose file is gone is left out of the result; the stored text is not changed
        // by reading.
        if (!QFileInfo::exists(shortcut.filePath)) {
            qWarning() << "Shortcut" << shortcut.name << "for instance" << name() << "have non-existent path" << shortcut.filePath;
            continue;
        }
        result.append(shortcut);
    }
    return result;
}

// Replaces the whole stored list. The key names and the numeric target must stay as shortcuts()
// expects them, or it skips the entries.
void BaseInstance::setShortcuts(const QList<ShortcutData>& shortcuts)
{
    QJsonArray array;
    for (const ShortcutData& shortcut : shortcuts)
        array.append(QJsonObject{{"name", shortcut.name}, {"filePath", shortcut.filePath}, {"target", int(shortcut.target)}});
    m_settings->set(QStringLiteral("shortcuts"), QString::fromUtf8(Json::toText(array)));
}

// Works on the list as shortcuts() returns it, so entries skipped there are no longer in the
// stored text after this call.
void BaseInstance::registerShortcut(const ShortcutData& shortcut)
{
    QList<ShortcutData> list = shortcuts();
    list.append(shortcut);
    qDebug() << "Registering shortcut for instance" << id() << "with name" << shortcut.name << "and path" << shortcut.filePath;
    setShortcuts(list);
}

RuntimeContext BaseInstance::runtimeContext() const
{
    return m_runtimeContext;
}

// Either of the two traits is enough.
bool BaseInstance::isLegacy() const
{
    const QSet<QString> kinds = traits();
    return kinds.contains(QStringLiteral("legacyLaunch")) || kinds.contains(QStringLiteral("alphaLaunch"));
}

QString BaseInstance::gameRoot() const
{
    return instanceRoot();
}

void BaseInstance::updateRuntimeContext() {}

void BaseInstance::setLaunchTask(shared_qobject_ptr<LaunchTask> task)
{
    m_launchTask = std::move(task);
    // Passes the member, since the parameter was emptied by the move.
    emit launchTaskChanged(m_launchTask);
}

QProcessEnvironment BaseInstance::createEnvironment()
{
    return CleanEnviroment();
}

QProcessEnvironment BaseInstance::createLaunchEnvironment()
{
    return CleanEnviroment();
}

// Reacts only when the changed icon is the one this instance shows.
void BaseInstance::iconUpdated(const QString& key)
{
    if (key == iconKey())
        emit propertiesChanged();
}

SettingsObject* BaseInstance::globalSettings() const
{
    return m_globalSettings;
}

// Hands out the container without registering anything. Callers that need more than the listed
// settings have to use settings(), or the ones they ask for may not exist yet.
SettingsObject* BaseInstance::ownSettings() const
{
    return m_settings.get();
}

// An empty list means there is nothing to run for an update.
QList<shared_qobject_ptr<Task>> BaseInstance::createUpdateTask()
{
    return {};
}
