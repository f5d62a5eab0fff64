#pragma once

#include "ui/creation/CatalogueStandInPage.h"

// Stand-in for the CurseForge page, replaced by #51 (Modrinth and CurseForge).
class FlamePage : public CatalogueStandInPage {
public:
    explicit FlamePage(NewInstanceDialog* dialog, QWidget* parent = nullptr)
        : CatalogueStandInPage(
              dialog,
              {QStringLiteral("flame"), QStringLiteral("CurseForge"), QStringLiteral("flame"), QStringLiteral("Flame-platform")},
              parent)
    {
    }
};
