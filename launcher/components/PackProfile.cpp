/*
 * Keeps an instance's ordered component list, shows it as a two-column table model, stores it as
 * JSON and builds the launch profile from it. reload() writes pending edits, reads the file and
 * starts a resolution. While that task runs, getCurrentTask() returns it; its end clears it and
 * drops the cached profile. Edits schedule a delayed save, which a timer, a reload or the
 * destructor carries out. The row list and the uid index hold the same components and must change
 * together.
 */
#include "components/PackProfile.h"

#include "components/ComponentLogging.h"
#include "components/GameInstance.h"
#include "components/ProfileUtils.h"
#include "filesystem/Copy.h"
#include "filesystem/FileOps.h"
#include "filesystem/JsonFile.h"
#include "filesystem/PSaveFile.h"
#include "filesystem/Paths.h"
#include "meta/Version.h"
#include "meta/VersionList.h"
#include "settings/Setting.h"
#include "settings/SettingsObject.h"
#include "utils/Json.h"
#include "versionfiles/OneSixVersionFormat.h"
#include "versionfiles/Require.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QTimer>
#include <QUuid>

namespace {

const QString minecraftUid = QStringLiteral("net.minecraft");

using ComponentList = QList<shared_qobject_ptr<Component>>;

}  // namespace

// The list's private state. Both containers share ownership of the components, so one that is
// removed lives on while somebody else still holds it.
struct PackProfileData {
    GameInstance* instance;
    // The profile getProfile() built last; null when it has to be built again.
    LaunchProfile::Ptr profile;
    ComponentList components;
    // The same components by uid. Loading, inserting and removing update it along with the list; a
    // move changes only the list, since the index knows no rows.
    QMap<QString, shared_qobject_ptr<Component>> componentIndex;
    // Set while there are changes that no successful save has written yet.
    bool dirty = false;
    QTimer saveTimer;
    // The resolution now running; null before the first one and after each has ended.
    shared_qobject_ptr<ComponentUpdateTask> updateTask;
    // Why the latest resolution failed; empty while it runs and after it succeeded.
    QString updateError;
    // Until this is set, scheduleSave() does nothing, so a list that was never read cannot
    // overwrite the file.
    bool loaded = false;
    // While set, flags() offers no check box. The constructor takes it from the instance's running
    // state, and disableInteraction() changes it later.
    bool interactionDisabled = true;
    // The file on disk could not be read or parsed: it is kept as it is until a load succeeds.
    bool fileUnreadable = false;
    bool autoUpdateFollowed = false;
};

PackProfile::PackProfile(GameInstance* instance) : d(std::make_unique<PackProfileData>())
{
    d->instance = instance;
    d->interactionDisabled = instance->isRunning();
    // The timer is a member of the data and a child of this object as well. The data is destroyed
    // before the QObject base deletes its children, and the timer leaves its parent at that point,
    // so it is not deleted twice.
    d->saveTimer.setParent(this);
    d->saveTimer.setSingleShot(true);
    d->saveTimer.setInterval(5000);
    connect(&d->saveTimer, &QTimer::timeout, this, &PackProfile::save_internal);
}

PackProfile::~PackProfile()
{
    // Writes a change that is still waiting for the timer, which would otherwise be lost with the
    // object.
    saveNow();
}

// The list follows the setting from its first read on, not from its construction: asking for the
// instance's settings registers all of them, which for every instance at start-up costs much memory.
bool PackProfile::followsLatestGame() const
{
    SettingsObject* settings = d->instance->settings();
    if (!d->autoUpdateFollowed) {
        d->autoUpdateFollowed = true;
        const_cast<PackProfile*>(this)->connectAutoUpdateSetting(settings);
    }
    return settings->get(QStringLiteral("UseLatestMinecraftVersion")).toBool();
}

void PackProfile::connectAutoUpdateSetting(SettingsObject* settings)
{
    const auto setting = settings->getSetting(QStringLiteral("UseLatestMinecraftVersion"));
    if (!setting)
        return;
    // The game's row shows "(auto-update)" depending on this setting, so a change of it has to
    // redraw that row. The row is searched for on each change because components move.
    connect(setting.get(), &Setting::SettingChanged, this, [this] {
        for (qsizetype row = 0; row < d->components.size(); ++row) {
            if (d->components.at(row)->getID() == minecraftUid) {
                emit dataChanged(index(int(row), 0), index(int(row), columnCount() - 1));
                return;
            }
        }
    });
}

Meta::Index* PackProfile::metadataIndex() const
{
    return d->instance->metadataIndex();
}

QString PackProfile::logPrefix() const
{
    return d->instance->name() + QLatin1Char('|');
}

QString PackProfile::componentsFilePath() const
{
    return FS::PathCombine(d->instance->instanceRoot(), QStringLiteral("tvs-pack.json"));
}

QString PackProfile::patchesPattern() const
{
    return FS::PathCombine(d->instance->instanceRoot(), QStringLiteral("patches"), QStringLiteral("%1.json"));
}

