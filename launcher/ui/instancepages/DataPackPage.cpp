/*
 * Supplies the pack folder page with the texts and resource kind for data packs, and shows the
 * current pack in the details frame.
 */
#include "DataPackPage.h"

#include "ExternalResourcesPageForm.h"
#include "ResourcePageKind.h"
#include "resources/DataPack.h"
#include "resources/DataPackFolderModel.h"

DataPackPage::DataPackPage(MinecraftInstance* instance, DataPackFolderModel* model, QWidget* parent)
    : PackFolderPage(
          instance,
          model,
          ResourcePageKind::dataPacks(),
          {tr("Download data packs from online mod platforms"),
           tr("Try to check or update all selected data packs (all data packs if none are selected)"), tr("Change a data pack's version.")},
          parent)
{
}

void DataPackPage::updateFrame(const QModelIndex& current)
{
    const QModelIndex source = m_filterModel->mapToSource(current).siblingAtColumn(0);
    // value(0) gives null for an empty list and the cast gives null for another type; the frame
    // then keeps its contents.
    if (auto* pack = dynamic_cast<DataPack*>(m_model->selectedResources({source}).value(0)))
        ui->frame->updateWithDataPack(*pack);
}
