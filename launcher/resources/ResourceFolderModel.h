#pragma once

#include <QAbstractListModel>
#include <QBrush>
#include <QDir>
#include <QFileSystemWatcher>
#include <QHeaderView>
#include <QList>
#include <QMap>
#include <QReadWriteLock>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <optional>
#include <span>

#include "resources/DecorationIcon.h"
#include "resources/Resource.h"
#include "resources/ResourceFolderLoadTask.h"
#include "tasks/ConcurrentTask.h"
#include "tasks/Task.h"

class GameInstance;
class QAction;
class QMenu;
class QTreeView;
class SettingsObject;
namespace ModPlatform {
struct IndexedVersion;
}

// The list model of one content folder of an instance: a row per entry, kept up to date by watching the
// folder and its ".index", rescanned off the GUI thread and merged row by row; new and changed rows are
// parsed on a worker thread of the model's own by the task a subclass supplies. Subclasses (mods, packs)
// replace the records, the parse task and the columns.
class ResourceFolderModel : public QAbstractListModel {
    Q_OBJECT
public:
    // One column of a subclass's table.
    struct Column {
        const char* name;
        SortType sortKey;
        QHeaderView::ResizeMode resizeMode;
        bool hideable;
        const char* toolTip;
    };

    // Sorts and filters rows by their records.
    class ProxyModel : public QSortFilterProxyModel {
    public:
        using QSortFilterProxyModel::QSortFilterProxyModel;

    protected:
        bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
        bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
    };

    // The instance is not owned and may be null.
    ResourceFolderModel(const QDir& dir, GameInstance* instance, bool useMetadata, bool createFolder, QObject* parent = nullptr);
    ~ResourceFolderModel() override;

    // Names the stored view settings of the model's kind.
    virtual QString id() const { return QStringLiteral("resource"); }

    // Both folders: the index folder first, then the content folder. Starting makes the next scan clean up
    // orphaned metadata, even when already watching.
    virtual bool startWatching() { return startWatching({indexDir().absolutePath(), m_dir.absolutePath()}); }
    virtual bool stopWatching() { return stopWatching({indexDir().absolutePath(), m_dir.absolutePath()}); }
    bool startWatching(const QStringList& paths);
    bool stopWatching(const QStringList& paths);

    QDir dir() const { return m_dir; }
    // Where the entries' metadata files lie.
    virtual QDir indexDir() const { return QDir(QStringLiteral("%1/.index").arg(m_dir.absolutePath())); }
    // Null when the model belongs to no instance.
    GameInstance* instance() const { return m_instance; }
    QString instDirPath() const;
    // "NumberOfConcurrentTasks" of the global settings: how many of the entries' files are read at once.
    int concurrentTasks() const;

    // Copies a file or folder into the folder; false when nothing was installed.
    virtual bool installResource(QString path);
    // Writes the file's CurseForge metadata first when the version names a project; installs either way.
    // The install may end after the call returns; done, when given, then gets whether it installed the file.
    virtual void installResourceWithFlameMetadata(const QString& path,
                                                  ModPlatform::IndexedVersion& version,
                                                  std::function<void(bool)> done = {});
    // Deletes the entry with that file name (a disabled one found by its enabled name).
    virtual bool uninstallResource(const QString& fileName, bool preserveMetadata = false);
    // Moves the entries to the trash, metadata included.
    virtual bool deleteResources(const QList<QModelIndex>& indexes);
    virtual void deleteMetadata(const QList<QModelIndex>& indexes);
    // Renames the entries to or from their disabled names; asks first while the game runs.
    virtual bool setResourceEnabled(const QList<QModelIndex>& indexes, EnableAction action);
    // Sets the update lock in the entries' metadata files.
    bool setUpdateLock(const QList<QModelIndex>& indexes, EnableAction action);

    // Starts a rescan; false when none was started (one already runs: it is followed by one more).
    virtual bool update();
    virtual ResourceFolderLoadTask* createUpdateTask();
    // Starts the parse task of the record, unless it is being or has been parsed.
    virtual void resolveResource(const Resource::Ptr& resource);
    bool hasPendingParseTasks() const { return !m_activeParseTasks.isEmpty(); }

    Resource::Ptr find(const QString& id) const;
    QList<Resource*> allResources() const;
    QList<Resource*> selectedResources(const QList<QModelIndex>& indexes) const;
    // The record of a row inside the list.
    const Resource& at(int row) const { return *m_resources.at(row); }
    bool validateIndex(const QModelIndex& index) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QStringList mimeTypes() const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column, const QModelIndex& parent) override;
    Qt::DropActions supportedDropActions() const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    QBrush rowBackground(int row) const;
    virtual QList<DecorationIcon> icons(int row) const;
    virtual bool supportsImage() const { return false; }
    SortType columnToSortKey(int column) const { return m_columnSortKeys.at(column); }
    QHeaderView::ResizeMode columnResizeMode(int column) const { return m_columnResizeModes.at(column); }

    static ProxyModel* createFilterProxyModel(QObject* parent = nullptr);
    QMenu* createHeaderContextMenu(QTreeView* view);
    void saveColumns(QTreeView* view);
    void loadColumns(QTreeView* view);
    void setupHeaderAction(QAction* action, int column);

    void applyUpdates(QSet<QString>& currentSet, QSet<QString>& newSet, QMap<QString, Resource::Ptr>& newResources);

