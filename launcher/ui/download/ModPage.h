#pragma once

#include <memory>

#include "ModFilterWidget.h"
#include "ResourcePage.h"

namespace ResourceDownload {

class ModModel;

// A platform's page of the mod download dialog: the resource page with the filter panel beside the
// list, filled with the platform's categories, and searches that follow the filter.
class ModPage : public ResourcePage {
    Q_OBJECT

public:
    // Takes the filter widget.
    ModPage(ResourceDownloadDialog* dialog,
            BaseInstance& instance,
            ResourceProviderData provider,
            const ResourceAPI* api,
            ModFilterWidget* filterWidget);
    ~ModPage() override;

    // Replaces the filter panel and asks the platform for its categories.
    void setFilterWidget(ModFilterWidget* widget);
    ModFilterWidget* filterWidget() const { return m_filterWidget; }
    void openProject(const QVariant& projectID) override;

public Q_SLOTS:
    // Shows or hides the filter panel.
    void filterMods();
    void triggerSearch() override;

private:
    void prepareProviderCategories();
    ModModel* modModel() const;

    ModFilterWidget* m_filterWidget = nullptr;
    std::shared_ptr<ModFilterWidget::Filter> m_filter;
    Task::Ptr m_categoriesTask;
    const ResourceAPI* m_api;
};

}  // namespace ResourceDownload
