#pragma once

#include <QAbstractListModel>
#include <QList>

#include "tasks/Task.h"
#include "versionfiles/BaseVersion.h"

// A list model of versions that can load itself, the one interface every version chooser works with.
// The role numbers and names are what choosers and filters rely on.
class BaseVersionList : public QAbstractListModel {
    Q_OBJECT
public:
    enum ModelRoles {
        VersionPointerRole = Qt::UserRole,
        VersionRole,
        VersionIdRole,
        ParentGameVersionRole,
        RecommendedRole,
        LatestRole,
        TypeRole,
        BranchRole,
        PathRole,
        JavaNameRole,
        JavaMajorRole,
        ArchitectureRole,
        SortRole,
    };
    using RoleList = QList<int>;

    explicit BaseVersionList(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // A task that loads the list, not yet started.
    virtual Task::Ptr getLoadTask(bool forceReload) = 0;
    virtual bool isLoaded() const = 0;
    // 0 <= i < count().
    virtual BaseVersion::Ptr at(int i) const = 0;
    virtual int count() const = 0;
    // The roles data() answers.
    virtual RoleList providesRoles() const;
    // The first version whose descriptor is exactly this text; null when none is.
    virtual BaseVersion::Ptr findVersion(const QString& version);
    // Row 0; null for an empty list.
    virtual BaseVersion::Ptr getRecommended() const;
    virtual void sortVersions() = 0;

    // "java17" becomes "Java 17"; other texts stay as they are.
    static QString javaMajorText(const QString& name);

protected Q_SLOTS:
    // What a new set of versions means is up to each list.
    virtual void updateListData(QList<BaseVersion::Ptr> versions) = 0;
};
