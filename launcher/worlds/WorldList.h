#pragma once

#include <QAbstractListModel>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QStringList>

class GameInstance;

// The worlds of an instance's saves folder, one row per world folder, by folder name, kept up to date
// while the folder changes. A least form: reading the worlds' own data comes with the worlds pages.
class WorldList : public QAbstractListModel {
    Q_OBJECT

public:
    WorldList(const QString& dir, GameInstance* instance);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    QDir dir() const { return m_dir; }
    GameInstance* instance() const { return m_instance; }
    // Reads the folder again.
    void update();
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
    QStringList m_worlds;
    QFileSystemWatcher m_watcher;
};
