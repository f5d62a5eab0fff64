/*
 * Shows the instances of the configured folders as rows of a Qt list model and manages their
 * groups, staging, trashing and deletion. A change in a watched folder, a commit or an undo emits
 * instancesChanged, and loadList then compares the folders with the rows and removes or appends
 * what differs. Groups are kept beside the instances: m_instanceGroupIndex maps an instance id to
 * its group, m_groupNameCache holds each group's count and icon. They are read when an instance is
 * loaded and not yet known, and written only after a discovery has run.
 */
#include "instances/InstanceList.h"

#include "filesystem/Copy.h"
#include "filesystem/FileIO.h"
#include "filesystem/FileOps.h"
#include "filesystem/Paths.h"
#include "filesystem/Shortcuts.h"
#include "instances/InstanceLogging.h"
#include "instances/InstanceStaging.h"
#include "instances/InstanceTask.h"
#include "instances/MinecraftInstance.h"
#include "settings/INISettingsObject.h"
#include "settings/SettingsObject.h"
#include "utils/Json.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QUuid>

#include <algorithm>

namespace {

const QString instanceIdMimeType = QStringLiteral("application/x-instanceid");
// In the working directory, which is the data directory.
const QString groupFileName = QStringLiteral("instgroups.json");

}  // namespace

InstanceList::InstanceList(SettingsObject* settings, const QStringList& instanceFolders, QObject* parent)
    : QAbstractListModel(parent), m_globalSettings(settings), m_watcher(new QFileSystemWatcher(this))
{
    // Signal and slot belong to the same object, so an emit from its thread returns only after the
    // reload; commitStagedInstance relies on this when it asks for the new instance to be
    // selected. The constructor itself loads nothing.
    connect(this, &InstanceList::instancesChanged, this, &InstanceList::loadList);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &InstanceList::instanceDirContentsChanged);
    setRoots(canonicalRoots(instanceFolders));
}

InstanceList::~InstanceList() = default;

// Creates missing folders and resolves links, so that two paths to one folder become one root. A
// folder that cannot be resolved has an empty canonical path and is left out. The order is kept
// because the first root is the default for new instances, for staging and for unknown ids.
QStringList InstanceList::canonicalRoots(const QStringList& folders)
{
    QStringList roots;
    for (const QString& folder : folders) {
        FS::ensureFolderPathExists(folder);
        const QString canonical = QFileInfo(folder).canonicalFilePath();
        if (!canonical.isEmpty() && !roots.contains(canonical))
            roots.append(canonical);
    }
    return roots;
}

// The old folders leave the watcher first, so a folder no longer configured cannot trigger a
// reload. Both calls are guarded because QFileSystemWatcher warns about an empty list.
void InstanceList::setRoots(const QStringList& roots)
{
    if (!m_instanceDirs.isEmpty())
        m_watcher->removePaths(m_instanceDirs);
    m_instanceDirs = roots;
    if (!m_instanceDirs.isEmpty())
        m_watcher->addPaths(m_instanceDirs);
}

// A row out of range gives an invalid index. getInstanceIndexById and emitGroupChanged count on
// that when getInstIndex answers -1. The index carries the raw instance pointer, so it must not be
// used after its row is removed.
QModelIndex InstanceList::index(int row, int column, const QModelIndex&) const
{
    if (row < 0 || size_t(row) >= m_instances.size())
        return QModelIndex();
    return createIndex(row, column, m_instances.at(size_t(row)).get());
}

int InstanceList::rowCount(const QModelIndex&) const
{
    return int(m_instances.size());
}

QVariant InstanceList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    auto* instance = static_cast<BaseInstance*>(index.internalPointer());
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return instance->name();
        case Qt::DecorationRole:
            return instance->iconKey();
        case Qt::ToolTipRole:
            return instance->instanceRoot();
        case Qt::AccessibleDescriptionRole:
            return tr("%1 Instance").arg(instance->name());
        case GroupRole:
            // The index carries its instance: no lookup by id, which views ask for every row.
            return m_instanceGroupIndex.value(instance->id());
        case InstancePointerRole:
            return QVariant::fromValue(static_cast<void*>(instance));
        case InstanceIDRole:
            return instance->id();
        default:
            return QVariant();
    }
}

bool InstanceList::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    auto* instance = static_cast<BaseInstance*>(index.internalPointer());
    // The name has to fit on one line: "My\nPack " becomes "My Pack", and anything beyond 128
    // characters is cut.
    const QString name = value.toString().replace(QLatin1Char('\n'), QLatin1Char(' ')).trimmed().left(128);
    // Compared after the clean-up, so an edit that changes nothing counts as accepted without
    // writing the settings.
    if (name == instance->name())
        return true;
    if (name.isEmpty())
        return false;
    // No dataChanged is emitted here; the row is refreshed by the slot that add() connects to the
    // instance's propertiesChanged.
    instance->setName(name);
    return true;
}

Qt::ItemFlags InstanceList::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled;
}

