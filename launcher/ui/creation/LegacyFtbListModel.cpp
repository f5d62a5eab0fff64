/*
 * Colours damaged packs and leaves the other roles to the base class; single packs are appended or
 * removed with the model signals that views need.
 */
#include "ui/creation/LegacyFtbListModel.h"

#include <QColor>
#include <QDebug>

namespace LegacyFTB {

ListModel::ListModel(QObject* parent) : CatalogueListModel(PackLogoLoader::legacyFtb(), parent) {}

QVariant ListModel::packData(const Modpack& pack, int role) const
{
    if (role != Qt::ForegroundRole)
        return CatalogueListModel::packData(pack, role);
    // Broken is tested first, so a pack that is both broken and bugged shows red, not yellow.
    if (pack.broken)
        return QColor(255, 0, 50);
    if (pack.bugged)
        return QColor(244, 229, 66);
    return {};
}

void ListModel::addPack(const Modpack& modpack)
{
    beginResetModel();
    m_packs.append(modpack);
    endResetModel();
}

void ListModel::remove(int row)
{
    if (!packAt(row)) {
        qWarning() << "Attempt to remove FTB modpacks with invalid row" << row;
        return;
    }
    beginRemoveRows(QModelIndex(), row, row);
    m_packs.removeAt(row);
    endRemoveRows();
}

}  // namespace LegacyFTB
