#pragma once

#include "utils/Filters.h"

#include <QAbstractProxyModel>
#include <QHash>
#include <QList>
#include <QString>

class VersionFilterModel;

// The model of every version chooser: the rows of a version list that pass the search and the role
// filters, newest first, in the columns the list can fill, with the recommended and latest entries
// marked and the installed version named.
class VersionProxyModel : public QAbstractProxyModel {
    Q_OBJECT

public:
    enum Column {
        VersionColumn,
        ArchitectureColumn,
        PathColumn,
        JavaNameColumn,
        JavaMajorColumn,
        ReleasedColumn,
        BranchColumn,
        TypeColumn,
    };
    using FilterMap = QHash<int, Filters::Filter>;

    explicit VersionProxyModel(QObject* parent = nullptr);

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // Binds a version list; anything that is not one counts as no list.
    void setSourceModel(QAbstractItemModel* model) override;
    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex& sourceIndex) const override;

    // One predicate per role, replacing an earlier one of the same role.
    void setFilter(int role, Filters::Filter filter);
    // Drops the role filters and the search.
    void clearFilters();
    // Kept when the version text contains it, ignoring case.
    void setSearch(const QString& search);
    // The version text shown as installed; no change is signalled.
    void setCurrentVersion(const QString& version);

    // The last recommended row, else the first row.
    QModelIndex getRecommended() const;
    // The last row whose version text is exactly this; invalid when none is.
    QModelIndex getVersion(const QString& version) const;

    QString search() const;
    const FilterMap& filters() const;

private Q_SLOTS:
    void sourceDataChanged(const QModelIndex& sourceTopLeft, const QModelIndex& sourceBottomRight);
    void sourceAboutToBeReset();
    void sourceReset();
    void sourceRowsAboutToBeInserted(const QModelIndex& parent, int first, int last);
    void sourceRowsInserted(const QModelIndex& parent, int first, int last);
    void sourceRowsAboutToBeRemoved(const QModelIndex& parent, int first, int last);
    void sourceRowsRemoved(const QModelIndex& parent, int first, int last);

private:
    QVariant displayData(Column column, const QModelIndex& source) const;
    QVariant decorationData(const QModelIndex& source) const;
    QVariant toolTipData(Column column, const QModelIndex& source) const;
    // The last row for which the predicate holds; -1 when none does.
    int lastRowWhere(const std::function<bool(const QModelIndex&)>& predicate) const;

    QList<Column> m_columns;
    FilterMap m_filters;
    QString m_search;
    QList<int> m_providedRoles;
    VersionFilterModel* m_filterModel;
    bool m_hasRecommended = false;
    bool m_hasLatest = false;
    QString m_currentVersion;
};