QStringList InstanceList::mimeTypes() const
{
    // Appended at the end, because the base class encodes its own data under the first type of
    // this list.
    return QAbstractListModel::mimeTypes() << instanceIdMimeType;
}

QMimeData* InstanceList::mimeData(const QModelIndexList& indexes) const
{
    QMimeData* mime = QAbstractListModel::mimeData(indexes);
    // The base class returns null for an empty selection. Only a single row gets its id attached,
    // so canDropMimeData refuses a drag of several instances.
    if (mime && indexes.size() == 1)
        mime->setData(instanceIdMimeType, indexes.first().data(InstanceIDRole).toString().toUtf8());
    return mime;
}

bool InstanceList::canDropMimeData(const QMimeData* data, Qt::DropAction, int, int, const QModelIndex&) const
{
    return data && data->hasFormat(instanceIdMimeType);
}

// The view moves the instance between groups itself; the model has nothing to change.
bool InstanceList::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column, const QModelIndex& parent)
{
    return canDropMimeData(data, action, row, column, parent);
}

Qt::DropActions InstanceList::supportedDragActions() const
{
    return Qt::MoveAction;
}

Qt::DropActions InstanceList::supportedDropActions() const
{
    return supportedDragActions();
}

// Rebuilds m_instanceRoots from the disk and returns the ids in the order of the roots. A direct
// subfolder is an instance when it holds an instance.cfg, and its folder name is the id. Hidden
// folders are looked at too; the staging folders are not found, since they lie one level deeper,
// inside ".tmp".
QStringList InstanceList::discoverInstances()
{
    m_instanceRoots.clear();
    QStringList ids;
    for (const QString& root : std::as_const(m_instanceDirs)) {
        qInfo() << "Discovering instances in" << root;
        QDirIterator it(root, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
        while (it.hasNext()) {
            const QFileInfo entry = it.nextFileInfo();
            if (!QFileInfo::exists(FS::PathCombine(entry.filePath(), QStringLiteral("instance.cfg"))))
                continue;
            if (entry.isSymLink()) {
                // The instance.cfg test above has already dropped broken links, so the target
                // exists here. A link to a folder inside a root would show the same instance a
                // second time under another id.
                const QString target = QFileInfo(entry.symLinkTarget()).canonicalFilePath();
                const bool intoRoot = std::any_of(m_instanceDirs.cbegin(), m_instanceDirs.cend(), [&target](const QString& other) {
                    // The slash keeps siblings apart: with the root "/data/inst", the target
                    // "/data/inst2/a" also starts with the root's text but does not lie in it.
                    return target == other || target.startsWith(other + QLatin1Char('/'));
                });
                if (intoRoot) {
                    qDebug() << "Ignoring symlink" << entry.filePath() << "that leads into a configured instance root";
                    continue;
                }
            }
            const QString id = entry.fileName();
            // An id must be unique over all roots, because groups and roots are looked up by it
            // alone. The root listed first in the settings wins.
            if (const auto claimed = m_instanceRoots.constFind(id); claimed != m_instanceRoots.cend()) {
                qWarning() << "Duplicate instance ID" << id << "found in" << root << "- already claimed by" << *claimed << ". Skipping.";
                continue;
            }
            m_instanceRoots.insert(id, root);
            ids.append(id);
            qInfo() << "Found instance ID" << id << "in" << root;
        }
    }
    // From here on saveGroupList may write.
    m_instancesProbed = true;
    return ids;
}

std::unique_ptr<MinecraftInstance> InstanceList::loadInstance(const QString& id)
{
    // Read lazily, and again after every attempt that left m_groupsLoaded false, so the groups are
    // in place before the new row is shown.
    if (!m_groupsLoaded)
        loadGroupList();
    const QString folder = FS::PathCombine(rootDirOf(id), id);
    auto settings = std::make_unique<INISettingsObject>(FS::PathCombine(folder, QStringLiteral("instance.cfg")));
    settings->registerSetting(QStringLiteral("InstanceType"), QString());
    const QString type = settings->get(QStringLiteral("InstanceType")).toString();
    // A missing type counts as a known one. For any other type the result is null and loadList
    // adds no row, so the folder is tried again at the next reload.
    if (!type.isEmpty() && type != QLatin1String("OneSix")) {
        qDebug() << "Instance " << id << "has invalid type" << type;
        return nullptr;
    }
    auto instance = std::make_unique<MinecraftInstance>(m_globalSettings, std::move(settings), folder);
    qCDebug(instanceLoadLogC) << "Loaded instance" << instance->name() << "from" << instance->instanceRoot();
    if (const auto shortcuts = instance->shortcuts(); !shortcuts.isEmpty())
        qCDebug(instanceLoadLogC) << "Loaded" << shortcuts.size() << "shortcut(s) for instance" << instance->name();
    return instance;
}

// Brings the rows in line with the disk. The map starts with every listed id; each id found on
// disk is taken out of it, and what remains has lost its folder. Known instances keep their object
// and are not read again, so pointers to them stay valid over a reload.
InstanceList::InstListError InstanceList::loadList()
{
    QHash<QString, int> existing;
    for (size_t row = 0; row < m_instances.size(); ++row) {
        const QString id = m_instances.at(row)->id();
        if (existing.contains(id))
            qWarning() << "Duplicate ID" << id << "in instance list";
        existing.insert(id, int(row));
    }

    std::vector<std::unique_ptr<MinecraftInstance>> added;
    for (const QString& id : discoverInstances()) {
        if (existing.remove(id)) {
            qInfo() << "Should keep and soft-reload" << id;
            continue;
        }
        if (auto instance = loadInstance(id))
            added.push_back(std::move(instance));
    }

    QList<int> gone = existing.values();
    std::sort(gone.begin(), gone.end(), std::greater<int>());
    // Told while the object still exists; removeRows destroys it, and pointers held elsewhere are
    // dangling afterwards.
    for (int row : std::as_const(gone))
        m_instances.at(size_t(row))->invalidate();
    removeRows(gone);

    // add() needs at least one instance, because an empty range is not allowed in beginInsertRows.
    if (!added.empty())
        add(added);
    return NoError;
}

// Removes the rows in blocks of neighbours, highest first, so the lower rows keep their numbers.
void InstanceList::removeRows(const QList<int>& rowsDescending)
{
    // Rows 7, 6, 3 become two removals: 6 to 7, then 3 alone. The list must be sorted in
    // descending order without repeats; the inner loop moves i past the whole block.
    for (qsizetype i = 0; i < rowsDescending.size();) {
        const int last = rowsDescending.at(i);
        int first = last;
        while (++i < rowsDescending.size() && rowsDescending.at(i) == first - 1)
            first = rowsDescending.at(i);
        beginRemoveRows(QModelIndex(), first, last);
        m_instances.erase(m_instances.begin() + first, m_instances.begin() + last + 1);
        endRemoveRows();
    }
}

// Appends the instances as new last rows and takes them over; the caller's vector is empty
// afterwards.
void InstanceList::add(std::vector<std::unique_ptr<MinecraftInstance>>& instances)
{
    const int first = int(m_instances.size());
    beginInsertRows(QModelIndex(), first, first + int(instances.size()) - 1);
    for (auto& instance : instances) {
        BaseInstance* raw = instance.get();
        // Captures the pointer, not the row, since later removals shift the rows. The connection
        // ends when the instance is destroyed.
        connect(raw, &BaseInstance::propertiesChanged, this, [this, raw] { propertiesChanged(raw); });
        m_instances.push_back(std::move(instance));
    }
    instances.clear();
    endInsertRows();
}

void InstanceList::saveNow()
{
    for (const auto& instance : m_instances)
        instance->saveNow();
}

void InstanceList::propertiesChanged(BaseInstance* instance)
{
    // The instance may signal a change before it has a row or without one; then there is nothing
    // to refresh.
    const int row = getInstIndex(instance);
    if (row < 0)
        return;
    emit dataChanged(index(row), index(row));
}

void InstanceList::instanceDirContentsChanged(const QString&)
{
    emit instancesChanged();
}

// Accepts the folder id or the UUID, and the first row that matches wins. Groups, roots and the
// trash history know only the folder id, so callers must go on with instance->id() and not with
// the text they were given.
BaseInstance* InstanceList::getInstanceById(const QString& id) const
{
    if (id.isEmpty())
        return nullptr;
    for (const auto& instance : m_instances) {
        if (instance->id() == id || instance->uuid() == id)
            return instance.get();
    }
    return nullptr;
}

QModelIndex InstanceList::getInstanceIndexById(const QString& id) const
{
    return index(getInstIndex(getInstanceById(id)));
}

int InstanceList::getInstIndex(BaseInstance* instance) const
{
    for (size_t row = 0; row < m_instances.size(); ++row) {
        if (m_instances.at(row).get() == instance)
            return int(row);
    }
    return -1;
}

BaseInstance* InstanceList::getInstanceByManagedName(const QString& name) const
{
    if (name.isEmpty())
        return nullptr;
    for (const auto& instance : m_instances) {
        if (instance->getManagedPackName() == name)
            return instance.get();
    }
    return nullptr;
}

QStringList InstanceList::getLinkedInstancesById(const QString& id) const
{
    QStringList linked;
    for (const auto& instance : m_instances) {
        if (instance->isLinkedToInstanceId(id))
            linked.append(instance->id());
    }
    return linked;
}

// An id that the last discovery did not see, such as that of an instance still to be made, belongs
// to the first root. Without any roots the result is empty.
QString InstanceList::rootDirOf(const QString& id) const
{
    const auto root = m_instanceRoots.constFind(id);
    if (root != m_instanceRoots.cend())
        return *root;
    return m_instanceDirs.value(0);
}

qint64 InstanceList::getTotalPlayTime() const
{
    qint64 total = 0;
    for (const auto& instance : m_instances) {
        if (instance->countTimePlayed())
            total += instance->totalTimePlayed();
    }
    return total;
}

void InstanceList::on_InstFolderChanged(const Setting&, QVariant)
{
    QStringList wanted{m_globalSettings->get(QStringLiteral("InstanceDir")).toString()};
    wanted += Json::toStringList(m_globalSettings->get(QStringLiteral("AdditionalInstanceDirs")).toString());
    wanted.removeAll(QString());
    const QStringList roots = canonicalRoots(wanted);
    // The order counts as a change too, because it decides the default root and which duplicate id
    // wins.
    if (roots == m_instanceDirs)
        return;
    // Saved while the index still holds the groups of the old folders. If they were never loaded,
    // the index is empty and saving would overwrite the file with nothing.
    if (m_groupsLoaded)
        saveGroupList();
    setRoots(roots);
    // Makes the first instance loaded from the new folders read the groups again.
    m_groupsLoaded = false;
    // All rows go, even those whose id exists in a new root: loadList keeps known ids without
    // looking at their folder, and would otherwise hold on to an instance of the old one.
    if (!m_instances.empty()) {
        beginRemoveRows(QModelIndex(), 0, int(m_instances.size()) - 1);
        m_instances.clear();
        endRemoveRows();
    }
    emit instancesChanged();
}

// Groups

QString InstanceList::getInstanceGroup(const QString& id) const
{
    const BaseInstance* instance = getInstanceById(id);
    return instance ? m_instanceGroupIndex.value(instance->id()) : QString();
}

// Moves the instance to the group and keeps the counts in step. When the last instance of "A"
// moves to "B", the count of "A" falls from 1 to 0 and its entry goes, with icon and collapsed
// state; "B" is created when it is new. An empty group means ungrouped and is not counted.
void InstanceList::setInstanceGroup(const QString& id, QString group)
{
    BaseInstance* instance = getInstanceById(id);
    if (!instance) {
        qDebug() << "Attempt to set a null instance's group";
        return;
    }
    const auto entry = m_instanceGroupIndex.find(instance->id());
    if (entry != m_instanceGroupIndex.end()) {
        if (*entry == group)
            return;
        // Copied, because the next line overwrites the entry that holds it.
        const QString old = *entry;
        *entry = group;
        decreaseGroupCount(old);
    } else {
        m_instanceGroupIndex.insert(instance->id(), group);
    }
    increaseGroupCount(group);
    emitGroupChanged(instance);
    saveGroupList();
}

QStringList InstanceList::getGroups()
{
    return m_groupNameCache.keys();
}

bool InstanceList::isGroupCollapsed(const QString& group) const
{
    return m_collapsedGroups.contains(group);
}

void InstanceList::on_GroupStateChanged(const QString& group, bool collapsed)
{
    qDebug() << "Group" << group << (collapsed ? "collapsed" : "expanded");
    // The empty name stands for the section of ungrouped instances; saveGroupList writes it apart
    // from the named groups.
    if (collapsed)
        m_collapsedGroups.insert(group);
    else
        m_collapsedGroups.remove(group);
    saveGroupList();
}

QString InstanceList::getGroupIconKey(const QString& group) const
{
    return m_groupNameCache.value(group).iconKey;
}

void InstanceList::setGroupIconKey(const QString& group, const QString& iconKey)
{
    if (group.isEmpty())
        return;
    const auto existing = m_groupNameCache.constFind(group);
    if (existing != m_groupNameCache.cend() && existing->iconKey == iconKey)
        return;
    // Creates the entry when the group is not known yet. The icon reaches the file only once an
    // instance belongs to the group, because saveGroupList writes only groups with members.
    m_groupNameCache[group].iconKey = iconKey;
    saveGroupList();
}

// Moves icon, collapsed state and members to the new name. A name already in use merges the two:
// renaming "A" with 3 instances to "B" with 2 gives "B" a count of 5 and the icon of "A".
void InstanceList::renameGroup(const QString& oldName, const QString& newName)
{
    const QString iconKey = m_groupNameCache.value(oldName).iconKey;
    m_groupNameCache[newName].iconKey = iconKey;
    // The old entry goes as a whole, so the loop below only counts up for the new name and never
    // calls decreaseGroupCount.
    m_groupNameCache.remove(oldName);
    if (m_collapsedGroups.remove(oldName))
        m_collapsedGroups.insert(newName);
    qDebug() << "Rename group" << oldName << "to" << newName;

    bool moved = false;
    for (const auto& instance : m_instances) {
        if (m_instanceGroupIndex.value(instance->id()) != oldName)
            continue;
        m_instanceGroupIndex.insert(instance->id(), newName);
        increaseGroupCount(newName);
        qDebug() << "Set" << instance->id() << "group to" << newName;
        emitGroupChanged(instance.get());
        moved = true;
    }
    if (moved)
        saveGroupList();
}

// Only the grouping ends; the instances and their folders stay. The entry is dropped at once, so
// there is no count left to lower for each member.
void InstanceList::deleteGroup(const QString& name)
{
    m_groupNameCache.remove(name);
    m_collapsedGroups.remove(name);
    qDebug() << "Delete group" << name;

    bool ungrouped = false;
    for (const auto& instance : m_instances) {
        if (m_instanceGroupIndex.value(instance->id()) != name)
            continue;
        m_instanceGroupIndex.remove(instance->id());
        qDebug() << "Remove" << instance->id() << "from group" << name;
        emitGroupChanged(instance.get());
        ungrouped = true;
    }
    if (ungrouped)
        saveGroupList();
}

void InstanceList::increaseGroupCount(const QString& group)
{
    // operator[] creates the entry of a group seen for the first time. The empty name must not get
    // one, or getGroups would list it.
    if (!group.isEmpty())
        ++m_groupNameCache[group].instanceCount;
}

void InstanceList::decreaseGroupCount(const QString& group)
{
    if (group.isEmpty())
        return;
    const auto entry = m_groupNameCache.find(group);
    if (entry == m_groupNameCache.end())
        return;
    // The last member takes the entry with it, including the icon, and the collapsed state is
    // forgotten, so a later group of the same name starts expanded.
    if (--entry->instanceCount <= 0) {
        m_groupNameCache.erase(entry);
        m_collapsedGroups.remove(group);
    }
}

void InstanceList::ungroup(const QString& id)
{
    // An id without a group yields an empty name, which decreaseGroupCount ignores.
    const QString group = m_instanceGroupIndex.take(id);
    decreaseGroupCount(group);
    saveGroupList();
}

void InstanceList::emitGroupChanged(BaseInstance* instance)
{
    const QModelIndex row = index(getInstIndex(instance));
    emit dataChanged(row, row, {GroupRole});
}

// Reads the groups from the launcher's own file or, when there is none, from the older place in
// the first instance folder. The old state is cleared first, so a failed read leaves no groups.
// Each failing exit also leaves m_groupsLoaded false, and the next loadInstance tries again.
void InstanceList::loadGroupList()
{
    qDebug() << "Will load group list now.";
    m_instanceGroupIndex.clear();
    m_groupNameCache.clear();
    m_collapsedGroups.clear();
    m_groupFileUnreadable = false;

    QString path = groupFileName;
    const bool fromLegacy = !FS::entryExists(path);
    if (fromLegacy) {
        path = FS::PathCombine(m_instanceDirs.value(0), groupFileName);
        // No file is no groups: nothing to read again at the next instance's load.
        if (!QFileInfo::exists(path)) {
            m_groupsLoaded = true;
            return;
        }
        qInfo() << "Migrating instance groups from legacy location" << path;
    }
    // A file of ours that cannot be used is kept: it may be damaged, or come from a newer launcher. The
    // legacy file is never written, so it needs no keeping.
    const auto unusable = [this, fromLegacy] { m_groupFileUnreadable = !fromLegacy; };

    const auto data = FS::read(path);
    if (!data) {
        qCritical() << "Failed to read instance group file :" << data.error();
        unusable();
        return;
    }
    const auto root = Json::requireObject(*data, QStringLiteral("Document"));
    if (!root) {
        qCritical().noquote() << QStringLiteral("Failed to parse instance group file: %1").arg(root.error());
        unusable();
        return;
    }
    // The conversion through QVariant accepts the number 1 as well as the text "1", which
    // saveGroupList writes. Any other version counts as unusable, so that its content is kept and
    // not overwritten.
    if (root->value("formatVersion").toVariant().toInt() != 1) {
        unusable();
        return;
    }
    const QJsonValue groups = root->value("groups");
    if (!groups.isObject()) {
        qWarning() << "Invalid group list JSON: 'groups' should be an object.";
        unusable();
        return;
    }
    readGroups(groups.toObject());
    // The empty name marks the ungrouped section as collapsed. A missing or malformed value turns
    // into an empty object and means expanded.
    if (const QJsonValue ungrouped = root->value("ungrouped"); ungrouped.toObject().value("hidden").toBool(false))
        m_collapsedGroups.insert(QString());

    m_groupsLoaded = true;
    qDebug() << "Group list loaded.";
    // Writes the migrated groups to the new place, so the legacy file is not consulted next time.
    // loadList has run the discovery by then, which saveGroupList requires.
    if (fromLegacy)
        saveGroupList();
}

// A malformed group is skipped with a warning and the others are still read. The counts are not in
// the file; they are rebuilt here, one step for each listed id.
void InstanceList::readGroups(const QJsonObject& groups)
{
    for (auto it = groups.begin(); it != groups.end(); ++it) {
        const QString name = it.key();
        if (name.isEmpty()) {
            qWarning() << "Redundant empty group found";
            continue;
        }
        if (!it.value().isObject()) {
            qWarning().noquote() << QStringLiteral("Group '%1' in the group list should be an object").arg(name);
            continue;
        }
        const QJsonObject group = it.value().toObject();
        if (!group.value("instances").isArray()) {
            qWarning().noquote()
                << QStringLiteral("Group '%1' in the group list is invalid. It should contain an array called 'instances'.").arg(name);
            continue;
        }
        if (group.value("hidden").toBool(false))
            m_collapsedGroups.insert(name);
        // Also creates the entry of a group whose instance list is empty, so getGroups still
        // offers it.
        m_groupNameCache[name].iconKey = group.value("icon").toString();
        for (const QJsonValue& id : group.value("instances").toArray()) {
            m_instanceGroupIndex.insert(id.toString(), name);
            increaseGroupCount(name);
        }
    }
}

void InstanceList::saveGroupList()
{
    qDebug() << "Will save group list now.";
    // Before the first discovery loadList has loaded no instance and thus no groups; writing then
    // would replace the stored groups with an almost empty list.
    if (!m_instancesProbed) {
        qDebug() << "Group saving prevented because we don't know the full list of instances yet.";
        return;
    }
    // A file that could not be read is moved aside before the first write. If that fails nothing
    // is written, and the groups change only in memory.
    if (m_groupFileUnreadable && !backUpUnreadableGroupFile())
        return;

    // The index is sorted by id, so every group's ids come out sorted too.
    QMap<QString, QJsonArray> members;
    for (auto it = m_instanceGroupIndex.cbegin(); it != m_instanceGroupIndex.cend(); ++it) {
        // An instance may be listed with an empty group, as setInstanceGroup and
        // commitStagedInstance store it; it belongs to no group object.
        if (!it.value().isEmpty())
            members[it.value()].append(it.key());
    }
    QJsonObject groups;
    for (auto it = members.cbegin(); it != members.cend(); ++it) {
        groups.insert(it.key(), QJsonObject{{"hidden", m_collapsedGroups.contains(it.key())},
                                            {"icon", m_groupNameCache.value(it.key()).iconKey},
                                            {"instances", it.value()}});
    }
    QJsonObject root{{"formatVersion", QStringLiteral("1")}, {"groups", groups}};
    if (m_collapsedGroups.contains(QString()))
        root.insert("ungrouped", QJsonObject{{"hidden", true}});

    if (const auto written = FS::write(groupFileName, QJsonDocument(root).toJson(QJsonDocument::Indented)); !written) {
        qCritical() << "Failed to write instance group file :" << written.error();
        return;
    }
    qDebug() << "Group list saved.";
}

// Returns whether the group file may be written. The flag is cleared on success, so later saves do
// not move the good file away too; after a failed rename it stays set and the next save tries
// again.
bool InstanceList::backUpUnreadableGroupFile()
{
    if (!FS::entryExists(groupFileName)) {
        m_groupFileUnreadable = false;
        return true;
    }
    QString backup = groupFileName + QStringLiteral(".bak");
    // Earlier backups are never replaced: the names tried are "instgroups.json.bak", then
    // "instgroups.json.bak1", "instgroups.json.bak2" and so on.
    for (int n = 1; FS::entryExists(backup); ++n)
        backup = QStringLiteral("%1.bak%2").arg(groupFileName).arg(n);
    if (!QDir().rename(groupFileName, backup)) {
        qCritical() << "Could not move the unreadable instance group file aside to" << backup << "- the groups are not saved";
        return false;
    }
    qWarning() << "The unreadable instance group file was kept as" << backup;
    m_groupFileUnreadable = false;
    return true;
}

// Staging

Task::Ptr InstanceList::wrapInstanceTask(std::unique_ptr<InstanceTask> task)
{
    return makeShared<InstanceStaging>(this, std::move(task), m_globalSettings);
}

// Makes an empty folder with a random name in ".tmp" of the wanted root and returns its path, or
// an empty string on failure. It lies under the root the instance will end up in, so that the
// commit can usually just rename it.
QString InstanceList::getStagedInstancePath(const QString& targetRoot)
{
    QString root = m_instanceDirs.value(0);
    if (!targetRoot.isEmpty()) {
        // The settings may have changed, or a drive may have gone, since the root was chosen. The
        // request then fails instead of falling back to another root.
        if (!m_instanceDirs.contains(targetRoot) || !QFileInfo(targetRoot).isDir()) {
            qCritical() << "Requested instance directory" << targetRoot << "is no longer configured or accessible on disk";
            return QString();
        }
        root = targetRoot;
    }
    // On Linux the dot of ".tmp" is what hides it.
    const QString tempRoot = FS::PathCombine(root, QStringLiteral(".tmp"));
    for (int attempt = 0; attempt < 256; ++attempt) {
        // Six hexadecimal digits give 16^6, about 16.7 million names, so a clash is rare and 256
        // attempts are plenty.
        const QString name = QUuid::createUuid().toString(QUuid::Id128).left(6);
        const QString candidate = FS::PathCombine(tempRoot, name);
        if (FS::entryExists(candidate))
            continue;
        // Made exclusively: a folder that appeared meanwhile is someone else's.
        if (!QDir().mkpath(tempRoot) || !QDir(tempRoot).mkdir(name))
            return QString();
        return candidate;
    }
    return QString();
}

// Puts a finished staging folder in its place, in one of two ways. An override lays the files over
// the original instance and keeps its id and group; otherwise a new folder gets a free name and
// joins the given group. On false nothing was added to the groups or the list.
bool InstanceList::commitStagedInstance(const QString& stagingPath, InstanceTask* task, QString group)
{
    const bool overriding = task->shouldOverride();
    QString root = overriding ? rootDirOf(task->originalInstanceID()) : task->targetRoot();
    if (!root.isEmpty() && !m_instanceDirs.contains(root)) {
        qCritical() << "Target directory" << root << "for instance is no longer configured or accessible";
        return false;
    }
    if (root.isEmpty())
        root = m_instanceDirs.value(0);
    // A new name must be free in every root, not just the target, because discovery drops the
    // second folder with the same id.
    const QString id = overriding ? task->originalInstanceID() : FS::DirNameFromString(task->modifiedName(), m_instanceDirs);
    if (id.isEmpty()) {
        qWarning() << "No free folder name for instance" << task->modifiedName();
        return false;
    }

    // The commit itself reloads the list once it is done.
    const bool watched = m_watcher->directories().contains(root);
    if (watched)
        m_watcher->removePath(root);
    const auto watchAgain = [this, watched, &root] {
        if (watched)
            m_watcher->addPath(root);
    };
    const QString destination = FS::PathCombine(root, id);
    if (overriding) {
        if (!FS::overrideFolder(destination, stagingPath)) {
            qWarning() << "Failed to override" << stagingPath << "to" << destination;
            watchAgain();
            return false;
        }
        // Its files now lie over the instance; the copy left in ".tmp" would only take space.
        FS::deletePath(stagingPath);
    } else {
        if (!moveStagedFolder(stagingPath, destination)) {
            qWarning() << "Failed to move" << stagingPath << "to" << destination;
            watchAgain();
            return false;
        }
        m_instanceGroupIndex.insert(id, group);
        increaseGroupCount(group);
        // Lets rootDirOf find the instance before the reload below builds the map anew.
        m_instanceRoots.insert(id, root);
    }
    // Written before the reload: a reload while the file is missing or unreadable rereads it and
    // would drop the new instance's group.
    saveGroupList();
    emit instancesChanged();
    // Only after the reload does the id have a row that a view could select.
    emit instanceSelectRequest(id);
    watchAgain();
    return true;
}

bool InstanceList::moveStagedFolder(const QString& stagingPath, const QString& destination)
{
    // The destination must be new: the clean-up after a failed copy deletes it whole, which is
    // right only when everything in it came from that copy.
    if (FS::entryExists(destination))
        return false;
    if (QDir().rename(stagingPath, destination))
        return true;
    // Another file system (a linked ".tmp"): the copy counts only once it is complete.
    FS::copy copier(stagingPath, destination);
    copier.setIncludeFolders(true);
    if (!copier()) {
        qWarning() << "Could not copy" << copier.failedPaths();
        FS::deletePath(destination);
        return false;
    }
    // The instance is complete at its destination, so a leftover staging folder is only worth a
    // warning.
    if (!FS::deletePath(stagingPath))
        qWarning() << "The staging folder" << stagingPath << "could not be removed after its copy";
    return true;
}

// Trash and delete

bool InstanceList::trashInstance(const QString& id, TrashResult* result)
{
    // The result pointer is optional. It tells the reasons for a refusal apart, while the return
    // value only says whether the instance is in the trash.
    const auto report = [result](TrashResult outcome) {
        if (result)
            *result = outcome;
        return outcome == TrashResult::Trashed;
    };
    BaseInstance* instance = getInstanceById(id);
    if (!instance) {
        qWarning() << "Cannot trash instance" << id << ". No such instance is present (deleted externally?).";
        return report(TrashResult::NoSuchInstance);
    }
    if (!FS::trashAvailable()) {
        qWarning() << "Cannot trash instance" << id << ": this system keeps no trash";
        return report(TrashResult::NoTrash);
    }
    const QString instanceId = instance->id();
    qDebug() << "Will trash instance" << instanceId;
    QString trashPath;
    // The row is not removed here; the folder's disappearance reaches loadList through the
    // watcher. Until then the instance object stays valid, and the lines below still use it.
    if (!FS::trash(instance->instanceRoot(), &trashPath)) {
        qWarning() << "Trash of instance" << instanceId << "has not been completely successful...";
        return report(TrashResult::Failed);
    }
    qDebug() << "Instance" << instanceId << "has been trashed by the launcher.";
    // Built before ungroup(), which deletes the group that undoTrashInstance needs to restore.
    TrashHistoryItem item{instanceId, instance->instanceRoot(), trashPath, m_instanceGroupIndex.value(instanceId), {}};
    trashShortcuts(*instance, item);
    m_trashHistory.append(item);
    ungroup(instanceId);
    return report(TrashResult::Trashed);
}

QList<ShortcutData> InstanceList::ownShortcuts(const BaseInstance& instance)
{
    const QString program = QCoreApplication::applicationFilePath();
    QList<ShortcutData> own;
    for (const ShortcutData& shortcut : instance.shortcuts()) {
        // The launcher accepts the UUID or the id after "--launch", so either form marks a
        // shortcut as this instance's. Whatever else now lies at a recorded path is left alone.
        if (FS::isShortcutTo(shortcut.filePath, program, {QStringLiteral("--launch"), instance.uuid()}) ||
            FS::isShortcutTo(shortcut.filePath, program, {QStringLiteral("--launch"), instance.id()}))
            own.append(shortcut);
        else
            qWarning() << "Shortcut" << shortcut.name << "at path" << shortcut.filePath << "for instance" << instance.id()
                       << "is no shortcut of this instance made by the launcher; it is left alone";
    }
    return own;
}

void InstanceList::trashShortcuts(const BaseInstance& instance, TrashHistoryItem& item)
{
    for (const ShortcutData& shortcut : ownShortcuts(instance)) {
        QString trashPath;
        if (FS::trash(shortcut.filePath, &trashPath)) {
            qDebug() << "Shortcut" << shortcut.name << "at path" << shortcut.filePath << "for instance" << item.id
                     << "has been trashed by the launcher.";
            // Only a shortcut that went to the trash is recorded. One that had to be deleted
            // instead cannot be brought back by undoTrashInstance.
            item.shortcuts.append({shortcut, trashPath});
            continue;
        }
        qWarning() << "Trash of shortcut" << shortcut.name << "at path" << shortcut.filePath << "for instance" << item.id
                   << "has not been successful, trying to delete it instead...";
        deleteShortcut(shortcut, item.id, "has not been successful, given up...");
    }
}

void InstanceList::deleteShortcut(const ShortcutData& shortcut, const QString& id, const char* failureEnding)
{
    if (FS::deletePath(shortcut.filePath)) {
        qDebug() << "Shortcut" << shortcut.name << "at path" << shortcut.filePath << "for instance" << id
                 << "has been deleted by the launcher.";
        return;
    }
    qWarning() << "Deletion of shortcut" << shortcut.name << "at path" << shortcut.filePath << "for instance" << id << failureEnding;
}

// Restores the instance trashed last, so repeated calls go back in reverse order. An empty history
// counts as success. False means that the folder could not be moved back, or that the instance is
// back but at least one shortcut is not.
bool InstanceList::undoTrashInstance()
{
    if (m_trashHistory.isEmpty()) {
        qWarning() << "Nothing to recover from trash.";
        return true;
    }
    TrashHistoryItem item = m_trashHistory.takeLast();
    // A new instance may have taken the place: "Pack" then becomes "Pack1", and "Pack11" if that
    // exists too. Id and path grow together, because the id is the folder's name.
    while (FS::entryExists(item.previousPath)) {
        item.id += QLatin1Char('1');
        item.previousPath += QLatin1Char('1');
    }
    if (!QDir().rename(item.trashPath, item.previousPath)) {
        qWarning() << "Moving" << item.trashPath << "back to" << item.previousPath << "failed!";
        return false;
    }
    qDebug() << "Moving" << item.trashPath << "back to" << item.previousPath;

    bool restored = true;
    for (const TrashShortcutItem& shortcut : std::as_const(item.shortcuts)) {
        const QString& path = shortcut.shortcut.filePath;
        if (QFileInfo(path).isDir()) {
            qWarning() << "Shortcut" << shortcut.trashPath << "original directory" << path << "already exists!";
            restored = false;
            continue;
        }
        // QFile::rename does not overwrite, so a shortcut made at this path in the meantime stays
        // and the trashed one is reported as not restored.
        if (!QFile::rename(shortcut.trashPath, path)) {
            qWarning() << "Moving shortcut from" << shortcut.trashPath << "back to" << path << "failed!";
            restored = false;
            continue;
        }
        qDebug() << "Moving shortcut from" << shortcut.trashPath << "back to" << path;
    }

    // Under the possibly changed id, and saved before the reload, so the instance reappears in its
    // old group.
    m_instanceGroupIndex.insert(item.id, item.group);
    increaseGroupCount(item.group);
    saveGroupList();
    emit instancesChanged();
    return restored;
}

bool InstanceList::trashedSomething() const
{
    return !m_trashHistory.isEmpty();
}

// Deletes for good; nothing enters the trash history. The folder goes first, so when that fails
// the instance keeps its shortcuts and its group. As with trashInstance, the row disappears
// through the watcher.
bool InstanceList::deleteInstance(const QString& id)
{
    BaseInstance* instance = getInstanceById(id);
    if (!instance) {
        qWarning() << "Cannot delete instance" << id << ". No such instance is present (deleted externally?).";
        return false;
    }
    // The argument may have been the UUID, whereas ungroup() needs the folder id.
    const QString instanceId = instance->id();
    const QList<ShortcutData> shortcuts = ownShortcuts(*instance);
    qDebug() << "Will delete instance" << instanceId;
    if (!FS::deletePath(instance->instanceRoot())) {
        qWarning() << "Deletion of instance" << instanceId << "has not been completely successful...";
        return false;
    }
    qDebug() << "Instance" << instanceId << "has been deleted by the launcher.";
    for (const ShortcutData& shortcut : shortcuts)
        deleteShortcut(shortcut, instanceId, "has not been successful...");
    ungroup(instanceId);
    return true;
}
