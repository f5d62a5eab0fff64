#pragma once

#include "ui/creation/CatalogueStandInPage.h"

#include <QCoreApplication>

namespace FTBImportAPP {
// Stand-in for the FTB App import page, replaced by #54 (FTB and FTB App).
class ImportFTBPage : public CatalogueStandInPage {
public:
    explicit ImportFTBPage(NewInstanceDialog* dialog, QWidget* parent = nullptr)
        : CatalogueStandInPage(dialog,
                               {QStringLiteral("import_ftb"), QCoreApplication::translate("ImportFTBPage", "FTB App Import"),
                                QStringLiteral("ftb_logo"), QStringLiteral("FTB-import")},
                               parent)
    {
    }
};

}  // namespace FTBImportAPP