// Gives an empty path for a uid that may not name a file. Callers check for that before they write
// or copy.
QString PackProfile::patchFilePathForUid(const QString& uid) const
{
    // A uid comes from files the user may have been handed; only a valid one may become a path.
    if (!OneSixVersionFormat::isValidUid(uid))
        return QString();
    return patchesPattern().arg(uid);
}

// Replaces the list only after the whole file has been read, so a failed load leaves the
// components held so far in place. A file that exists but cannot be parsed is marked unreadable,
// which keeps save_internal() from overwriting it. A missing file sets no such mark. The cached
// launch profile is not touched here; reload() drops it.
std::expected<void, QString> PackProfile::load()
{
    const QString path = componentsFilePath();
    const QString fileName = QFileInfo(path).fileName();
    auto failed = [this](const QString& error) -> std::expected<void, QString> {
        qCritical().noquote() << logPrefix() << "Failed to load the component config";
        return std::unexpected(error);
    };
    if (!QFileInfo::exists(path)) {
        const QString error = tr("Components file %1 doesn't exist. This should never happen.").arg(path);
        qCWarning(instanceProfileC).noquote() << logPrefix() << error;
        return failed(error);
    }
    auto root = Json::requireObject(path, fileName);
    if (!root) {
        d->fileUnreadable = true;
        const QString error = tr("Couldn't parse file: %1").arg(root.error());
        qCCritical(instanceProfileC).noquote() << logPrefix() << error;
        qCWarning(instanceProfileC) << "Ignoring overridden order";
        return failed(error);
    }
    auto components = readComponents(*root);
    if (!components) {
        d->fileUnreadable = true;
        const QString error = tr("Couldn't parse %1 : bad file format").arg(fileName);
        qCCritical(instanceProfileC).noquote() << logPrefix() << error;
        qCWarning(instanceProfileC).noquote() << "error:" << components.error();
        return failed(error);
    }

    beginResetModel();
    // Somebody else may still hold an old component, and its later signals must not reach a list
    // it no longer belongs to.
    for (const auto& component : std::as_const(d->components))
        disconnect(component.get(), &Component::dataChanged, this, &PackProfile::componentDataChanged);
    d->components.clear();
    d->componentIndex.clear();
    for (const auto& component : std::as_const(*components)) {
        // The first entry with a uid wins. A second one in the row list could not be reached
        // through the index.
        if (d->componentIndex.contains(component->getID())) {
            qWarning().noquote() << logPrefix() << "Ignoring duplicate component entry" << component->getID();
            continue;
        }
        // Connected only now, after readComponents() has filled the component in, so that filling
        // it cannot schedule a save of the list that was just read.
        connectComponent(component.get());
        d->components.append(component);
        d->componentIndex.insert(component->getID(), component);
    }
    endResetModel();
    d->loaded = true;
    d->fileUnreadable = false;
    return {};
}

// Gives either all entries or an error: one entry that is no object or has no string "uid" rejects
// the whole file. Version, flags and cached name may be absent and then read as empty or false.
std::expected<QList<shared_qobject_ptr<Component>>, QString> PackProfile::readComponents(const QJsonObject& root)
{
    auto formatVersion = Json::requireIsType<int>(root, QStringLiteral("formatVersion"), QStringLiteral("Value"));
    if (!formatVersion)
        return std::unexpected(formatVersion.error());
    if (*formatVersion != 1)
        return std::unexpected(tr("Invalid component file version, expected %1").arg(1));
    auto entries = Json::requireIsType<QJsonArray>(root, QStringLiteral("components"), QStringLiteral("Value"));
    if (!entries)
        return std::unexpected(entries.error());

    ComponentList components;
    for (const QJsonValue& value : *entries) {
        auto object = Json::requireIsType<QJsonObject>(value, QStringLiteral("Component must be an object."));
        if (!object)
            return std::unexpected(object.error());
        auto uid = Json::requireIsType<QString>(*object, QStringLiteral("uid"), QStringLiteral("Value"));
        if (!uid)
            return std::unexpected(uid.error());
        // A uid with illegal characters is only logged and its entry is kept, but
        // patchFilePathForUid() gives it no path.
        auto component = makeShared<Component>(this, *uid);
        if (!component->hasValidUid())
            qCritical().noquote() << logPrefix() << "The component's 'uid' contains illegal characters! UID:" << *uid;
        component->m_version = object->value("version").toString();
        component->m_dependencyOnly = object->value("dependencyOnly").toBool();
        component->m_important = object->value("important").toBool();
        component->m_cachedVersion = object->value("cachedVersion").toString();
        component->m_cachedName = object->value("cachedName").toString();
        if (auto read = Meta::parseRequires(*object, &component->m_cachedRequires, "cachedRequires"); !read)
            return std::unexpected(read.error());
        if (auto read = Meta::parseRequires(*object, &component->m_cachedConflicts, "cachedConflicts"); !read)
            return std::unexpected(read.error());
        component->m_cachedVolatile = object->value("cachedVolatile").toBool();
        component->setEnabled(!object->value("disabled").toBool());
        components.append(component);
    }
    return components;
}

