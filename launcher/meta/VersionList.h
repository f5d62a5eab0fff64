#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

#include <memory>

#include "meta/BaseEntity.h"
#include "meta/BaseVersionList.h"
#include "meta/Version.h"

namespace Meta {

class Index;

// Every known version of one component: a loadable document ("<uid>/index.json"), a list model of the
// versions for version choosers, and the registry of the component's version objects, which it hands out
// even before it has loaded and keeps, updating them in place when loaded again. Rows change only with
// the model's insert, remove, move and change signals.
class VersionList : public BaseVersionList, public BaseEntity {
    Q_OBJECT
    Q_PROPERTY(QString uid READ uid CONSTANT)
    Q_PROPERTY(QString name READ name NOTIFY nameChanged)
public:
    using Ptr = std::shared_ptr<VersionList>;

    enum Roles {
        UidRole = Qt::UserRole + 100,
        TimeRole,
        RequiresRole,
        MetaVersionRole,
    };

    explicit VersionList(const QString& uid, QObject* parent = nullptr);

    // The index whose load comes first in getLoadTask; set by the index that holds the list.
    void setIndex(Index* index);

    Task::Ptr getLoadTask(bool forceReload) override;
    // Loads the list in a nested event loop unless it is loaded already; returns whatever the load did.
    void waitToLoad();
    bool isLoaded() const override;
    BaseVersion::Ptr at(int i) const override;
    int count() const override;
    RoleList providesRoles() const override { return m_providedRoles; }
    void setProvidedRoles(RoleList roles) { m_providedRoles = std::move(roles); }
    // The newest release of the first load that had one, kept up by merges.
    BaseVersion::Ptr getRecommended() const override { return m_recommended; }
    // By the versions' own ordering, ascending.
    void sortVersions() override;

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString localFilename() const override { return m_uid + QStringLiteral("/index.json"); }
    std::expected<void, QString> parse(const QJsonObject& json) override;

    QString uid() const { return m_uid; }
    QString name() const { return m_name; }
    // The name, or the uid when there is none.
    QString humanReadable() const { return m_name.isEmpty() ? m_uid : m_name; }
    void setName(const QString& name);
    // In list order.
    const QList<Version::Ptr>& versions() const { return m_versions; }

    // The version of that id, never null: an unknown one is created and appended as a row.
    Version::Ptr getVersion(const QString& version);
    bool hasVersion(const QString& version) const;

    // Replaces the rows by these versions, newest first.
    void setVersions(const QList<Version::Ptr>& versions);
    // Takes in a freshly read list: known versions are updated in place, new ones appended; none is dropped.
    void merge(const Ptr& other);
    // Takes the name and the announced digest that the index lists for this uid.
    void mergeFromIndex(const Ptr& other);

    // With releasesOnly only versions of type "release" count; the later row wins a tie; null when none counts.
    Version::Ptr getLatest(bool releasesOnly) const;
    // Among the versions that require exactly that version of that component.
    Version::Ptr getLatestForParent(const QString& uid, const QString& version) const;
    Version::Ptr getRecommendedForParent(const QString& uid, const QString& version) const;

    // Ids shown as recommended besides the versions the service recommends.
    void addExternalRecommends(const QList<QString>& versions);
    void clearExternalRecommends();

Q_SIGNALS:
    void nameChanged(const QString& name);

protected Q_SLOTS:
    void updateListData(QList<BaseVersion::Ptr>) override {}

private:
    // Connects the version's change signals to its row, wherever that row is when they come.
    void wire(const Version::Ptr& version);
    // Puts the version into the registry, replacing (and unwiring) another object of the same id.
    void enter(const Version::Ptr& version);
    void appendRows(const QList<Version::Ptr>& versions);
    void rowChanged(const Version* version, const QList<int>& roles);
    void allRowsChanged(const QList<int>& roles);
    void reindexRows();
    bool isRow(const Version::Ptr& version) const { return m_rows.contains(version.get()); }
    bool requiresExactly(const Version::Ptr& version, const QString& uid, const QString& equals) const;

    QList<Version::Ptr> m_versions;
    QList<QString> m_externalRecommends;
    QHash<QString, Version::Ptr> m_lookup;
    QString m_uid;
    QString m_name;
    Version::Ptr m_recommended;
    RoleList m_providedRoles;
    // The row of every version in m_versions.
    QHash<const Version*, int> m_rows;
    QPointer<Index> m_index;
};

}  // namespace Meta

Q_DECLARE_METATYPE(Meta::VersionList::Ptr)
