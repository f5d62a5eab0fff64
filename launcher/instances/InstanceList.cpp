#include "instances/InstanceList.h"

#include "filesystem/Paths.h"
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
    return parent.isValid() ? 0 : int(m_ids.size());
}

QVariant InstanceList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_ids.size())
        return QVariant();
    if (role == Qt::DisplayRole || role == Qt::EditRole || role == InstanceIDRole)
        return m_ids.at(index.row());
    return QVariant();
}

InstanceList::InstListError InstanceList::loadList()
{
    QStringList ids;
    QSet<QString> seen;
    for (const QString& root : m_roots) {
        qInfo() << "Discovering instances in" << root;
        QDirIterator it(root, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
        while (it.hasNext()) {
            const QFileInfo entry = it.nextFileInfo();
            if (!QFileInfo::exists(QDir(entry.filePath()).filePath(QStringLiteral("instance.cfg"))))
                continue;
            const QString id = entry.fileName();
            if (seen.contains(id)) {
                qWarning() << "Duplicate instance ID" << id << "found in" << root << ". Skipping.";
                continue;
            }
            seen.insert(id);
            ids.append(id);
            qInfo() << "Found instance ID" << id << "in" << root;
        }
    }
    beginResetModel();
    m_ids = ids;
    endResetModel();
    return NoError;
}

void InstanceList::saveNow() {}

QStringList InstanceList::instanceIds() const
{
    return m_ids;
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
