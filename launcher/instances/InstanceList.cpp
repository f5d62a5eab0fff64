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
#include <QSet>

InstanceList::InstanceList(SettingsObject* settings, const QStringList& instanceFolders, QObject* parent)
    : QAbstractListModel(parent), m_globalSettings(settings)
{
    setRoots(instanceFolders);
}

InstanceList::~InstanceList() = default;

void InstanceList::setRoots(const QStringList& folders)
{
    m_roots.clear();
    for (const QString& folder : folders) {
        FS::ensureFolderPathExists(folder);
        const QString canonical = QFileInfo(folder).canonicalFilePath();
        if (!canonical.isEmpty() && !m_roots.contains(canonical))
            m_roots.append(canonical);
    }
}

int InstanceList::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_instances.size());
}

QVariant InstanceList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || size_t(index.row()) >= m_instances.size())
        return QVariant();
    if (role == Qt::DisplayRole || role == Qt::EditRole || role == InstanceIDRole)
        return m_instances.at(size_t(index.row()))->id();
    return QVariant();
}

// An instance found again keeps its object, so a running launch or an open window keeps its instance.
std::unique_ptr<BaseInstance> InstanceList::takeInstance(const QString& rootDir, const QString& configFile)
{
    for (auto& instance : m_instances) {
        if (instance && instance->instanceRoot() == rootDir)
            return std::move(instance);
    }
    return std::make_unique<MinecraftInstance>(m_globalSettings, std::make_unique<INISettingsObject>(configFile), rootDir);
}

InstanceList::InstListError InstanceList::loadList()
{
    std::vector<std::unique_ptr<BaseInstance>> instances;
    QSet<QString> seen;
    for (const QString& root : m_roots) {
        qInfo() << "Discovering instances in" << root;
        QDirIterator it(root, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
        while (it.hasNext()) {
            const QFileInfo entry = it.nextFileInfo();
            const QString configFile = QDir(entry.filePath()).filePath(QStringLiteral("instance.cfg"));
            if (!QFileInfo::exists(configFile))
                continue;
            const QString id = entry.fileName();
            if (seen.contains(id)) {
                qWarning() << "Duplicate instance ID" << id << "found in" << root << ". Skipping.";
                continue;
            }
            seen.insert(id);
            instances.push_back(takeInstance(entry.filePath(), configFile));
            qInfo() << "Found instance ID" << id << "in" << root;
        }
    }
    beginResetModel();
    m_instances = std::move(instances);
    endResetModel();
    return NoError;
}

void InstanceList::saveNow() {}

QStringList InstanceList::instanceIds() const
{
    QStringList ids;
    for (const auto& instance : m_instances)
        ids.append(instance->id());
    return ids;
}

BaseInstance* InstanceList::getInstanceById(const QString& id) const
{
    if (id.isEmpty())
        return nullptr;
    for (const auto& instance : m_instances) {
        if (instance->id() == id)
            return instance.get();
    }
    return nullptr;
}

QStringList InstanceList::rootFolders() const
{
    return m_roots;
}

void InstanceList::on_InstFolderChanged(const Setting&, QVariant)
{
    QStringList wanted{m_globalSettings->get(QStringLiteral("InstanceDir")).toString()};
    wanted += Json::toStringList(m_globalSettings->get(QStringLiteral("AdditionalInstanceDirs")).toString());
    wanted.removeAll(QString());
    const QStringList previous = m_roots;
    setRoots(wanted);
    if (m_roots != previous)
        loadList();
}
