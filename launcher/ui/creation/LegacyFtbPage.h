#pragma once

#include "ui/creation/CatalogueStandInPage.h"

namespace LegacyFTB {
// Stand-in for the legacy FTB page, replaced by #55 (legacy FTB).
class Page : public CatalogueStandInPage {
public:
    explicit Page(NewInstanceDialog* dialog, QWidget* parent = nullptr)
        : CatalogueStandInPage(
              dialog,
              {QStringLiteral("legacy_ftb"), QStringLiteral("FTB Legacy"), QStringLiteral("ftb_logo"), QStringLiteral("FTB-legacy")},
              parent)
    {
    }
};

}  // namespace LegacyFTB
