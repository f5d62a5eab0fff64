#pragma once

#include <QAbstractListModel>
#include <QStringList>

#include <memory>
#include <vector>

class BaseInstance;
class Setting;
class SettingsObject;

// Stand-in for the instance list: a game instance for each folder directly inside the instance folders
// that holds an "instance.cfg", the first folder winning an id found twice. Instance kinds, groups,
// watching and staging come with the instance store.
class InstanceList : public QAbstractListModel {
    Q_OBJECT

public:
    enum InstListError { NoError = 0 };
    enum AdditionalRoles { InstanceIDRole = 0x34B1CB49 };

    // Each folder is created when missing, relative to the working directory.
    InstanceList(SettingsObject* settings, const QStringList& instanceFolders, QObject* parent);
    ~InstanceList() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    InstListError loadList();
    // Writes whatever the instances still have pending.
    void saveNow();

    QStringList instanceIds() const;
    // The instance with that id, owned by the list; null for an empty or unknown id.
    BaseInstance* getInstanceById(const QString& id) const;
    QStringList rootFolders() const;

public Q_SLOTS:
    void on_InstFolderChanged(const Setting& setting, QVariant value);

private:
    void setRoots(const QStringList& folders);
    std::unique_ptr<BaseInstance> takeInstance(const QString& rootDir, const QString& configFile);

    SettingsObject* m_globalSettings;
    QStringList m_roots;
    std::vector<std::unique_ptr<BaseInstance>> m_instances;
};
