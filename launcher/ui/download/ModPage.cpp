#include "ModPage.h"

#include "ModModel.h"
#include "ResourceDownloadDialog.h"
#include "ResourcePageForm.h"

namespace ResourceDownload {

namespace {

ResourceDescriptor modDescriptor()
{
    return {QStringLiteral("Mod-platform"), QObject::tr("mod"), QObject::tr("mods"), true, true};
}

}  // namespace

ModPage::ModPage(ResourceDownloadDialog* dialog,
                 BaseInstance& instance,
                 ResourceProviderData provider,
                 const ResourceAPI* api,
                 ModFilterWidget* filterWidget)
    : ResourcePage(dialog, instance, modDescriptor(), provider), m_api(api)
{
    auto* model = new ModModel(instance, dialog->getBaseModel(), api, provider.debugName, provider.metaEntryBase);
    setModel(model);
    setFilterWidget(filterWidget);
    model->setFilter(m_filter);
    connect(m_ui->resourceFilterButton, &QPushButton::clicked, this, &ModPage::filterMods);
}

ModPage::~ModPage()
{
    m_categoriesTask.reset();
    m_filter.reset();
    delete m_filterWidget;
}

ModModel* ModPage::modModel() const
{
    return static_cast<ModModel*>(m_model);
}

void ModPage::setFilterWidget(ModFilterWidget* widget)
{
    if (m_filterWidget)
        disconnect(m_filterWidget, nullptr, this, nullptr);
    QWidget* replaced = m_ui->splitter->replaceWidget(0, widget);
    if (replaced && replaced != m_filterWidget)
        replaced->deleteLater();
    // The panel opens with "Filter options".
    widget->hide();
    delete m_filterWidget;
    m_filterWidget = widget;
    m_filter = widget->getFilter();
    connect(widget, &ModFilterWidget::filterChanged, this, &ModPage::triggerSearch);
    prepareProviderCategories();
}

void ModPage::prepareProviderCategories()
{
    auto [job, reply] = m_api->getModCategories();
    m_categoriesTask = job;
    if (!job)
        return;
    connect(job.get(), &Task::succeeded, this, [this, reply] { m_filterWidget->setCategories(m_api->loadModCategories(*reply)); });
    job->start();
}

void ModPage::filterMods()
{
    m_filterWidget->setVisible(!m_filterWidget->isVisible());
}

void ModPage::triggerSearch()
{
    if (m_doingSingleProject && getCurrentPack()) {
        reloadCurrentVersions();
        return;
    }
    const bool changed = m_filterWidget->changed();
    m_filter = m_filterWidget->getFilter();
    searchWithCurrentTerm(changed);
}

void ModPage::openProject(const QVariant& projectID)
{
    ResourcePage::openProject(projectID);
    m_filterWidget->setLoaderVersionOnly(true);
    m_ui->resourceFilterButton->setVisible(true);
}

}  // namespace ResourceDownload
