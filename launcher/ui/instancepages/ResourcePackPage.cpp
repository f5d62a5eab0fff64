/*
 * Supplies the pack page with the resource pack kind and its tool tips, hides it for instances
 * whose traits rule resource packs out, and fills the info frame from the current row.
 */
#include "ResourcePackPage.h"
#include "ExternalResourcesPageForm.h"
#include "ResourcePageKind.h"
#include "instances/MinecraftInstance.h"
#include "resources/ResourcePack.h"
#include "resources/ResourcePackFolderModel.h"

ResourcePackPage::ResourcePackPage(MinecraftInstance* instance, ResourcePackFolderModel* model, QWidget* parent)
    : PackFolderPage(instance,
                     model,
                     ResourcePageKind::resourcePacks(),
                     {tr("Download resource packs from online mod platforms"),
                      tr("Try to check or update all selected resource packs (all resource packs if none are selected)"),
                      tr("Change a resource pack's version.")},
                     parent)
{
}

bool ResourcePackPage::shouldDisplay() const
{
    // Either trait alone hides the page; an instance with neither shows it.
    const QSet<QString> traits = m_instance->traits();
    return !traits.contains(QStringLiteral("no-texturepacks")) && !traits.contains(QStringLiteral("texturepacks"));
}

void ResourcePackPage::updateFrame(const QModelIndex& current)
{
    // The view's index belongs to the filter model, so it is mapped to the source before the
    // lookup.
    const QModelIndex source = m_filterModel->mapToSource(current).siblingAtColumn(0);
    // With no resource found, value(0) gives null, the cast fails and the frame is left unchanged.
    if (auto* pack = dynamic_cast<ResourcePack*>(m_model->selectedResources({source}).value(0)))
        ui->frame->updateWithDataPack(*pack);
}
