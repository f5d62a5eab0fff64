#pragma once

#include "modpacks/ftb/Modpack.h"
#include "ui/creation/PackFilterModel.h"

namespace Ftb {

enum FilterModelSorting { ByPlays = 0, ByInstalls = 1, ByName = 2 };

// The FTB catalogue in the order the user chose (for a view sorting its column in descending order) and
// filtered by a part of the pack name.
class FilterModel : public PackFilterModel<FilterModelSorting, FTB::Modpack> {
    Q_OBJECT

public:
    using enum FilterModelSorting;

    explicit FilterModel(QObject* parent = nullptr);

protected:
    bool packLessThan(const FTB::Modpack& left, const FTB::Modpack& right) const override;
};

}  // namespace Ftb