Q_SIGNALS:
    // After an update that no further scan follows.
    void updateFinished();
    void parseFinished();
    void sizeHintChanged();
    void iconChanged(int row);

public Q_SLOTS:
    void directoryChanged(const QString& path);

protected Q_SLOTS:
    virtual void onUpdateSucceeded();
    virtual void onUpdateFailed() {}
    virtual void onParseSucceeded(int ticket, const QString& resourceId);
    // An archive or folder stays listed, marked unreadable with the reason; another file is left out.
    virtual void onParseFailed(int ticket, const QString& resourceId, const QString& reason);

protected:
    // A task to run before every scan; none in the base.
    virtual Task* createPreUpdateTask() { return nullptr; }
    virtual Resource* createResource(const QFileInfo& file) { return new Resource(file); }
    // The task that fills a record's details; none in the base.
    virtual Task* createParseTask(Resource&) { return nullptr; }
    // Records that have just left the rows (removed, or replaced by a rescan's record); they stay alive
    // until the call returns, so whoever refers to them can let go.
    virtual void resourcesDropped(const QList<Resource*>&) {}

    // Replaces the column lists; names and tooltips are translated in the context of the subclass's class,
    // and the first column's header text stays empty.
    void setColumns(std::span<const Column> columns);
    // The header text and tooltip of a column given to setColumns; nothing for other sections and roles.
    QVariant columnHeader(int section, int role) const;

    // The ticket the next parse task gets.
    int nextResolutionTicket() const { return m_nextResolutionTicket.load(); }
    // The running parse task of the ticket; null when it is no longer current.
    Task::Ptr activeParseTask(int ticket) const { return m_activeParseTasks.value(ticket); }
    // The row of the id when the parse ticket is still current.
    std::optional<int> currentParseRow(int ticket, const QString& resourceId) const;

    // The settings the instance's own lie over; null without an instance or when the program keeps none.
    SettingsObject* globalSettings() const;
    // "ShowModIncompat".
    bool showIncompatibilities() const;

    bool m_showImages = true;
    QList<SortType> m_columnSortKeys;
    QStringList m_columnNames;
    QStringList m_columnNamesTranslated;
    QList<QHeaderView::ResizeMode> m_columnResizeModes;
    QList<bool> m_columnsHideable;
    QStringList m_columnToolTips;

    QDir m_dir;
    GameInstance* m_instance;
    QFileSystemWatcher m_watcher;
    bool m_isWatching = false;
    bool m_isIndexed;
    bool m_firstFolderLoad = true;

    Task::Ptr m_currentUpdateTask;
    // Counts updates, so a late report of an earlier one is told apart.
    quint64 m_updateGeneration = 0;
    bool m_scheduledUpdate = false;

    QList<Resource::Ptr> m_resources;
    QMap<QString, int> m_resourcesIndex;

private:
    void fitColumn(QTreeView* view, int column);

    // What a scan on another thread makes its records through; emptied, under the lock, when the model goes.
    struct RecordMaker {
        QReadWriteLock lock;
        ResourceFolderModel* model = nullptr;
    };

    // A record for the scan, with the model's icon hook; on the scan's thread.
    Resource* makeRecord(const QFileInfo& file);
    // Ends the update of that number, once, however its end is reported.
    void endUpdate(quint64 generation);
    void rebuildIndex();
    void abortParseOf(const Resource& resource);
    void emitRowChanged(int row);
    // Calls change for every index that names a row (column 0, this model); true when every call was.
    bool changeRows(const QList<QModelIndex>& indexes, const std::function<bool(int row, Resource&)>& change);
    bool installFile(const QString& source, const QString& target);
    bool installFolder(const QString& source, const QString& target);
    bool afterInstall();
    // Asks before renaming files of a running game.
    bool confirmToggle() const;

    QString settingKey(const char* name) const;
    // Where column visibility is kept: the instance's settings while it overrides, else the global ones.
    SettingsObject* visibilityTarget() const;
    void applyVisibility(QTreeView* view, const QString& visibility);
    void onColumnToggled(QTreeView* view, int column, bool shown);

    // How a parse ended, kept until the parses asked for before it have ended too.
    enum class ParseOutcome { Succeeded, Failed, Other };
    struct ParseEnd {
        QString resourceId;
        ParseOutcome outcome = ParseOutcome::Other;
        QString failure;
        bool ended = false;
    };
    // Hands on the ends of parses in the order they were asked for, the first ones that have ended.
    void deliverParseEnds();

    std::shared_ptr<RecordMaker> m_recordMaker = std::make_shared<RecordMaker>();
    shared_qobject_ptr<ConcurrentTask> m_parseComposite;
    bool m_parseCompositeStarted = false;
    QMap<int, Task::Ptr> m_activeParseTasks;
    // The current parses by ticket, in the order they were asked for, until their ends are handed on.
    QMap<int, ParseEnd> m_parseEnds;
    std::atomic<int> m_nextResolutionTicket = 0;
};
