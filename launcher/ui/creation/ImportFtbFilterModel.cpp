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

FilterModel::FilterModel(QObject* parent) : PackFilterModel(ByGameVersion, parent)
{
    addSorting(tr("Sort by Name"), ByName);
    addSorting(tr("Sort by Game Version"), ByGameVersion);
}

bool FilterModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    if (searchTerm().isEmpty())
        return true;
    return packAt(sourceModel()->index(sourceRow, 0, sourceParent)).name.contains(searchTerm(), Qt::CaseInsensitive);
}

// The view sorts in descending order, so a row is shown before another when it is "greater". Every order
// is strict: equal instances keep the scan's order.
bool FilterModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const Modpack leftPack = packAt(left);
    const Modpack rightPack = packAt(right);
    switch (getCurrentSorting()) {
        case ByGameVersion:
            return Version(leftPack.mcVersion) < Version(rightPack.mcVersion);
        case ByName:
            return StringUtils::naturalCompare(leftPack.name, rightPack.name, Qt::CaseSensitive) > 0;
    }
    qWarning() << "Invalid sorting set!";
    return false;
}

}  // namespace FTBImportAPP
