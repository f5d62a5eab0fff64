#include "ui/creation/FtbFilterModel.h"

#include "modpacks/ftb/Modpack.h"
#include "utils/StringUtils.h"

#include <QDebug>

namespace Ftb {

namespace {

FTB::Modpack packAt(const QModelIndex& index)
{
    return index.data(Qt::UserRole).value<FTB::Modpack>();
}

}  // namespace

FilterModel::FilterModel(QObject* parent) : PackFilterModel(ByPlays, parent)
{
    addSorting(tr("Sort by Plays"), ByPlays);
    addSorting(tr("Sort by Installs"), ByInstalls);
    addSorting(tr("Sort by Name"), ByName);
}

bool FilterModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    if (searchTerm().isEmpty())
        return true;
    return packAt(sourceModel()->index(sourceRow, 0, sourceParent)).name.contains(searchTerm(), Qt::CaseInsensitive);
}

// The view sorts in descending order, so a row is shown before another when it is "greater". Every order
// is strict: equal packs keep the catalogue's order.
bool FilterModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const FTB::Modpack leftPack = packAt(left);
    const FTB::Modpack rightPack = packAt(right);
    switch (getCurrentSorting()) {
        case ByPlays:
            return leftPack.plays < rightPack.plays;
        case ByInstalls:
            return leftPack.installs < rightPack.installs;
        case ByName:
            return StringUtils::naturalCompare(leftPack.name, rightPack.name, Qt::CaseSensitive) > 0;
    }
    qWarning() << "Invalid sorting set!";
    return false;
}

}  // namespace Ftb
