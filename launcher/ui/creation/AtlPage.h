#pragma once

#include "modpacks/atlauncher/IndexedPack.h"
#include "ui/creation/PackCataloguePage.h"

#include <QModelIndex>

namespace Atl {
class FilterModel;
class ListModel;
}  // namespace Atl

namespace Ui {
class AtlPage;
}

// The public packs of ATLauncher, searched and sorted; the chosen version of the chosen pack is offered
// to the dialog as an ATLauncher install, whose questions come up over this page.
class AtlPage : public PackCataloguePage {
    Q_OBJECT

public:
    explicit AtlPage(NewInstanceDialog* dialog, QWidget* parent = nullptr);
    ~AtlPage() override;

    void openedImpl() override;
    void retranslate() override;

private:
    void onSelectionChanged(const QModelIndex& current);
    void onVersionSelectionChanged(const QString& text);
    void suggestCurrent();

    Ui::AtlPage* ui;
    Atl::ListModel* m_listModel;
    Atl::FilterModel* m_filterModel;
    ATLauncher::IndexedPack m_selected;
    QString m_selectedVersion;
    bool m_initialized = false;
};
