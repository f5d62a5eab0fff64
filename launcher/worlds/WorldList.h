#pragma once

#include "worlds/World.h"

#include <QAbstractListModel>
#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QTimer>

#include <atomic>
#include <memory>

class GameInstance;
class QFileSystemWatcher;
class Task;

// The worlds of an instance's saves folder, one row per world folder, ordered by folder name. Listing is
// quick and done on the GUI thread; each world's level data and size are read by a job on the global
// thread pool, and its row fills in when the job reports back. While watched, the list follows folders
// appearing, vanishing and being renamed.
class WorldList : public QAbstractListModel {
    Q_OBJECT

public:
    enum Columns { ColumnName, ColumnGameMode, ColumnLastPlayed, ColumnSize, ColumnCount };
    enum Roles {
        SortValueRole = Qt::UserRole,
        WorldPointerRole,
        FolderPathRole,
        SeedValueRole,
        LevelNameRole,
        // 261 is not served.
        LastPlayedTimeRole = LevelNameRole + 2,
        DiskSizeRole,
        IconPathRole,
        SymLinkedRole,
    };

    // Creates the saves folder when missing; the list stays empty and unwatched until updated.
    WorldList(const QString& dir, GameInstance* instance);
    ~WorldList() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column, const QModelIndex& parent) override;
    Qt::DropActions supportedDragActions() const override;
    Qt::DropActions supportedDropActions() const override;

    // Rebuilds the rows from the folder and starts reading them; false, changing nothing, when the
    // saves folder cannot be read.
    virtual bool update();
    // Deletes the row's world icon; false when there was none or it could not be deleted.
    virtual bool resetIcon(int row);
    // The saves folder exists and is readable.
    virtual bool isValid() const;

    void startWatching();
    void stopWatching();
    bool isWatching() const { return m_watching; }

    // Puts a world folder or archive into the saves folder, here and now, under a free folder name
    // after the world's level name (else its folder's or archive's name). False when nothing was installed.
    bool installWorld(const QFileInfo& source);
    // Drops the row of a world that is gone; false when no row shows it.
    bool removeWorldFromModel(const QFileInfo& location);

    // Null for a row outside the list.
    std::unique_ptr<Task> createCopyWorldTask(int row, const QString& newName);
    std::unique_ptr<Task> createDeleteWorldTask(int row);
    std::unique_ptr<Task> createInstallWorldTask(const QFileInfo& source);

    QDir dir() const { return m_dir; }
    GameInstance* instance() const { return m_instance; }
    QString instDirPath() const;
    // The rows' records, valid until the list next changes.
    const QList<World>& allWorlds() const { return m_worlds; }

Q_SIGNALS:
    // A row was removed by removeWorldFromModel.
    void changed();

public Q_SLOTS:
    void directoryChanged(const QString& path);
    void loadWorldsAsync();

private:
    void applyLoaded(int row, const World& loaded, quint64 generation);
    QString displayName(const World& world) const;
    bool copyWorldFolder(const QFileInfo& source, const QString& name);
    bool extractWorldArchive(const QFileInfo& source, const World& world);
    // A free folder in the saves folder, named after the world.
    QString targetFor(const QString& worldName) const;

    GameInstance* m_instance;
    QFileSystemWatcher* m_watcher;
    bool m_watching = false;
    QDir m_dir;
    QList<World> m_worlds;
    // Moves on with every rebuild: a job of an older one drops its walk and its result.
    std::shared_ptr<std::atomic<quint64>> m_generation = std::make_shared<std::atomic<quint64>>(0);
    // A burst of folder events rebuilds the list once.
    QTimer m_settle;
};
