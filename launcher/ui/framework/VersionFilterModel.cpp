/*
 * Decides row by row, asking the proxy for its current search and filters each time, so a change
 * there takes effect once the filter runs again.
 */
#include "ui/framework/VersionFilterModel.h"

#include "meta/BaseVersionList.h"
#include "ui/framework/VersionProxyModel.h"

VersionFilterModel::VersionFilterModel(VersionProxyModel* parent) : QSortFilterProxyModel(parent), m_parentProxy(parent)
{
    setSortRole(BaseVersionList::SortRole);
    // The proxy is still being constructed at this point, but there are no source rows yet, so no
    // filter asks it anything.
    sort(0, Qt::DescendingOrder);
}

bool VersionFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
    const QString search = m_parentProxy->search();
    if (!search.isEmpty() && !index.data(BaseVersionList::VersionRole).toString().contains(search, Qt::CaseInsensitive))
        return false;
    const VersionProxyModel::FilterMap& filters = m_parentProxy->filters();
    // One failing filter is enough to drop the row.
    for (auto it = filters.cbegin(); it != filters.cend(); ++it) {
        if (!it.value()(index.data(it.key()).toString()))
            return false;
    }
    return true;
}
