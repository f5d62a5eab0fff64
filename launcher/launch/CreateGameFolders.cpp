/*
 * Creates the game folder, without which the launch fails, and then the folder for server resource
 * packs inside it.
 */
#include "launch/CreateGameFolders.h"

#include "filesystem/Paths.h"
#include "instances/MinecraftInstance.h"
#include "launch/LaunchTask.h"

void CreateGameFolders::executeTask()
{
    const QString root = m_parent->instance()->gameRoot();
    if (!FS::ensureFolderPathExists(root)) {
        emit logLine(QStringLiteral("Couldn't create the main game folder"), MessageLevel::Error);
        emitFailed(tr("Couldn't create the main game folder"));
        return;
    }
    // A failure here is only logged, and the launch goes on without the folder.
    if (!FS::ensureFolderPathExists(FS::PathCombine(root, QStringLiteral("server-resource-packs"))))
        emit logLine(QStringLiteral("Couldn't create the 'server-resource-packs' folder"), MessageLevel::Error);
    emitSucceeded();
}
