#include "ui/creation/LegacyFtbFilterModel.h"

#include "modpacks/legacyftb/Modpack.h"
#include "ui/creation/LegacyFtbListModel.h"
#include "utils/StringUtils.h"

namespace LegacyFTB {

namespace {

// Read in place from the list: a copy through the row's data for every comparison would make sorting and
// filtering a long list slow.
const Modpack& packAt(const QModelIndex& index, Modpack& copy)
{
    if (const auto* list = qobject_cast<const ListModel*>(index.model())) {
        if (const Modpack* pack = list->packAt(index.row()))
            return *pack;
    }
    copy = index.data(Qt::UserRole).value<Modpack>();
    return copy;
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
    Modpack copy;
    const Modpack& pack = packAt(sourceModel()->index(sourceRow, 0, sourceParent), copy);
    if (searchTerm().startsWith(QLatin1Char('#')))
        return QStringView(searchTerm()).mid(1) == pack.packCode;
    return pack.name.contains(searchTerm(), Qt::CaseInsensitive);
}

// The view sorts in descending order, so a row is shown before another when it is "greater". Both orders
// are strict: packs of one name keep their list order.
bool FilterModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    Modpack leftCopy;
    Modpack rightCopy;
    const Modpack& leftPack = packAt(left, leftCopy);
    const Modpack& rightPack = packAt(right, rightCopy);
    if (getCurrentSorting() == ByGameVersion)
        return versionOf(leftPack.mcVersion) < versionOf(rightPack.mcVersion);
    return StringUtils::naturalCompare(leftPack.name, rightPack.name, Qt::CaseSensitive) > 0;
}

Version FilterModel::versionOf(const QString& mcVersion) const
{
    auto found = m_parsedVersions.find(mcVersion);
    if (found == m_parsedVersions.end())
        found = m_parsedVersions.insert(mcVersion, Version(mcVersion));
    return *found;
}

}  // namespace LegacyFTB
