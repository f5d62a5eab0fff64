#pragma once

#include "instances/TrashHistoryItem.h"
#include "tasks/Task.h"

#include <QAbstractListModel>
#include <QFileSystemWatcher>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QStringList>

#include <memory>
#include <vector>

class BaseInstance;
class InstanceTask;
class QJsonObject;
class MinecraftInstance;
class Setting;
class SettingsObject;

// The model of every instance in the instance folders (the roots): an instance is a folder directly in a
// root that holds an "instance.cfg", named by its id, the folder's name. The list owns the instances; a
// reload keeps the objects of instances whose folders are still there and adds new ones at the end. The
// roots are watched, and any change of their contents reloads the list.
//
// Instances are sorted into named groups kept in "instgroups.json" in the data directory. New instances
// are built in a staging folder inside ".tmp" of a root and committed by the list. Trashed instances can
// be put back while the list lives.
class InstanceList : public QAbstractListModel {
    Q_OBJECT

public:
    enum InstListError { NoError = 0 };
    enum AdditionalRoles {
        GroupRole = Qt::UserRole,
        InstancePointerRole = 0x34B1CB48,
        InstanceIDRole = 0x34B1CB49,
    };
    // Why an instance did or did not go to the trash.
    enum class TrashResult : quint8 {
        Trashed = 0,
        NoSuchInstance = 1,
        // This system keeps no trash: deleting for good is the only way to remove the instance.
        NoTrash = 2,
        // The trash exists but refused the folder: the instance is still there, and deleting it for good
        // needs the user's word.
        Failed = 3,
    };

    // Each root is created when missing, relative to the working directory; the first is the main root.
    InstanceList(SettingsObject* settings, const QStringList& instanceFolders, QObject* parent);
    ~InstanceList() override;

    QModelIndex index(int row, int column = 0, const QModelIndex& parent = QModelIndex()) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // Renames the instance (the folder keeps its name).
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column, const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column, const QModelIndex& parent) override;
    Qt::DropActions supportedDragActions() const override;
    Qt::DropActions supportedDropActions() const override;

    InstListError loadList();
    // Writes what the instances still have pending.
    void saveNow();

    // By id, else by UUID; null for an empty or unknown id. Owned by the list.
    BaseInstance* getInstanceById(const QString& id) const;
    QModelIndex getInstanceIndexById(const QString& id) const;
    int getInstIndex(BaseInstance* instance) const;
    BaseInstance* getInstanceByManagedName(const QString& name) const;
    // The ids of the instances that link to that one.
    QStringList getLinkedInstancesById(const QString& id) const;
    // The root the id was found in; the main root for an id never found.
    QString rootDirOf(const QString& id) const;
    // Seconds played in the instances that count towards the total.
    qint64 getTotalPlayTime() const;

    // The group of the instance found by id or UUID; empty when it has none or there is no such instance.
    QString getInstanceGroup(const QString& id) const;
    // An empty group is no group. Writes the groups file when something changed.
    void setInstanceGroup(const QString& id, QString group);
    // Every group name, sorted.
    QStringList getGroups();
    // The empty name is the section of the instances without a group.
    bool isGroupCollapsed(const QString& group) const;
    QString getGroupIconKey(const QString& group) const;
    // An empty key clears the icon.
    void setGroupIconKey(const QString& group, const QString& iconKey);
    // The caller refuses empty names and names in use.
    void renameGroup(const QString& oldName, const QString& newName);
    // The group's instances become ungrouped; the instances stay.
    void deleteGroup(const QString& name);

    // Wraps a creation task in the task that stages and commits its instance; the caller runs the result.
    Task::Ptr wrapInstanceTask(std::unique_ptr<InstanceTask> task);
    // A new empty folder in ".tmp" of the root (the main root when empty); empty when none could be made
    // or the root is not configured.
    QString getStagedInstancePath(const QString& targetRoot);
    // Moves the staged folder into its root (or over the instance it updates) and groups it. On failure
    // nothing is left at the destination and the staged folder stays for another attempt.
    bool commitStagedInstance(const QString& stagingPath, InstanceTask* task, QString group);

    // Moves the instance folder and its shortcuts to the trash and remembers them for an undo. The
    // instance is ungrouped only when its folder went. Callers delete for good only when the result is
    // NoTrash, and after asking the user again when it is Failed.
    bool trashInstance(const QString& id, TrashResult* result = nullptr);
    // Puts the last trashed instance back; true also when there was nothing to put back.
    bool undoTrashInstance();
    bool trashedSomething() const;
    // Deletes the instance folder for good (links inside it are removed, never followed) and then its
    // shortcuts; the instance is ungrouped only when its folder went. True when the folder is gone.
    bool deleteInstance(const QString& id);

Q_SIGNALS:
    // The instance folders may have changed; reloads the list.
    void instancesChanged();
    void instanceSelectRequest(QString instanceId);

public Q_SLOTS:
    void on_InstFolderChanged(const Setting& setting, QVariant value);
    void on_GroupStateChanged(const QString& group, bool collapsed);

private Q_SLOTS:
    void propertiesChanged(BaseInstance* instance);
    void instanceDirContentsChanged(const QString& path);

private:
    // The canonical paths of the folders, created when missing, without duplicates.
    static QStringList canonicalRoots(const QStringList& folders);
    void setRoots(const QStringList& roots);
    QStringList discoverInstances();
    std::unique_ptr<MinecraftInstance> loadInstance(const QString& id);
    void add(std::vector<std::unique_ptr<MinecraftInstance>>& instances);
    void removeRows(const QList<int>& rowsDescending);

    void loadGroupList();
    void readGroups(const QJsonObject& groups);
    void saveGroupList();
    // Moves a groups file that could not be read aside, so that writing never destroys it; false when it
    // is still in the way.
    bool backUpUnreadableGroupFile();
    void increaseGroupCount(const QString& group);
    void decreaseGroupCount(const QString& group);
    // Drops the instance's group entry and writes the groups file.
    void ungroup(const QString& id);
    void emitGroupChanged(BaseInstance* instance);

    // Moves the staged folder to a free destination; a failure leaves nothing there.
    static bool moveStagedFolder(const QString& stagingPath, const QString& destination);
    // The recorded shortcuts that are the launcher's shortcut files of this instance. A record may name any
    // path (an imported or hand-edited setting), and only those files are ever trashed or deleted.
    static QList<ShortcutData> ownShortcuts(const BaseInstance& instance);
    void trashShortcuts(const BaseInstance& instance, TrashHistoryItem& item);
    static void deleteShortcut(const ShortcutData& shortcut, const QString& id, const char* failureEnding);

    struct GroupData {
        QString iconKey;
        int instanceCount = 0;
    };

    std::vector<std::unique_ptr<MinecraftInstance>> m_instances;
    QMap<QString, GroupData> m_groupNameCache;
    SettingsObject* m_globalSettings;
    QStringList m_instanceDirs;
    QHash<QString, QString> m_instanceRoots;
    QFileSystemWatcher* m_watcher;
    QSet<QString> m_collapsedGroups;
    QMap<QString, QString> m_instanceGroupIndex;
    bool m_groupsLoaded = false;
    bool m_instancesProbed = false;
    QList<TrashHistoryItem> m_trashHistory;
    // The groups file exists but could not be read: it is moved aside before the next write.
    bool m_groupFileUnreadable = false;
};
