#pragma once

#include <QAbstractListModel>
#include <QStringList>

class Setting;
class SettingsObject;

// Stand-in for the instance list: the ids of the folders directly inside the instance folders that
// hold an "instance.cfg", the first folder winning an id found twice. Instance objects, groups,
// watching and staging come with the instance store.
class InstanceList : public QAbstractListModel {
    Q_OBJECT

public:
    enum InstListError { NoError = 0 };
    enum AdditionalRoles { InstanceIDRole = 0x34B1CB49 };

    // Each folder is created when missing, relative to the working directory.
    InstanceList(SettingsObject* settings, const QStringList& instanceFolders, QObject* parent);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    InstListError loadList();
    // Writes whatever the instances still have pending.
    void saveNow();

    QStringList instanceIds() const;
    QStringList rootFolders() const;

public Q_SLOTS:
    void on_InstFolderChanged(const Setting& setting, QVariant value);

private:
    void setRoots(const QStringList& folders);

    SettingsObject* m_globalSettings;
    QStringList m_roots;
    QStringList m_ids;
};
