#pragma once

#include "ui/creation/CatalogueStandInPage.h"

// Stand-in for the FTB page, replaced by #54 (FTB and FTB App).
class FtbPage : public CatalogueStandInPage {
public:
    explicit FtbPage(NewInstanceDialog* dialog, QWidget* parent = nullptr)
        : CatalogueStandInPage(dialog,
                               {QStringLiteral("ftb"), QStringLiteral("FTB"), QStringLiteral("ftb_logo"), QStringLiteral("FTB-platform")},
                               parent)
    {
    }
};