// Flags that are false are left out, which matches the defaults readComponents() falls back to. A
// key added here needs its counterpart there. The enabled state is stored inverted, as "disabled",
// so an entry without the key is enabled.
QJsonObject PackProfile::componentToJson(const Component& component)
{
    QJsonObject object{{"uid", component.getID()}};
    Json::writeString(object, QStringLiteral("version"), component.m_version);
    if (component.m_dependencyOnly)
        object.insert("dependencyOnly", true);
    if (component.m_important)
        object.insert("important", true);
    if (component.m_disabled)
        object.insert("disabled", true);
    Json::writeString(object, QStringLiteral("cachedVersion"), component.m_cachedVersion);
    Json::writeString(object, QStringLiteral("cachedName"), component.m_cachedName);
    Meta::serializeRequires(object, &component.m_cachedRequires, "cachedRequires");
    Meta::serializeRequires(object, &component.m_cachedConflicts, "cachedConflicts");
    if (component.m_cachedVolatile)
        object.insert("cachedVolatile", true);
    return object;
}

// Writes the whole list at once. Only a successful commit() clears the dirty flag, so after any
// failure the changes still count as pending and the next saveNow() tries again.
bool PackProfile::save_internal()
{
    qDebug().noquote() << logPrefix() << "Component list save performed now";
    const QString path = componentsFilePath();
    const QString fileName = QFileInfo(path).fileName();
    // If the unreadable file has been removed since, there is nothing left to preserve and the
    // list is written normally.
    if (d->fileUnreadable && QFileInfo::exists(path)) {
        qCritical().noquote() << logPrefix() << "Component list" << path
                              << "could not be read; it is left as it is and changes are not saved to it";
        return false;
    }
    QJsonArray components;
    for (const auto& component : std::as_const(d->components))
        components.append(componentToJson(*component));
    const QByteArray bytes = QJsonDocument(QJsonObject{{"formatVersion", 1}, {"components", components}}).toJson(QJsonDocument::Indented);

    PSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) {
        qCCritical(instanceProfileC) << "Couldn't open" << fileName << "for writing:" << out.errorString();
        return false;
    }
    if (out.write(bytes) != bytes.size()) {
        qCCritical(instanceProfileC) << "Couldn't write all the data into" << fileName << "because:" << out.errorString();
        out.cancelWriting();
        return false;
    }
    if (!out.commit()) {
        qCCritical(instanceProfileC) << "Couldn't save" << fileName << "because:" << out.errorString();
        return false;
    }
    d->dirty = false;
    d->fileUnreadable = false;
    return true;
}

// Every call starts the 5 second wait again, so a burst of edits ends in one save. Changes at 0, 3
// and 4 seconds are written at 9 seconds.
void PackProfile::scheduleSave()
{
    if (!d->loaded) {
        qDebug().noquote() << logPrefix() << "Component list should never save if it didn't successfully load";
        return;
    }
    if (!d->dirty) {
        d->dirty = true;
        qCDebug(instanceProfileC).noquote() << logPrefix() << "Component list save is scheduled";
    }
    d->saveTimer.start();
}

// The timer is stopped only after a successful save. After a failed one a running timer goes on
// and makes another attempt.
void PackProfile::saveNow()
{
    if (d->dirty && save_internal())
        d->saveTimer.stop();
}

bool PackProfile::saveIsScheduled() const
{
    return d->dirty;
}

bool PackProfile::isLoaded() const
{
    return d->loaded;
}

// For a list that is built in memory instead of read from a file. It counts as loaded, so that
// edits can be scheduled, and as dirty, so that saveNow() or the destructor writes it even without
// a further edit. No timer is started here.
void PackProfile::buildingFromScratch()
{
    d->loaded = true;
    d->dirty = true;
}

// A resolution already running in the same mode is kept and counts as success, since the caller
// can wait for it through getCurrentTask(). One in another mode is stopped and replaced. Success
// therefore means that the list was read and its resolution started, not that the resolution has
// ended.
std::expected<void, QString> PackProfile::reload(Net::Mode mode)
{
    if (d->updateTask) {
        if (d->updateTask->netMode() == mode)
            return {};
        // Stopped for the reload, which is no failure of the list: what it reports now is not the list's.
        disconnect(d->updateTask.get(), nullptr, this, nullptr);
        d->updateTask->abort();
        d->updateTask.reset();
    }
    // Pending edits go to disk first, because load() replaces the components with what the file
    // holds.
    saveNow();
    // load() leaves the cached profile alone, so without this getProfile() would go on returning
    // one built from the old components.
    invalidateLaunchProfile();
    if (auto loaded = load(); !loaded)
        return loaded;
    resolve(mode);
    // An offline resolution ends within its start: its failure is the reload's, or nobody would hear of it.
    if (!d->updateTask && !d->updateError.isEmpty())
        return std::unexpected(d->updateError);
    return {};
}

