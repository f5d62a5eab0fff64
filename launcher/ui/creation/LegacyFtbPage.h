#pragma once

#include "modpacks/legacyftb/Modpack.h"
#include "modpacks/legacyftb/PrivatePackManager.h"
#include "ui/creation/PackCataloguePage.h"

class QTextBrowser;
class QTreeView;

namespace LegacyFTB {

class FilterModel;
class ListModel;
class PackFetchTask;
class Ui_Page;

// The packs of the legacy FTB distribution in three tabs: the public list, the "3rd Party" list and the
// private packs of the codes the user added. The lists are fetched when the page is first opened; the
// chosen pack and version are offered to the dialog as a legacy FTB install.
class Page : public PackCataloguePage {
    Q_OBJECT

public:
    explicit Page(NewInstanceDialog* dialog, QWidget* parent = nullptr);
    ~Page() override;

    void openedImpl() override;
    void retranslate() override;

private Q_SLOTS:
    void ftbPackDataDownloadSuccessfully(LegacyFTB::ModpackList publicPacks, LegacyFTB::ModpackList thirdPartyPacks);
    void ftbPackDataDownloadFailed(QString reason);
    void ftbPrivatePackDataDownloadSuccessfully(const LegacyFTB::Modpack& pack);
    void ftbPrivatePackDataDownloadFailed(QString reason, QString packCode);
    void onVersionSelectionItemChanged(QString data);
    void onTabChanged(int index);
    void onAddPackClicked();
    void onRemovePackClicked();
    void triggerSearch();

private:
    struct Tab {
        ListModel* listModel;
        FilterModel* filterModel;
        QTreeView* list;
        QTextBrowser* description;
    };
    void setUpTab(Tab& tab);
    void onPackSelectionChanged(const Modpack* pack);
    void suggestCurrent();
    ListModel* listModelOf(PackType type) const;

    Ui_Page* ui;
    PackFetchTask* m_fetchTask;
    PrivatePackManager m_privatePacks;
    Tab m_public;
    Tab m_thirdParty;
    Tab m_private;
    Tab* m_active = nullptr;
    Modpack m_selectedPack;
    QString m_selectedVersion;
    bool m_firstOpenDone = false;
};

}  // namespace LegacyFTB
