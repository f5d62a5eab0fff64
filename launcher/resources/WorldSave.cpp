/*
 * Guards the layout and the folder name with one mutex, taken anew by each accessor; valid takes
 * no lock itself because saveFormat does and QMutex is not recursive.
 */
#include "resources/WorldSave.h"

#include <QMutexLocker>

void WorldSave::setSaveFormat(WorldSaveFormat format)
{
    QMutexLocker locker(&m_lock);
    m_format = format;
}

void WorldSave::setSaveDirName(QString name)
{
    QMutexLocker locker(&m_lock);
    m_saveDirName = std::move(name);
}

WorldSaveFormat WorldSave::saveFormat() const
{
    QMutexLocker locker(&m_lock);
    return m_format;
}

QString WorldSave::saveDirName() const
{
    QMutexLocker locker(&m_lock);
    return m_saveDirName;
}

bool WorldSave::valid() const
{
    return saveFormat() != WorldSaveFormat::INVALID;
}
