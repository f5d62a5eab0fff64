#pragma once

#include "ui/creation/PackFilterModel.h"

namespace FTBImportAPP {

enum FilterModelSorting { ByName = 0, ByGameVersion = 1 };

// The FTB application's instances by game version or name (for a view sorting its column in descending
// order), filtered by a part of the name.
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

}  // namespace FTBImportAPP
