/*
 * Offers three sort orders for the FTB packs and compares two packs by the one chosen, for a view
 * that sorts in descending order.
 */
#include "ui/creation/FtbFilterModel.h"

#include "utils/StringUtils.h"

#include <QDebug>

namespace Ftb {

FilterModel::FilterModel(QObject* parent) : PackFilterModel(ByPlays, parent)
{
    addSorting(tr("Sort by Plays"), ByPlays);
    addSorting(tr("Sort by Installs"), ByInstalls);
    addSorting(tr("Sort by Name"), ByName);
}

bool FilterModel::packLessThan(const FTB::Modpack& left, const FTB::Modpack& right) const
{
    switch (getCurrentSorting()) {
        case ByPlays:
            return left.plays < right.plays;
        case ByInstalls:
            return left.installs < right.installs;
        case ByName:
            // Reversed on purpose: "B" counts as less than "A", so a descending view lists A
            // first.
            return StringUtils::naturalCompare(left.name, right.name, Qt::CaseSensitive) > 0;
    }
    qWarning() << "Invalid sorting set!";
    return false;
}

}  // namespace Ftb
