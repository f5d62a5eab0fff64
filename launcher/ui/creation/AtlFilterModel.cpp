#include "ui/creation/AtlFilterModel.h"

#include "modpacks/atlauncher/IndexedPack.h"
#include "ui/creation/AtlListModel.h"
#include "utils/StringUtils.h"
#include "utils/Version.h"

#include <QDebug>

namespace Atl {

namespace {

// Read in place from the ATLauncher list: a copy through the row's data for every comparison would make
// sorting and filtering a long list slow.
ATLauncher::IndexedPack packAt(const QModelIndex& index)
{
    if (const auto* list = qobject_cast<const ListModel*>(index.model())) {
        if (const ATLauncher::IndexedPack* pack = list->packAt(index.row()))
            return *pack;
    }
    return index.data(Qt::UserRole).value<ATLauncher::IndexedPack>();
}

}  // namespace

FilterModel::FilterModel(QObject* parent) : PackFilterModel(ByPopularity, parent)
{
    addSorting(tr("Sort by Popularity"), ByPopularity);
    addSorting(tr("Sort by Game Version"), ByGameVersion);
    addSorting(tr("Sort by Name"), ByName);
}

bool FilterModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    if (searchTerm().isEmpty())
        return true;
    const ATLauncher::IndexedPack pack = packAt(sourceModel()->index(sourceRow, 0, sourceParent));
    if (searchTerm().startsWith(QLatin1Char('#')))
        return QStringView(searchTerm()).mid(1) == QString::number(pack.id);
    return pack.name.contains(searchTerm(), Qt::CaseInsensitive);
}

// The view sorts in descending order, so a row is shown before another when it is "greater". Every order
// is strict: equal packs keep the index's order.
bool FilterModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const ATLauncher::IndexedPack leftPack = packAt(left);
    const ATLauncher::IndexedPack rightPack = packAt(right);
    switch (getCurrentSorting()) {
        case ByPopularity:
            return leftPack.position > rightPack.position;
        case ByGameVersion:
            return Version(leftPack.versions.value(0).minecraft) < Version(rightPack.versions.value(0).minecraft);
        case ByName:
            return StringUtils::naturalCompare(leftPack.name, rightPack.name, Qt::CaseSensitive) > 0;
    }
    qWarning() << "Invalid sorting set!";
    return false;
}

}  // namespace Atl
