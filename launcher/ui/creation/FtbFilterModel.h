#pragma once

#include "ui/creation/PackFilterModel.h"

namespace Ftb {

enum FilterModelSorting { ByPlays = 0, ByInstalls = 1, ByName = 2 };

// The FTB catalogue in the order the user chose (for a view sorting its column in descending order) and
// filtered by a part of the pack name.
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

}  // namespace Ftb
