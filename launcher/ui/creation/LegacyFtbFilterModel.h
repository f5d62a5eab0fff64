#pragma once

#include "modpacks/legacyftb/Modpack.h"
#include "ui/creation/PackFilterModel.h"
#include "utils/Version.h"

#include <QHash>

namespace LegacyFTB {

enum FilterModelSorting { ByName = 0, ByGameVersion = 1 };

// One legacy FTB list in the order the user chose (for a view sorting its column in descending order),
// filtered by the search term: "#" and a private pack code, else a part of the pack name.
class FilterModel : public PackFilterModel<FilterModelSorting, Modpack> {
    Q_OBJECT

public:
    using enum FilterModelSorting;

    explicit FilterModel(QObject* parent = nullptr);

protected:
    bool accepts(const Modpack& pack, const QString& term) const override;
    // Both orders are strict: packs of one name keep their list order.
    bool packLessThan(const Modpack& left, const Modpack& right) const override;

private:
    // A copy: a reference into the cache would not outlive the next version the cache takes in.
    Version versionOf(const QString& mcVersion) const;

    // A list names few game versions; parsing one for every comparison would dominate a sort.
    mutable QHash<QString, Version> m_parsedVersions;
};

}  // namespace LegacyFTB
