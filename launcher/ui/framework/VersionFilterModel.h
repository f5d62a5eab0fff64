#pragma once

#include <QSortFilterProxyModel>

class VersionProxyModel;

// The rows of a version list that pass the search text and the role filters of its proxy, newest first.
class VersionFilterModel : public QSortFilterProxyModel {
public:
    // The proxy is not owned; it holds the search and the filters.
    explicit VersionFilterModel(VersionProxyModel* parent);

    // Runs the filters again and keeps the order; rows that come and go are announced as insertions and
    // removals, which the proxy forwards.
    using QSortFilterProxyModel::invalidateFilter;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    VersionProxyModel* m_parentProxy;
};
