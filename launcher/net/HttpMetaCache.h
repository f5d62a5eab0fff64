#pragma once

#include <QDir>
#include <QFuture>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include <memory>

#include "net/MetaEntry.h"

// The persistent index of downloaded files, per named base folder: content checksum, the server's
// validators and freshness of each file, kept in one JSON file that is written 30 seconds after the
// last change and when the index is destroyed.
class HttpMetaCache : public QObject {
    Q_OBJECT
public:
    struct EntryMap {
        QString basePath;
        QMap<QString, MetaEntry::Ptr> entries;
    };

    // An empty path keeps the index in memory only.
    explicit HttpMetaCache(QString path = QString());
    ~HttpMetaCache() override;

    // The first registration of a name wins.
    void addBase(const QString& base, const QString& basePath);
    // The launcher's base folders, each below the data directory.
    void addStandardBases(const QDir& dataDir);
    // Empty for an unknown base.
    QString getBasePath(const QString& base) const;
    // The folders evictAll empties, sorted, without those that lie inside another.
    QStringList baseFolders() const;

    // The entry to download through, never null: the stored one when its file is still what the index
    // remembers and it has not expired, else a new stale one. The path is cleaned first: forbidden
    // characters become '-' and it cannot lead out of the base folder.
    MetaEntry::Ptr resolveEntry(const QString& base, const QString& path, const QString& expectedETag = QString());
    // A new stale entry, not stored.
    MetaEntry::Ptr staleEntry(const QString& base, const QString& path);
    // The stored entry, or null.
    MetaEntry::Ptr getEntry(const QString& base, const QString& path);

    // Stores a filled entry; false (and logged) for an unknown base, a stale entry or a path that
    // leaves its base folder.
    bool updateEntry(MetaEntry::Ptr entry);
    // Marks the entry stale; it stays in the index but is no longer written to the file.
    bool evictEntry(MetaEntry::Ptr entry);
    // Forgets every entry and deletes the contents of every base folder; false when a deletion failed.
    bool evictAll();

    // Reads the index file, on a worker thread: the first use of the index waits until it is read.
    // A missing, damaged or foreign file loads nothing (a damaged one is logged) and is replaced at the
    // next save.
    void Load();
    // Saves 30 seconds after the last of a burst of changes.
    void SaveEventually();

    // Cleans a path the way resolveEntry does.
    static QString cleanRelativePath(const QString& path);

public Q_SLOTS:
    void SaveNow();

private:
    struct LoadedIndex {
        QMap<QString, QMap<QString, MetaEntry::Ptr>> bases;
        QString error;
    };
    static LoadedIndex readIndex(const QString& indexFile, const QSet<QString>& bases);
    // Takes in what a pending load has read.
    void waitForLoad();

    QMap<QString, EntryMap> m_entries;
    QString m_indexFile;
    QTimer m_saveTimer;
    QFuture<LoadedIndex> m_pendingLoad;
    bool m_loading = false;
};