void PackProfile::resolve(Net::Mode mode)
{
    // A task let go of must not report into the list any more.
    if (d->updateTask)
        disconnect(d->updateTask.get(), nullptr, this, nullptr);
    // Cleared before the start, so that an error found afterwards belongs to this run.
    d->updateError.clear();
    // The member is set and the signals are connected before start(), because a resolution may end
    // inside it. updateSucceeded() or updateFailed() then finds the task and clears it, which is
    // how reload() can tell that it is over.
    d->updateTask = makeShared<ComponentUpdateTask>(ComponentUpdateTask::Mode::Resolve, mode, this);
    connect(d->updateTask.get(), &Task::succeeded, this, &PackProfile::updateSucceeded);
    connect(d->updateTask.get(), &Task::failed, this, &PackProfile::updateFailed);
    // An abort counts as a failure of the resolution, with a text of its own as the reason.
    connect(d->updateTask.get(), &Task::aborted, this, [this] { updateFailed(tr("Aborted")); });
    d->updateTask->start();
}

shared_qobject_ptr<ComponentUpdateTask> PackProfile::getCurrentTask() const
{
    return d->updateTask;
}

void PackProfile::updateSucceeded()
{
    qCDebug(instanceProfileC).noquote() << logPrefix() << "Component list update/resolve task succeeded";
    d->updateTask.reset();
    // A profile requested during the resolution may have been built from components that changed
    // afterwards, so the next request builds it anew.
    invalidateLaunchProfile();
}

// The error is kept because the task is let go here: reload() reads it after a resolution that
// ended within its start.
void PackProfile::updateFailed(const QString& error)
{
    qCDebug(instanceProfileC).noquote() << logPrefix() << "Component list update/resolve task failed. Reason:" << error;
    d->updateError = error;
    d->updateTask.reset();
    invalidateLaunchProfile();
}

// Built on the first request and then shared by all callers until invalidateLaunchProfile(). The
// components are applied from the top row down, so their order decides what a later one finds in
// the profile when it is applied. For that reason a move has to drop the cached profile as well.
LaunchProfile::Ptr PackProfile::getProfile()
{
    if (d->profile)
        return d->profile;
    auto profile = std::make_shared<LaunchProfile>();
    for (const auto& component : std::as_const(d->components)) {
        qCDebug(instanceProfileC).noquote() << logPrefix() << "Applying" << component->getID()
                                            << (component->getProblemSeverity() == ProblemSeverity::Error ? "ERROR" : "GOOD");
        component->applyTo(profile.get());
    }
    d->profile = profile;
    return profile;
}

void PackProfile::invalidateLaunchProfile()
{
    d->profile.reset();
}

RuntimeContext PackProfile::runtimeContext() const
{
    return d->instance->runtimeContext();
}

// Gives null for a uid that is not in the list.
shared_qobject_ptr<Component> PackProfile::getComponent(const QString& uid) const
{
    return d->componentIndex.value(uid);
}

shared_qobject_ptr<Component> PackProfile::getComponent(qsizetype index) const
{
    if (index < 0 || index >= d->components.size())
        return nullptr;
    return d->components.at(index);
}

QString PackProfile::getComponentVersion(const QString& uid) const
{
    const auto component = getComponent(uid);
    return component ? component->getVersion() : QString();
}

void PackProfile::appendComponent(const shared_qobject_ptr<Component>& component)
{
    insertComponent(d->components.size(), component);
}

// An empty uid or one already in the list is refused with a log line only, so callers that must
// know have to check beforehand, as installEmpty() does. The index must lie between 0 and the
// number of rows. The cached profile is not dropped here; the install methods do that after
// adding.
void PackProfile::insertComponent(qsizetype index, const shared_qobject_ptr<Component>& component)
{
    const QString uid = component->getID();
    if (uid.isEmpty()) {
        qCWarning(instanceProfileC).noquote() << logPrefix() << "Attempt to add a component with empty ID!";
        return;
    }
    if (d->componentIndex.contains(uid)) {
        qCWarning(instanceProfileC).noquote() << logPrefix() << "Attempt to add a component that is already present!";
        return;
    }
    beginInsertRows(QModelIndex(), int(index), int(index));
    d->components.insert(index, component);
    d->componentIndex.insert(uid, component);
    endInsertRows();
    connectComponent(component.get());
    scheduleSave();
}

void PackProfile::connectComponent(Component* component)
{
    connect(component, &Component::dataChanged, this, &PackProfile::componentDataChanged);
}

// The files go first and the row only after they are gone, so a component whose files cannot be
// deleted stays in the list. The local pointer keeps the component alive until the signals are
// disconnected at the end.
bool PackProfile::remove(qsizetype index)
{
    const auto component = getComponent(index);
    if (!component)
        return false;
    if (!component->isRemovable()) {
        qCWarning(instanceProfileC).noquote() << logPrefix() << "Patch" << component->getID() << "is non-removable";
        return false;
    }
    if (!removeComponentFiles(*component)) {
        qCCritical(instanceProfileC).noquote() << logPrefix() << "Patch" << component->getID() << "could not be removed";
        return false;
    }
    beginRemoveRows(QModelIndex(), int(index), int(index));
    d->components.removeAt(index);
    d->componentIndex.remove(component->getID());
    endRemoveRows();
    disconnect(component.get(), &Component::dataChanged, this, &PackProfile::componentDataChanged);
    invalidateLaunchProfile();
    scheduleSave();
    return true;
}

