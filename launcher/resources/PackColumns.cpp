/*
 * Answers a pack list's cells by translating each column through a table to the base model's
 * numbering.
 */
#include "resources/PackColumns.h"

#include "resources/DataPack.h"
#include "resources/ResourceFolderModel.h"

namespace PackColumns {

QVariant data(const ResourceFolderModel& model, const QModelIndex& index, int role, std::span<const int> baseColumns)
{
    if (!model.validateIndex(index) || index.column() < 0 || index.column() >= int(baseColumns.size()))
        return {};
    const int row = index.row();
    const int baseColumn = baseColumns[index.column()];
    // The qualified call bypasses virtual dispatch, so a model whose own data() forwards here does
    // not call itself without end.
    if (baseColumn >= 0)
        return model.ResourceFolderModel::data(model.index(row, baseColumn), role);
    switch (role) {
        case Qt::DisplayRole: {
            // A row that holds no DataPack gets an empty cell.
            const auto* pack = qobject_cast<const DataPack*>(&model.at(row));
            return pack ? pack->packFormatStr() : QVariant();
        }
        case Qt::ToolTipRole:
            return model.headerData(index.column(), Qt::Horizontal, Qt::ToolTipRole);
        case Qt::BackgroundRole:
            return model.rowBackground(row);
        default:
            return {};
    }
}

}  // namespace PackColumns
