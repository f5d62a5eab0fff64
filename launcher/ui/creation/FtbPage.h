#pragma once

#include "modpacks/ftb/Modpack.h"
#include "ui/creation/PackCataloguePage.h"

#include <QModelIndex>

namespace Ftb {
class FilterModel;
class ListModel;
}  // namespace Ftb

namespace Ui {
class FtbPage;
}

// The public packs of the FTB modpack API, filling while the user watches, searched and sorted; the chosen
// version of the chosen pack is offered to the dialog as an FTB install with the pack's logo.
class FtbPage : public PackCataloguePage {
    Q_OBJECT

public:
    explicit FtbPage(NewInstanceDialog* dialog, QWidget* parent = nullptr);
    ~FtbPage() override;

    void openedImpl() override;
    void closedImpl() override;
    void retranslate() override;

protected:
    // Return in the search field filters instead of reaching the dialog.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onSelectionChanged(const QModelIndex& current);
    void onVersionSelectionChanged(const QString& text);
    void suggestCurrent();

    Ui::FtbPage* ui;
    Ftb::ListModel* m_listModel;
    Ftb::FilterModel* m_filterModel;
    FTB::Modpack m_selected;
    QString m_selectedVersion;
    bool m_initialized = false;
};