bool PackProfile::remove(const QString& uid)
{
    for (qsizetype row = 0; row < d->components.size(); ++row) {
        if (d->components.at(row)->getID() == uid)
            return remove(row);
    }
    return false;
}

// The component's local file, then the jar files of its local jar mods; agents, the custom game jar and
// other local libraries stay.
bool PackProfile::removeComponentFiles(const Component& component)
{
    auto removeFile = [this](const QString& path) {
        QFile file(path);
        if (file.remove())
            return true;
        qCCritical(instanceProfileC).noquote() << logPrefix() << "File" << path << "could not be removed because:" << file.errorString();
        return false;
    };
    // When the component's own file cannot be deleted, the method stops before it touches any jar
    // mod.
    const QString patch = component.getFilename();
    if (!patch.isEmpty() && QFileInfo::exists(patch) && !removeFile(patch))
        return false;
    const VersionFile::Ptr file = component.getVersionFile();
    // Without a loaded version file no jar mods are known, so there is nothing more to delete.
    if (!file)
        return true;
    // A jar that cannot be deleted does not stop the loop: the others are still tried, and the
    // result reports the failure.
    bool removed = true;
    const RuntimeContext context = runtimeContext();
    for (const Library::Ptr& jarMod : std::as_const(file->jarMods)) {
        if (!jarMod->isLocal())
            continue;
        QStringList jars, natives, natives32, natives64;
        jarMod->getApplicableFiles(context, jars, natives, natives32, natives64, QDir(d->instance->jarModsDir()).absolutePath());
        // A jar mod may have no file that applies to this system, and first() needs a list that is
        // not empty.
        if (jars.isEmpty())
            continue;
        if (QFileInfo::exists(jars.first()) && !removeFile(jars.first()))
            removed = false;
    }
    return removed;
}

// Swaps a row with its neighbour. Up from row 0 swaps with the last row instead, while Down from
// the last row leaves the list as it is. With the rows A B C D, Up on A gives target 3: the first
// move makes B C D A, the second takes row 2 to row 0 and makes D B C A.
void PackProfile::move(qsizetype index, MoveDirection direction)
{
    const qsizetype count = d->components.size();
    if (index < 0 || index >= count)
        return;
    qsizetype target = direction == MoveDirection::Up ? index - 1 : index + 1;
    if (target >= count || target == -1)
        target = count - 1;
    if (target == index)
        return;
    const auto from = d->components.at(index);
    const auto to = d->components.at(target);
    // Both rows have to be moveable, since the other one changes its place too.
    if (!from->isMoveable() || !to->isMoveable())
        return;
    if (qAbs(target - index) == 1) {
        moveRows(index, target);
    } else {
        // The first row swaps with the last: it goes to the end, then the former last row to the top.
        moveRows(index, target);
        moveRows(target - 1, index);
    }
    invalidateLaunchProfile();
    scheduleSave();
}

// Moves one row to the place of another, announcing the move.
void PackProfile::moveRows(qsizetype from, qsizetype to)
{
    // Qt wants the row in front of which the moved one is placed, counted before the move. Going
    // down, that is one past the target: from 0 to 3 it is 4. Going up it is the target itself, so
    // from 2 to 0 it is 0.
    beginMoveRows(QModelIndex(), int(from), int(from), QModelIndex(), int(to > from ? to + 1 : to));
    d->components.move(from, to);
    endMoveRows();
}

// Adds the component at the end when the uid is new. For an existing one the version and
// importance are replaced, and only an important change starts a resolution from here.
bool PackProfile::setComponentVersion(const QString& uid, const QString& version, bool important)
{
    const auto existing = getComponent(uid);
    if (!existing) {
        auto component = makeShared<Component>(this, uid);
        component->m_version = version;
        component->m_important = important;
        appendComponent(component);
        return true;
    }
    // When the revert fails, the version, the importance and the pending action all stay as they
    // were.
    if (!existing->revert())
        return false;
    // Read before setVersion() replaces it, because the update action carries the previous
    // version.
    const QString oldVersion = existing->getVersion();
    existing->setVersion(version);
    existing->setImportant(important);
    if (important) {
        // Set before resolve(), because the resolution carries out the actions that are pending on
        // the components.
        existing->setUpdateAction(UpdateActionImportantChanged{oldVersion});
        resolve(Net::Mode::Online);
    }
    return true;
}

// True only when the version was changed. It is false without a game component, without a version
// list, without a newest version, or when the newest one is already set. With "1.20.1" in the list
// and "1.21" as the newest, "1.21" is set as an important change, which starts an online
// resolution, and the result is true.
bool PackProfile::updateLatestMinecraft(bool releaseOnly)
{
    const auto component = getComponent(minecraftUid);
    if (!component)
        return false;
    const QString oldVersion = component->getVersion();
    component->waitLoadMeta();
    const auto versions = component->getVersionList();
    if (!versions)
        return false;
    const auto latest = versions->getLatest(releaseOnly);
    if (!latest)
        return false;
    const QString newVersion = latest->descriptor();
    if (newVersion == oldVersion)
        return false;
    qDebug() << "Change" << minecraftUid << "to" << newVersion;
    setComponentVersion(minecraftUid, newVersion, true);
    return true;
}

