#include "ui/creation/ImportFtbFilterModel.h"

#include "modpacks/ftb/AppModpack.h"
#include "utils/StringUtils.h"
#include "utils/Version.h"

#include <QDebug>

namespace FTBImportAPP {

namespace {

Modpack packAt(const QModelIndex& index)
{
    return index.data(Qt::UserRole).value<Modpack>();
}

}  // namespace

FilterModel::FilterModel(QObject* parent) : QSortFilterProxyModel(parent)
{
    m_sortings.insert(tr("Sort by Name"), ByName);
    m_sortings.insert(tr("Sort by Game Version"), ByGameVersion);
}

QString FilterModel::translateCurrentSorting() const
{
    return m_sortings.key(m_currentSorting);
}

void FilterModel::setSorting(Sorting sorting)
{
    m_currentSorting = sorting;
    invalidate();
}

void FilterModel::setSearchTerm(const QString& term)
{
    m_searchTerm = term.trimmed();
    invalidateFilter();
}

bool FilterModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    if (m_searchTerm.isEmpty())
        return true;
    return packAt(sourceModel()->index(sourceRow, 0, sourceParent)).name.contains(m_searchTerm, Qt::CaseInsensitive);
}

// The view sorts in descending order, so a row is shown before another when it is "greater". Every order
// is strict: equal instances keep the scan's order.
bool FilterModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const Modpack leftPack = packAt(left);
    const Modpack rightPack = packAt(right);
    switch (m_currentSorting) {
        case ByGameVersion:
            return Version(leftPack.mcVersion) < Version(rightPack.mcVersion);
        case ByName:
            return StringUtils::naturalCompare(leftPack.name, rightPack.name, Qt::CaseSensitive) > 0;
    }
    qWarning() << "Invalid sorting set!";
    return false;
}

}  // namespace FTBImportAPP
