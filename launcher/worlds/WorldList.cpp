#include "worlds/WorldList.h"

#include "worlds/World.h"

WorldList::WorldList(const QString& dir, GameInstance* instance) : m_dir(dir), m_instance(instance)
{
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &WorldList::update);
    update();
}

int WorldList::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_worlds.size());
}

QVariant WorldList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_worlds.size() || role != Qt::DisplayRole)
        return {};
    return m_worlds.at(index.row());
}

void WorldList::update()
{
    beginResetModel();
    m_worlds = m_dir.exists() ? m_dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name) : QStringList();
    endResetModel();
    if (m_dir.exists() && !m_watcher.directories().contains(m_dir.absolutePath()))
        m_watcher.addPath(m_dir.absolutePath());
}

bool WorldList::installWorld(const QFileInfo& source)
{
    const bool installed = World(source).install(m_dir.absolutePath());
    update();
    return installed;
}
