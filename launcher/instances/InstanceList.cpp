#include "instances/InstanceList.h"

#include "filesystem/Paths.h"
#include "instances/MinecraftInstance.h"
#include "settings/INISettingsObject.h"
#include "settings/SettingsObject.h"
#include "utils/Json.h"

#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMimeData>

#include <algorithm>

namespace {

const QString instanceIdMimeType = QStringLiteral("application/x-instanceid");

}  // namespace

InstanceList::InstanceList(SettingsObject* settings, const QStringList& instanceFolders, QObject* parent)
    : QAbstractListModel(parent), m_globalSettings(settings), m_watcher(new QFileSystemWatcher(this))
{
    connect(this, &InstanceList::instancesChanged, this, &InstanceList::loadList);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &InstanceList::instanceDirContentsChanged);
    setRoots(canonicalRoots(instanceFolders));
}

InstanceList::~InstanceList() = default;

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

void InstanceList::setRoots(const QStringList& roots)
{
    if (!m_instanceDirs.isEmpty())
        m_watcher->removePaths(m_instanceDirs);
    m_instanceDirs = roots;
    if (!m_instanceDirs.isEmpty())
        m_watcher->addPaths(m_instanceDirs);
}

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
            return getInstanceGroup(instance->id());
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
    const QString name = value.toString().replace(QLatin1Char('\n'), QLatin1Char(' ')).trimmed().left(128);
    if (name == instance->name())
        return true;
    if (name.isEmpty())
        return false;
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
    return QAbstractListModel::mimeTypes() << instanceIdMimeType;
}

QMimeData* InstanceList::mimeData(const QModelIndexList& indexes) const
{
    QMimeData* mime = QAbstractListModel::mimeData(indexes);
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
                const QString target = QFileInfo(entry.symLinkTarget()).canonicalFilePath();
                const bool intoRoot = std::any_of(m_instanceDirs.cbegin(), m_instanceDirs.cend(), [&target](const QString& other) {
                    return target == other || target.startsWith(other + QLatin1Char('/'));
                });
                if (intoRoot) {
                    qDebug() << "Ignoring symlink" << entry.filePath() << "that leads into a configured instance root";
                    continue;
                }
            }
            const QString id = entry.fileName();
            if (const auto claimed = m_instanceRoots.constFind(id); claimed != m_instanceRoots.cend()) {
                qWarning() << "Duplicate instance ID" << id << "found in" << root << "- already claimed by" << *claimed << ". Skipping.";
                continue;
            }
            m_instanceRoots.insert(id, root);
            ids.append(id);
            qInfo() << "Found instance ID" << id << "in" << root;
        }
    }
    m_instancesProbed = true;
    return ids;
}

std::unique_ptr<MinecraftInstance> InstanceList::loadInstance(const QString& id)
{
    if (!m_groupsLoaded)
        loadGroupList();
    const QString folder = FS::PathCombine(rootDirOf(id), id);
    auto settings = std::make_unique<INISettingsObject>(FS::PathCombine(folder, QStringLiteral("instance.cfg")));
    settings->registerSetting(QStringLiteral("InstanceType"), QString());
    const QString type = settings->get(QStringLiteral("InstanceType")).toString();
    if (!type.isEmpty() && type != QLatin1String("OneSix")) {
        qDebug() << "Instance " << id << "has invalid type" << type;
        return nullptr;
    }
    auto instance = std::make_unique<MinecraftInstance>(m_globalSettings, std::move(settings), folder);
    qDebug() << "Loaded instance" << instance->name() << "from" << instance->instanceRoot();
    if (const auto shortcuts = instance->shortcuts(); !shortcuts.isEmpty())
        qDebug() << "Loaded" << shortcuts.size() << "shortcut(s) for instance" << instance->name();
    return instance;
}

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
    for (int row : std::as_const(gone))
        m_instances.at(size_t(row))->invalidate();
    removeRows(gone);

    if (!added.empty())
        add(added);
    updateTotalPlayTime();
    return NoError;
}

// Removes the rows in blocks of neighbours, highest first, so the lower rows keep their numbers.
void InstanceList::removeRows(const QList<int>& rowsDescending)
{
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

void InstanceList::add(std::vector<std::unique_ptr<MinecraftInstance>>& instances)
{
    const int first = int(m_instances.size());
    beginInsertRows(QModelIndex(), first, first + int(instances.size()) - 1);
    for (auto& instance : instances) {
        BaseInstance* raw = instance.get();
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
    const int row = getInstIndex(instance);
    if (row < 0)
        return;
    emit dataChanged(index(row), index(row));
    updateTotalPlayTime();
}

void InstanceList::instanceDirContentsChanged(const QString&)
{
    emit instancesChanged();
}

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

QString InstanceList::rootDirOf(const QString& id) const
{
    const auto root = m_instanceRoots.constFind(id);
    if (root != m_instanceRoots.cend())
        return *root;
    return m_instanceDirs.value(0);
}

qint64 InstanceList::getTotalPlayTime()
{
    updateTotalPlayTime();
    return m_totalPlayTime;
}

void InstanceList::updateTotalPlayTime()
{
    m_totalPlayTime = 0;
    for (const auto& instance : m_instances) {
        if (instance->countTimePlayed())
            m_totalPlayTime += instance->totalTimePlayed();
    }
}

QString InstanceList::getInstanceGroup(const QString& id) const
{
    return m_instanceGroupIndex.value(id);
}

void InstanceList::on_InstFolderChanged(const Setting&, QVariant)
{
    QStringList wanted{m_globalSettings->get(QStringLiteral("InstanceDir")).toString()};
    wanted += Json::toStringList(m_globalSettings->get(QStringLiteral("AdditionalInstanceDirs")).toString());
    wanted.removeAll(QString());
    const QStringList roots = canonicalRoots(wanted);
    if (roots == m_instanceDirs)
        return;
    if (m_groupsLoaded)
        saveGroupList();
    setRoots(roots);
    m_groupsLoaded = false;
    if (!m_instances.empty()) {
        beginRemoveRows(QModelIndex(), 0, int(m_instances.size()) - 1);
        m_instances.clear();
        endRemoveRows();
    }
    emit instancesChanged();
}

// The groups and their file come with the instance groups; until then every instance is ungrouped and
// no groups file is read or written.
void InstanceList::loadGroupList() {}

void InstanceList::saveGroupList() {}

void InstanceList::on_GroupStateChanged(const QString&, bool) {}
