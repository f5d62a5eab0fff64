#pragma once

#include "components/GameType.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QStringList>

class GameInstance;

// The worlds of an instance's saves folder, one row per folder holding "level.dat", by folder name, kept
// up to date while the folder changes. A least form: the level names come with the worlds pages.
class WorldList : public QAbstractListModel {
    Q_OBJECT

public:
    struct Entry {
        // The folder's name.
        QString name;
        GameType gameType;
        // When "level.dat" was last written.
        QDateTime lastPlayed;
    };

    WorldList(const QString& dir, GameInstance* instance);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    QDir dir() const { return m_dir; }
    GameInstance* instance() const { return m_instance; }
    // Reads the folder again.
    void update();
    const QList<Entry>& worlds() const { return m_worlds; }
    // Puts a world into the saves folder under a free folder name: a world folder is copied, a world
    // archive (the folder holding its top-most "level.dat") is extracted. False when nothing was installed.
    bool installWorld(const QFileInfo& source);

private:
    bool copyWorldFolder(const QFileInfo& source);
    bool extractWorldArchive(const QFileInfo& source);
    // A free folder in the saves folder, named after the world.
    QString targetFor(const QString& worldName) const;

    QDir m_dir;
    GameInstance* m_instance;
    QList<Entry> m_worlds;
    QFileSystemWatcher m_watcher;
};