// Receives the change signal of every component in the list and finds the row through the sender,
// so it works only as a slot. The whole row is announced, since both name and version may have
// changed, and a save is scheduled.
void PackProfile::componentDataChanged()
{
    auto* component = qobject_cast<Component*>(sender());
    if (!component) {
        qCWarning(instanceProfileC).noquote() << logPrefix() << "PackProfile got dataChanged signal from a non-Component!";
        return;
    }
    if (component->getID() == minecraftUid)
        emit minecraftChanged();
    for (qsizetype row = 0; row < d->components.size(); ++row) {
        if (d->components.at(row).get() == component) {
            emit dataChanged(index(int(row), 0), index(int(row), columnCount() - 1));
            scheduleSave();
            return;
        }
    }
    qCWarning(instanceProfileC).noquote() << logPrefix()
                                          << "PackProfile got dataChanged signal from a Component which does not belong to it!";
}

// Only column 0 carries the check box that flags() grants or withholds, so only that column is
// announced. An empty list has no valid index to announce.
void PackProfile::disableInteraction(bool disabled)
{
    if (d->interactionDisabled == disabled)
        return;
    d->interactionDisabled = disabled;
    if (!d->components.isEmpty())
        emit dataChanged(index(0, 0), index(int(d->components.size()) - 1, 0));
}

// The table is flat: a valid parent is a component's cell, which has no children.
int PackProfile::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(d->components.size());
}

int PackProfile::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant PackProfile::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return QVariant();
    if (section == 0)
        return tr("Name");
    if (section == 1)
        return tr("Version");
    return QVariant();
}

QVariant PackProfile::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= d->components.size())
        return QVariant();
    const Component& component = *d->components.at(index.row());
    switch (role) {
        case Qt::DisplayRole:
            if (index.column() == 0)
                return component.getName();
            if (index.column() == 1) {
                // A customized component shows "(Custom)" even when it is the game and follows the
                // newest version.
                if (component.isCustom())
                    return QStringLiteral("%1 (Custom)").arg(component.getVersion());
                // The uid is compared first, so the settings are not asked for while other rows
                // are drawn. followsLatestGame() connects to the setting on its first call.
                if (component.getID() == minecraftUid && followsLatestGame())
                    return QStringLiteral("%1 (auto-update)").arg(component.getVersion());
                return component.getVersion();
            }
            return QVariant();
        case Qt::DecorationRole:
            if (index.column() != 0)
                return QVariant();
            switch (component.getProblemSeverity()) {
                case ProblemSeverity::Warning:
                    return QStringLiteral("warning");
                case ProblemSeverity::Error:
                    return QStringLiteral("error");
                default:
                    return QVariant();
            }
        case Qt::CheckStateRole:
            if (index.column() != 0)
                return QVariant();
            return component.isEnabled() ? Qt::Checked : Qt::Unchecked;
        default:
            return QVariant();
    }
}

// The passed value is ignored: a check state edit flips the component's present state. The result
// is whatever setEnabled() reports.
bool PackProfile::setData(const QModelIndex& index, const QVariant&, int role)
{
    if (!index.isValid() || index.row() < 0 || index.row() >= d->components.size() || role != Qt::CheckStateRole)
        return false;
    const auto& component = d->components.at(index.row());
    return component->setEnabled(!component->isEnabled());
}

// A check box can be used only on a component that may be disabled, and only while interaction is
// allowed. Every row can be selected in either case.
Qt::ItemFlags PackProfile::flags(const QModelIndex& index) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= d->components.size())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (d->components.at(index.row())->canBeDisabled() && !d->interactionDisabled)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QString PackProfile::patchesFolder() const
{
    return FS::PathCombine(d->instance->instanceRoot(), QStringLiteral("patches"));
}

// The file's own uid decides its name in the "patches" folder. That folder has to exist already,
// so the install methods create it first.
bool PackProfile::writeLocalComponentFile(const VersionFile::Ptr& file)
{
    const QString path = patchFilePathForUid(file->uid);
    if (path.isEmpty()) {
        qCCritical(instanceProfileC).noquote() << logPrefix() << "The uid" << file->uid << "cannot name a component file";
        return false;
    }
    return ProfileUtils::saveJsonFile(OneSixVersionFormat::versionFileToJson(file), path);
}

