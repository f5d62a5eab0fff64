/*
 * Keeps a count per path under one mutex, which each method holds throughout, so a check never
 * sees a half-made change.
 */
#include "filesystem/SavePathTable.h"

#include <QMutexLocker>

void SavePathTable::addQSavePath(const QString& path)
{
    QMutexLocker locker(&m_mutex);
    // A path not yet listed starts at 0 and becomes 1.
    m_paths[path] += 1;
}

void SavePathTable::removeQSavePath(const QString& path)
{
    QMutexLocker locker(&m_mutex);
    auto it = m_paths.find(path);
    if (it == m_paths.end())
        return;
    if (it.value() >= 2)
        it.value() -= 1;
    else
        m_paths.erase(it);
}

bool SavePathTable::checkQSavePath(const QString& path) const
{
    QMutexLocker locker(&m_mutex);
    // Registered paths are beginnings of the names asked about, so a hash lookup cannot find them
    // and the keys are tried in turn.
    for (auto it = m_paths.cbegin(); it != m_paths.cend(); ++it) {
        if (it.value() > 0 && path.startsWith(it.key(), Qt::CaseSensitive))
            return true;
    }
    return false;
}
