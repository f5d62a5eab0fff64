/*
 * Gives the base folder model its shader pack records, their parse tasks and the task that clears
 * the old index folder. A record of another class gets no parse task and uses up no ticket.
 */
#include "resources/ShaderPackFolderModel.h"

#include "resources/LocalShaderPackParseTask.h"
#include "resources/ShaderPack.h"
#include "resources/ShaderPackIndexMigrateTask.h"

Task* ShaderPackFolderModel::createPreUpdateTask()
{
    return new ShaderPackIndexMigrateTask(m_dir);
}

Resource* ShaderPackFolderModel::createResource(const QFileInfo& file)
{
    return new ShaderPack(file);
}

Task* ShaderPackFolderModel::createParseTask(Resource& resource)
{
    auto* pack = qobject_cast<ShaderPack*>(&resource);
    return pack ? new LocalShaderPackParseTask(nextResolutionTicket(), *pack) : nullptr;
}