// The order is check, write, append: the component enters the list only after its local file has
// been written.
bool PackProfile::installEmpty(const QString& uid, const QString& name)
{
    // Refused before anything is written: another component's local file must not be replaced by an empty one.
    if (patchFilePathForUid(uid).isEmpty() || getComponent(uid)) {
        qCWarning(instanceProfileC).noquote() << logPrefix() << "Cannot add an empty component" << uid
                                              << "that cannot name a file or is in the list already";
        return false;
    }
    if (!FS::ensureFolderPathExists(patchesFolder()))
        return false;
    auto file = std::make_shared<VersionFile>();
    file->name = name;
    file->uid = uid;
    file->version = QStringLiteral("1");
    if (!writeLocalComponentFile(file))
        return false;
    appendComponent(makeShared<Component>(this, uid, file));
    scheduleSave();
    invalidateLaunchProfile();
    return true;
}

// The shared frame of customize() and revertToBase(): it asks the component whether the change is
// allowed, carries it out, then drops the profile and schedules a save. The two texts complete the
// log lines for a refusal and for a failure. On either one the list and the cached profile stay
// untouched.
bool PackProfile::changeComponent(qsizetype index,
                                  bool (Component::*allowed)() const,
                                  bool (Component::*change)(),
                                  const char* refused,
                                  const char* failed)
{
    const auto component = getComponent(index);
    if (!component)
        return false;
    if (!((*component).*allowed)()) {
        qCDebug(instanceProfileC).noquote() << "Patch" << component->getID() << refused;
        return false;
    }
    if (!((*component).*change)()) {
        qCCritical(instanceProfileC).noquote() << "Patch" << component->getID() << failed;
        return false;
    }
    invalidateLaunchProfile();
    scheduleSave();
    return true;
}

bool PackProfile::customize(qsizetype index)
{
    return changeComponent(index, &Component::isCustomizable, &Component::customize, "is not customizable", "could not be customized");
}

bool PackProfile::revertToBase(qsizetype index)
{
    return changeComponent(index, &Component::isRevertible, &Component::revert, "is not revertible", "could not be reverted");
}

namespace {

// A library of a file the user put into the instance, found by its file name there.
Library::Ptr localLibrary(const QString& coordinate, const QString& fileName, const QString& displayName)
{
    auto library = std::make_shared<Library>(GradleSpecifier(coordinate));
    // installCustomJar() passes no name, because it stores its jar under the file name the
    // coordinate itself gives.
    if (!fileName.isEmpty())
        library->setFilename(fileName);
    library->setDisplayName(displayName);
    library->setHint(QStringLiteral("local"));
    return library;
}

VersionFile::Ptr localVersionFile(const QString& uid, const QString& name)
{
    auto file = std::make_shared<VersionFile>();
    file->uid = uid;
    file->name = name;
    return file;
}

}  // namespace

// The shared frame of the jar mod and agent installation. Each jar is copied under a new random
// id, then describe() builds the version file for that id, which is written to disk before its
// component is appended. The same source installed twice therefore gives two separate components.
void PackProfile::installJarFiles(const QStringList& paths,
                                  const QString& folder,
                                  const std::function<VersionFile::Ptr(const QString& id, const QString& baseName)>& describe)
{
    if (!FS::ensureFolderPathExists(patchesFolder()) || !FS::ensureFolderPathExists(folder))
        return;
    for (const QString& path : paths) {
        // The id names the copied jar and also goes into the uid and the library coordinate, so
        // these belong together and do not collide with earlier installations.
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        const QString target = FS::PathCombine(folder, id + QStringLiteral(".jar"));
        if (!QFile::copy(path, target)) {
            qCWarning(instanceProfileC).noquote() << logPrefix() << "Could not copy" << path << "to" << target;
            return;
        }
        // Only the last suffix is cut off the shown name: "My.Mod.jar" becomes "My.Mod", and as a
        // jar mod "My.Mod (jar mod)".
        const VersionFile::Ptr file = describe(id, QFileInfo(path).completeBaseName());
        if (!writeLocalComponentFile(file))
            return;
        appendComponent(makeShared<Component>(this, file->uid, file));
    }
    scheduleSave();
    invalidateLaunchProfile();
}

void PackProfile::installJarMods(const QStringList& paths)
{
    installJarFiles(paths, d->instance->jarModsDir(), [](const QString& id, const QString& baseName) {
        auto file = localVersionFile(QStringLiteral("custom.jarmod.") + id, baseName + QStringLiteral(" (jar mod)"));
        file->jarMods.append(localLibrary(QStringLiteral("custom.jarmods:%1:1").arg(id), id + QStringLiteral(".jar"), baseName));
        return file;
    });
}

// Differs from installJarMods() in the folder, the uid prefix and the list the library goes into.
// The agent's second field, a string, stays empty.
void PackProfile::installAgents(const QStringList& paths)
{
    installJarFiles(paths, d->instance->getLocalLibraryPath(), [](const QString& id, const QString& baseName) {
        auto file = localVersionFile(QStringLiteral("custom.agent.") + id, baseName + QStringLiteral(" (agent)"));
        file->agents.append(
            Agent{localLibrary(QStringLiteral("custom.agents:%1:1").arg(id), id + QStringLiteral(".jar"), baseName), QString()});
        return file;
    });
}

