/*
 * Drops the rows whose page does not want to be displayed; a page that changes its answer is
 * noticed only when the filter runs again.
 */
#include "ui/framework/PageEntryFilterModel.h"

#include "ui/framework/BasePage.h"
#include "ui/framework/PageModel.h"

bool PageEntryFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    const auto* pages = qobject_cast<const PageModel*>(sourceModel());
    if (pages && sourceRow < pages->pages().size() && !pages->pages().at(sourceRow)->shouldDisplay())
        return false;
    return QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent);
}
