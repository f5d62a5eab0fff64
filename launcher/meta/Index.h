#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QList>

#include <memory>

#include "meta/BaseEntity.h"
#include "meta/VersionList.h"

namespace Meta {

// The root of the component metadata ("index.json"): every component the service publishes, each with its
// version list, and a one-column list model of them. Lists, once in the index, stay the same objects for
// the rest of the run; later documents are merged into them. The application owns one; tests make their own.
class Index : public QAbstractListModel, public BaseEntity {
    Q_OBJECT
public:
    using Ptr = std::shared_ptr<Index>;

    enum Roles {
        ListUidRole = Qt::UserRole,
        ListNameRole,
        ListPtrRole,
    };

    explicit Index(QObject* parent = nullptr);
    Index(const QList<VersionList::Ptr>& lists, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    QString localFilename() const override { return QStringLiteral("index.json"); }
    std::expected<void, QString> parse(const QJsonObject& json) override;

    bool hasUid(const QString& uid) const { return m_uids.contains(uid); }
    // The list of that uid, never null: an unknown uid gets a new, empty list as a new row. Loads nothing.
    VersionList::Ptr get(const QString& uid);
    // That list's version of that id, created when unknown. Loads nothing.
    Version::Ptr get(const QString& uid, const QString& version);

    // Takes over the lists of a freshly read index: known uids keep their list objects.
    void merge(const Ptr& other);

    // A task that loads one version, not started. Online: the index (when it is not up to date yet or with
    // force), the uid's list and the version's document, in this order; offline: only the version's document.
    Task::Ptr loadVersion(const QString& uid, const QString& version, Net::Mode mode = Net::Mode::Online, bool force = false);
    // Loads the version online in a nested event loop and returns it, loaded or not.
    Version::Ptr getLoadedVersion(const QString& uid, const QString& version);

private:
    // Forwards the list's name changes as changes of that row.
    void connectVersionList(int row, const VersionList::Ptr& list);
    // Enters the list under its uid; the caller announces the row.
    void adopt(const VersionList::Ptr& list);

    QList<VersionList::Ptr> m_lists;
    QHash<QString, VersionList::Ptr> m_uids;
};

}  // namespace Meta
