#pragma once

#include "ui/creation/CatalogueStandInPage.h"

// Stand-in for the ATLauncher page, replaced by #53 (Technic and ATLauncher).
class AtlPage : public CatalogueStandInPage {
public:
    explicit AtlPage(NewInstanceDialog* dialog, QWidget* parent = nullptr)
        : CatalogueStandInPage(
              dialog,
              {QStringLiteral("atl"), QStringLiteral("ATLauncher"), QStringLiteral("atlauncher"), QStringLiteral("ATL-platform")},
              parent)
    {
    }
};
