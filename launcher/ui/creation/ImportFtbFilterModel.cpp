/*
 * Orders the FTB application's instances for a descending view, by game version until another
 * sorting is chosen.
 */
#include "ui/creation/ImportFtbFilterModel.h"

#include "utils/StringUtils.h"
#include "utils/Version.h"

#include <QDebug>

namespace FTBImportAPP {

FilterModel::FilterModel(QObject* parent) : PackFilterModel(ByGameVersion, parent)
{
    addSorting(tr("Sort by Name"), ByName);
    addSorting(tr("Sort by Game Version"), ByGameVersion);
}

bool FilterModel::packLessThan(const Modpack& left, const Modpack& right) const
{
    switch (getCurrentSorting()) {
        case ByGameVersion:
            return Version(left.mcVersion) < Version(right.mcVersion);
        case ByName:
            // "Beta" counts as less than "Alpha" here, so the descending view lists "Alpha" first.
            return StringUtils::naturalCompare(left.name, right.name, Qt::CaseSensitive) > 0;
    }
    qWarning() << "Invalid sorting set!";
    return false;
}

}  // namespace FTBImportAPP
