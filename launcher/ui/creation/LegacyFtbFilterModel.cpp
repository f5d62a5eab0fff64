/*
 * Sorts and filters one legacy FTB list; each distinct game version is parsed once and then taken
 * from a cache.
 */
#include "ui/creation/LegacyFtbFilterModel.h"

#include "utils/StringUtils.h"

namespace LegacyFTB {

FilterModel::FilterModel(QObject* parent) : PackFilterModel(ByGameVersion, parent)
{
    addSorting(tr("Sort by Name"), ByName);
    addSorting(tr("Sort by Game Version"), ByGameVersion);
}

bool FilterModel::accepts(const Modpack& pack, const QString& term) const
{
    // "#abc" finds only packs whose code is exactly "abc", case included; a part of the code is
    // not enough.
    if (term.startsWith(QLatin1Char('#')))
        return QStringView(term).mid(1) == pack.packCode;
    return PackFilterModel::accepts(pack, term);
}

bool FilterModel::packLessThan(const Modpack& left, const Modpack& right) const
{
    if (getCurrentSorting() == ByGameVersion)
        return versionOf(left.mcVersion) < versionOf(right.mcVersion);
    // "Beta" ranks below "Alpha", which puts "Alpha" first in a descending view.
    return StringUtils::naturalCompare(left.name, right.name, Qt::CaseSensitive) > 0;
}

Version FilterModel::versionOf(const QString& mcVersion) const
{
    auto found = m_parsedVersions.find(mcVersion);
    if (found == m_parsedVersions.end())
        found = m_parsedVersions.insert(mcVersion, Version(mcVersion));
    return *found;
}

}  // namespace LegacyFTB
