#pragma once

#include "modpacks/atlauncher/IndexedPack.h"
#include "ui/creation/PackFilterModel.h"

namespace Atl {

enum FilterModelSorting { ByPopularity = 0, ByGameVersion = 1, ByName = 2 };

// The ATLauncher list in the order the user chose (for a view sorting its column in descending order)
// and filtered by the search term: "#" and a pack id, else a part of the pack name.
class FilterModel : public PackFilterModel<FilterModelSorting, ATLauncher::IndexedPack> {
    Q_OBJECT

public:
    using enum FilterModelSorting;

    explicit FilterModel(QObject* parent = nullptr);

protected:
    bool accepts(const ATLauncher::IndexedPack& pack, const QString& term) const override;
    bool packLessThan(const ATLauncher::IndexedPack& left, const ATLauncher::IndexedPack& right) const override;
};

}  // namespace Atl
