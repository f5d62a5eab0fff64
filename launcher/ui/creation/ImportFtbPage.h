#pragma once

#include "modpacks/ftb/AppModpack.h"
#include "ui/creation/PackCataloguePage.h"

#include <QModelIndex>

namespace FTBImportAPP {

class FilterModel;
class ListModel;

namespace Ui {
class ImportFTBPage;
}

// Takes over an instance that the FTB application installed: the instances of the chosen folder and of
// the application's own, searched and sorted; the chosen one is offered to the dialog with its icon.
class ImportFTBPage : public PackCataloguePage {
    Q_OBJECT

public:
    explicit ImportFTBPage(NewInstanceDialog* dialog, QWidget* parent = nullptr);
    ~ImportFTBPage() override;

    // Translated, unlike the platforms' names.
    QString displayName() const override { return tr("FTB App Import"); }
    void openedImpl() override;
    void retranslate() override;

    // The key the instance's icon is installed under: "ftb_<id>_<name>", the name without the characters a
    // file name cannot hold.
    static QString iconKeyOf(const Modpack& pack);

public Q_SLOTS:
    void onPackSelectionChanged(FTBImportAPP::Modpack* pack);

private:
    void onPublicPackSelectionChanged(const QModelIndex& current);
    void browse();
    void suggestCurrent();

    Ui::ImportFTBPage* ui;
    ListModel* m_listModel;
    FilterModel* m_filterModel;
    Modpack m_selected;
    bool m_initialized = false;
};

}  // namespace FTBImportAPP
