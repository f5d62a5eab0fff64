#pragma once

#include "ui/creation/CatalogueStandInPage.h"

#include <QCoreApplication>

// Stand-in for the Modrinth page, replaced by #51 (Modrinth and CurseForge).
class ModrinthPage : public CatalogueStandInPage {
public:
    explicit ModrinthPage(NewInstanceDialog* dialog, QWidget* parent = nullptr)
        : CatalogueStandInPage(dialog,
                               {QStringLiteral("modrinth"), QCoreApplication::translate("ModrinthPage", "Modrinth"),
                                QStringLiteral("modrinth"), QStringLiteral("Modrinth-platform")},
                               parent)
    {
    }
};
