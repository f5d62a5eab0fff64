/*
 * Succeeds at once when the instance's game folder exists, else creates it with any missing
 * parents and fails when that cannot be done.
 */
#include "components/FoldersTask.h"

#include "components/GameInstance.h"

#include <QDir>

FoldersTask::FoldersTask(GameInstance* instance) : m_inst(instance) {}

void FoldersTask::executeTask()
{
    const QDir folder(m_inst->gameRoot());
    if (folder.exists() || folder.mkpath(QStringLiteral("."))) {
        emitSucceeded();
        return;
    }
    emitFailed(tr("Failed to create folder for Minecraft binaries."));
}
