#include "ui/creation/LegacyFtbFilterModel.h"

#include "modpacks/legacyftb/Modpack.h"
#include "ui/creation/LegacyFtbListModel.h"
#include "utils/StringUtils.h"
#include "utils/Version.h"

namespace LegacyFTB {

namespace {

// Read in place from the list: a copy through the row's data for every comparison would make sorting a
// long list slow.
Modpack packAt(const QModelIndex& index)
{
    if (const auto* list = qobject_cast<const ListModel*>(index.model())) {
        if (const Modpack* pack = list->packAt(index.row()))
            return *pack;
    }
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
    invalidate();
}

bool FilterModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    if (m_searchTerm.isEmpty())
        return true;
    const Modpack pack = packAt(sourceModel()->index(sourceRow, 0, sourceParent));
    if (m_searchTerm.startsWith(QLatin1Char('#')))
        return QStringView(m_searchTerm).mid(1) == pack.packCode;
    return pack.name.contains(m_searchTerm, Qt::CaseInsensitive);
}

// The view sorts in descending order, so a row is shown before another when it is "greater". Both orders
// are strict: packs of one name keep their list order.
bool FilterModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const Modpack leftPack = packAt(left);
    const Modpack rightPack = packAt(right);
    if (m_currentSorting == ByGameVersion)
        return Version(leftPack.mcVersion) < Version(rightPack.mcVersion);
    return StringUtils::naturalCompare(leftPack.name, rightPack.name, Qt::CaseSensitive) > 0;
}

}  // namespace LegacyFTB