// The coordinate is fixed, so an instance has one place for a custom jar and another installation
// overwrites the file there. The artifact part of the coordinate also serves as the component's
// uid.
void PackProfile::installCustomJar(const QString& path)
{
    const QString folder = d->instance->getLocalLibraryPath();
    if (!FS::ensureFolderPathExists(patchesFolder()) || !FS::ensureFolderPathExists(folder))
        return;
    const GradleSpecifier coordinate(QStringLiteral("custom:customjar:1"));
    const QString target = FS::PathCombine(folder, coordinate.fileName());
    // The old jar is replaced only by a complete copy; a folder is no jar.
    FS::copy copy(path, target);
    copy.setOverwrite(true);
    if (!QFileInfo(path).isFile() || !copy()) {
        qCWarning(instanceProfileC).noquote() << logPrefix() << "Could not copy" << path << "to" << target;
        return;
    }
    const QString baseName = QFileInfo(path).completeBaseName();
    auto file = localVersionFile(coordinate.artifact(), baseName + QStringLiteral(" (custom jar)"));
    file->mainJar = localLibrary(coordinate.serialize(), QString(), baseName);
    if (!writeLocalComponentFile(file))
        return;
    appendComponent(makeShared<Component>(this, file->uid, file));
    scheduleSave();
    invalidateLaunchProfile();
}

// Each file is handled on its own: one that fails is logged and skipped, the rest are still
// imported, and the result is true only when none failed.
bool PackProfile::installComponents(const QStringList& paths)
{
    if (!FS::ensureFolderPathExists(patchesFolder()))
        return false;
    bool allImported = true;
    for (const QString& path : paths) {
        const VersionFile::Ptr file = ProfileUtils::parseJsonFile(QFileInfo(path), false);
        // QFile::copy() does not overwrite, so a file whose uid already has a local component file
        // is refused too.
        const QString target = patchFilePathForUid(file->uid);
        // A uid that cannot name a file is refused like a file that cannot be copied.
        if (target.isEmpty() || !QFile::copy(path, target)) {
            qCWarning(instanceProfileC).noquote() << "Component" << path << "could not be copied to target" << target;
            allImported = false;
            continue;
        }
        appendComponent(makeShared<Component>(this, file->uid, file));
    }
    scheduleSave();
    invalidateLaunchProfile();
    return allImported;
}

// Gives the loaders whose component is in the list and enabled. Loader types without a component
// id cannot be found this way and are passed over.
QSet<ModLoaderType> PackProfile::getModLoaders() const
{
    QSet<ModLoaderType> loaders;
    for (const ModLoaderType& type : ModLoaderType::all()) {
        const auto uid = type.componentId();
        if (!uid)
            continue;
        const auto component = getComponent(*uid);
        if (component && component->isEnabled())
            loaders.insert(type);
    }
    return loaders;
}

// Adds to the installed loaders those whose mods they can run as well. Quilt alone gives Quilt and
// Fabric; NeoForge adds Forge only when the game version is exactly "1.20.1".
QSet<ModLoaderType> PackProfile::getSupportedModLoaders() const
{
    QSet<ModLoaderType> loaders = getModLoaders();
    // Quilt runs Fabric mods; NeoForge for 1.20.1 still runs Forge mods.
    if (loaders.contains(ModLoaderType::Quilt))
        loaders.insert(ModLoaderType::Fabric);
    if (getComponentVersion(minecraftUid) == QLatin1String("1.20.1") && loaders.contains(ModLoaderType::NeoForge))
        loaders.insert(ModLoaderType::Forge);
    return loaders;
}

// With the override on, the stored list alone counts, even when it is empty, and the installed
// loaders play no part. No compatible loaders are added either: a list holding just "quilt" gives
// Quilt without Fabric.
QSet<ModLoaderType> PackProfile::getSupportedModLoadersOrOverride() const
{
    SettingsObject* settings = d->instance->settings();
    if (!settings->get(QStringLiteral("OverrideModDownloadLoaders")).toBool())
        return getSupportedModLoaders();
    static const QMap<QString, ModLoaderType> names{
        {QStringLiteral("neoforge"), ModLoaderType::NeoForge},     {QStringLiteral("forge"), ModLoaderType::Forge},
        {QStringLiteral("liteloader"), ModLoaderType::LiteLoader}, {QStringLiteral("fabric"), ModLoaderType::Fabric},
        {QStringLiteral("quilt"), ModLoaderType::Quilt},           {QStringLiteral("babric"), ModLoaderType::Babric},
        {QStringLiteral("bta-babric"), ModLoaderType::BTA},        {QStringLiteral("legacy-fabric"), ModLoaderType::LegacyFabric},
        {QStringLiteral("ornithe"), ModLoaderType::Ornithe},       {QStringLiteral("rift"), ModLoaderType::Rift},
        {QStringLiteral("datapack"), ModLoaderType::DataPack},
    };
    QSet<ModLoaderType> loaders;
    for (const QString& name : Json::toStringList(settings->get(QStringLiteral("ModDownloadLoaders")).toString())) {
        const auto found = names.constFind(name);
        // Names that are not in the table are skipped without a message.
        if (found != names.cend())
            loaders.insert(*found);
    }
    return loaders;
}
