#pragma once

#include <QAbstractListModel>
#include <QFileSystemWatcher>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QStringList>

#include <memory>
#include <vector>

class BaseInstance;
class MinecraftInstance;
class Setting;
class SettingsObject;

// The model of every instance in the instance folders (the roots): an instance is a folder directly in a
// root that holds an "instance.cfg", named by its id, the folder's name. The list owns the instances; a
// reload keeps the objects of instances whose folders are still there and adds new ones at the end. The
// roots are watched, and any change of their contents reloads the list.
class InstanceList : public QAbstractListModel {
    Q_OBJECT

public:
    enum InstListError { NoError = 0 };
    enum AdditionalRoles {
        GroupRole = Qt::UserRole,
        InstancePointerRole = 0x34B1CB48,
        InstanceIDRole = 0x34B1CB49,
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
    qint64 getTotalPlayTime();
    void updateTotalPlayTime();
    // The instance's group; empty when it has none.
    QString getInstanceGroup(const QString& id) const;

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
    void saveGroupList();

    struct GroupData {
        QString iconKey;
        int instanceCount = 0;
    };

    qint64 m_totalPlayTime = 0;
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
};
