#pragma once

#include "ui/creation/CatalogueStandInPage.h"

// Stand-in for the Technic page, replaced by #53 (Technic and ATLauncher).
class TechnicPage : public CatalogueStandInPage {
public:
    explicit TechnicPage(NewInstanceDialog* dialog, QWidget* parent = nullptr)
        : CatalogueStandInPage(
              dialog,
              {QStringLiteral("technic"), QStringLiteral("Technic"), QStringLiteral("technic"), QStringLiteral("Technic-platform")},
              parent)
    {
    }
};
