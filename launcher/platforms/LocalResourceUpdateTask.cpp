#include "platforms/LocalResourceUpdateTask.h"

#include <QDebug>

#include "filesystem/Paths.h"

LocalResourceUpdateTask::LocalResourceUpdateTask(const QDir& indexDir,
                                                 ModPlatform::IndexedPack project,
                                                 ModPlatform::IndexedVersion version,
                                                 bool updateLock)
    : m_indexDir(indexDir), m_project(std::move(project)), m_version(std::move(version)), m_updateLock(updateLock)
{
    // A folder whose name begins with a dot is already hidden here, so no attributes need setting.
    if (!FS::ensureFolderPathExists(m_indexDir.absolutePath()))
        m_folderError = QStringLiteral("Unable to create index directory at %1!").arg(m_indexDir.absolutePath());
}

bool LocalResourceUpdateTask::abort()
{
    if (isRunning())
        emitAborted();
    return true;
}

void LocalResourceUpdateTask::undo()
{
    Packwiz::V1::restoreModIndex(m_indexDir, m_replaced);
    m_replaced = {};
}

void LocalResourceUpdateTask::executeTask()
{
    if (!m_folderError.isEmpty()) {
        emitFailed(m_folderError);
        return;
    }
    setStatus(tr("Updating index for resource:\n%1").arg(m_project.name));

    const auto old = Packwiz::V1::getIndexForMod(m_indexDir, m_project.addonId);
    if (old.isValid())
        Q_EMIT hasOldResource(old.name, old.fileName);

    const auto record = recordFor(m_project, m_version, m_updateLock, old);
    if (!record.isValid()) {
        qCritical() << "Tried to update an invalid resource!";
        emitFailed(tr("Invalid metadata"));
        return;
    }
    m_replaced = Packwiz::V1::backupModIndex(m_indexDir, record.slug);
    Packwiz::V1::updateModIndex(m_indexDir, record);
    emitSucceeded();
}

Packwiz::V1::Mod LocalResourceUpdateTask::recordFor(ModPlatform::IndexedPack project,
                                                    const ModPlatform::IndexedVersion& version,
                                                    bool updateLock,
                                                    const Packwiz::V1::Mod& old)
{
    // An update check knows the project only by the old record: what it does not say of the project
    // (where the mod runs, its name) stays as recorded, so that a client-only mod stays client-only.
    if (old.isValid()) {
        if (project.slug.isEmpty())
            project.slug = old.slug;
        if (project.name.isEmpty())
            project.name = old.name;
        if (project.side == ModPlatform::Side::NONE && version.side == ModPlatform::Side::NONE)
            project.side = old.side;
    }
    auto record = Packwiz::V1::createModFormat(QDir(), project, version);
    record.updateLocked = updateLock;
    return record;
}
