#pragma once

#include <QModelIndex>
#include <QVariant>

#include <span>

class ResourceFolderModel;

// The cells of the pack folder models that add a "Pack Format" column to the base model's.
namespace PackColumns {

// The pack format's text and the column's tooltip in the column that has no base column (-1); every
// other column answered by the base model at its base column.
QVariant data(const ResourceFolderModel& model, const QModelIndex& index, int role, std::span<const int> baseColumns);

}  // namespace PackColumns
