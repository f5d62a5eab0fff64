/*
 * Sets up the shared pack folder page for shader packs: the base class gets the model, the
 * resource kind and three action texts, and everything the page does is inherited.
 */
#include "ShaderPackPage.h"
#include "ResourcePageKind.h"
#include "resources/ShaderPackFolderModel.h"

ShaderPackPage::ShaderPackPage(MinecraftInstance* instance, ShaderPackFolderModel* model, QWidget* parent)
    : PackFolderPage(instance,
                     model,
                     ResourcePageKind::shaderPacks(),
                     {tr("Download shader packs from online mod platforms"),
                      tr("Try to check or update all selected shader packs (all shader packs if none are selected)"),
                      tr("Change a shader pack's version.")},
                     parent)
{
}
