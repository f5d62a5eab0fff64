/*
 * Fits the shared pack folder page to texture packs: the constructor supplies model, kind and
 * texts, shouldDisplay ties the page to an instance trait, and updateFrame describes the current
 * pack.
 */
#include "TexturePackPage.h"
#include "ExternalResourcesPageForm.h"
#include "ResourcePageKind.h"
#include "instances/MinecraftInstance.h"
#include "resources/TexturePack.h"
#include "resources/TexturePackFolderModel.h"

TexturePackPage::TexturePackPage(MinecraftInstance* instance, TexturePackFolderModel* model, QWidget* parent)
    : PackFolderPage(instance,
                     model,
                     ResourcePageKind::texturePacks(),
                     {tr("Download texture packs from online mod platforms"),
                      tr("Try to check or update all selected texture packs (all texture packs if none are selected)"),
                      tr("Change a texture pack's version.")},
                     parent)
{
    ui->actionViewHomepage->setToolTip(tr("View the homepages of all selected texture packs."));
}

bool TexturePackPage::shouldDisplay() const
{
    return m_instance->traits().contains(QStringLiteral("texturepacks"));
}

void TexturePackPage::updateFrame(const QModelIndex& current)
{
    // The view's index is filtered and may be in any column, so it is mapped to the source and
    // moved to column 0. With no resource found, value(0) is null and the frame is left as it was.
    const QModelIndex source = m_filterModel->mapToSource(current).siblingAtColumn(0);
    if (auto* pack = dynamic_cast<TexturePack*>(m_model->selectedResources({source}).value(0)))
        ui->frame->updateWithTexturePack(*pack);
}
