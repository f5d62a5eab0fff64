#pragma once

#include "modpacks/ftb/AppModpack.h"
#include "ui/creation/PackFilterModel.h"

namespace FTBImportAPP {

enum FilterModelSorting { ByName = 0, ByGameVersion = 1 };

// The FTB application's instances by game version or name (for a view sorting its column in descending
// order), filtered by a part of the name.
class FilterModel : public PackFilterModel<FilterModelSorting, Modpack> {
    Q_OBJECT

public:
    using enum FilterModelSorting;

    explicit FilterModel(QObject* parent = nullptr);

protected:
    bool packLessThan(const Modpack& left, const Modpack& right) const override;
};

}  // namespace FTBImportAPP
