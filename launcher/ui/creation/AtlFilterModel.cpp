/*
 * Decides which ATLauncher packs a search term lets through and how two packs compare under the
 * chosen sorting.
 */
#include "ui/creation/AtlFilterModel.h"

#include "utils/StringUtils.h"
#include "utils/Version.h"

#include <QDebug>

namespace Atl {

FilterModel::FilterModel(QObject* parent) : PackFilterModel(ByPopularity, parent)
{
    addSorting(tr("Sort by Popularity"), ByPopularity);
    addSorting(tr("Sort by Game Version"), ByGameVersion);
    addSorting(tr("Sort by Name"), ByName);
}

// An id must match whole: "#12" finds pack 12 but not pack 123, and "#" alone finds nothing.
bool FilterModel::accepts(const ATLauncher::IndexedPack& pack, const QString& term) const
{
    if (term.startsWith(QLatin1Char('#')))
        return QStringView(term).mid(1) == QString::number(pack.id);
    return PackFilterModel::accepts(pack, term);
}

// Popularity and name compare in reverse because the view sorts in descending order: of positions
// 1 and 2, position 2 counts as less, so position 1 is shown first. Game versions compare plainly,
// which puts the newest first.
bool FilterModel::packLessThan(const ATLauncher::IndexedPack& left, const ATLauncher::IndexedPack& right) const
{
    switch (getCurrentSorting()) {
        case ByPopularity:
            return left.position > right.position;
        case ByGameVersion:
            // Only the first listed version counts; value(0) gives a default one for a pack
            // without versions.
            return Version(left.versions.value(0).minecraft) < Version(right.versions.value(0).minecraft);
        case ByName:
            return StringUtils::naturalCompare(left.name, right.name, Qt::CaseSensitive) > 0;
    }
    qWarning() << "Invalid sorting set!";
    return false;
}

}  // namespace Atl
