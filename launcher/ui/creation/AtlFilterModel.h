#pragma once

#include "ui/creation/PackFilterModel.h"

namespace Atl {

enum FilterModelSorting { ByPopularity = 0, ByGameVersion = 1, ByName = 2 };

// The ATLauncher list in the order the user chose (for a view sorting its column in descending order)
// and filtered by the search term: "#" and a pack id, else a part of the pack name.
class FilterModel : public PackFilterModel<FilterModelSorting> {
    Q_OBJECT

public:
    using Sorting = FilterModelSorting;
    using enum FilterModelSorting;

    explicit FilterModel(QObject* parent = nullptr);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
};

}  // namespace Atl
