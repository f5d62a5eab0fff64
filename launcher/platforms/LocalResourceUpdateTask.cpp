#include "platforms/LocalResourceUpdateTask.h"

#include <QDebug>

#include "filesystem/Paths.h"
#include "platforms/Packwiz.h"

LocalResourceUpdateTask::LocalResourceUpdateTask(const QDir& indexDir,
                                                 ModPlatform::IndexedPack project,
                                                 ModPlatform::IndexedVersion version,
                                                 bool updateLock)
    : m_indexDir(indexDir), m_project(std::move(project)), m_version(std::move(version)), m_updateLock(updateLock)
{
    if (!FS::ensureFolderPathExists(m_indexDir.absolutePath()))
        m_folderError = QStringLiteral("Unable to create index directory at %1!").arg(m_indexDir.absolutePath());
}

bool LocalResourceUpdateTask::abort()
{
    emitAborted();
    return true;
}

void LocalResourceUpdateTask::executeTask()
{
    if (!m_folderError.isEmpty()) {
        emitFailed(m_folderError);
        return;
    }
    setStatus(tr("Updating index for resource:\n%1").arg(m_project.name));

    auto record = Packwiz::V1::createModFormat(m_indexDir, m_project, m_version);
    if (!record.isValid()) {
        qCritical() << "Tried to update an invalid resource!";
        emitFailed(tr("Invalid metadata"));
        return;
    }
    record.updateLocked = m_updateLock;
    Packwiz::V1::updateModIndex(m_indexDir, record);
    emitSucceeded();
}
