#pragma once

#include <QMap>
#include <QReadLocker>
#include <QReadWriteLock>
#include <QSet>
#include <QWriteLocker>

// A map shared between threads under one read-write lock. A stale entry no longer matches its source
// but is still answered until add() replaces it.
template <typename K, typename V>
class RWStorage {
public:
    void add(const K& key, const V& value)
    {
        QWriteLocker locker(&m_lock);
        m_entries.insert(key, value);
        m_staleKeys.remove(key);
    }

    bool get(const K& key, V& value) const
    {
        QReadLocker locker(&m_lock);
        const auto entry = m_entries.constFind(key);
        if (entry == m_entries.constEnd())
            return false;
        value = *entry;
        return true;
    }

    V get(const K& key) const
    {
        QReadLocker locker(&m_lock);
        return m_entries.value(key);
    }

    // True as well when there is no entry.
    bool stale(const K& key) const
    {
        QReadLocker locker(&m_lock);
        return !m_entries.contains(key) || m_staleKeys.contains(key);
    }

    void setStale(const K& key)
    {
        QWriteLocker locker(&m_lock);
        if (m_entries.contains(key))
            m_staleKeys.insert(key);
    }

    void remove(const K& key)
    {
        QWriteLocker locker(&m_lock);
        m_entries.remove(key);
        m_staleKeys.remove(key);
    }

    qsizetype size() const
    {
        QReadLocker locker(&m_lock);
        return m_entries.size();
    }

private:
    mutable QReadWriteLock m_lock;
    QMap<K, V> m_entries;
    QSet<K> m_staleKeys;
};
