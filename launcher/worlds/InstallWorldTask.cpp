/*
 * Imports a world in two stages. A pool job reads the archive's metadata, then extract() picks a
 * folder and starts an extraction task whose progress and outcome become this task's own.
 */
#include "worlds/InstallWorldTask.h"

#include "archive/ExtractZipTask.h"
#include "filesystem/Paths.h"
#include "worlds/World.h"
#include "worlds/WorldJobs.h"
#include "worlds/WorldList.h"

InstallWorldTask::InstallWorldTask(Args args)
    : Task(true), m_worlds(std::move(args.worlds)), m_source(std::move(args.source)), m_targetFolder(std::move(args.targetFolder))
{
}

InstallWorldTask::~InstallWorldTask() = default;

void InstallWorldTask::executeTask()
{
    setStatus(tr("Importing world..."));
    setDetails(m_source.fileName());
    setProgress(0, 0);
    WorldJobs::run<std::optional<World>>(
        this,
        [source = m_source]() -> std::optional<World> {
            World world(source);
            // The level name and archive prefix used by extract() are filled in by this read.
            world.loadMetadata();
            return world;
        },
        [this](const std::optional<World>& world) { extract(world); });
}

void InstallWorldTask::extract(const std::optional<World>& world)
{
    const QString folderName = world ? World::folderNameFor(world->levelName(), m_targetFolder) : QString();
    const QString target = FS::PathCombine(m_targetFolder, folderName);
    // Creating the folder comes last, so a refused world leaves none behind. An empty name must be
    // refused because the target would then be the saves folder itself.
    if (!world || !world->isValid() || folderName.isEmpty() || !FS::ensureFolderPathExists(target)) {
        emitFailed(tr("Failed to import world."));
        return;
    }
    // For "Alps/level.dat" the prefix is "Alps/".
    m_extraction = makeShared<TVSZip::ExtractZipTask>(m_source.absoluteFilePath(), QDir(target), world->archivePrefix());
    connect(m_extraction.get(), &Task::progress, this, &InstallWorldTask::setProgress);
    connect(m_extraction.get(), &Task::failed, this, &InstallWorldTask::emitFailed);
    connect(m_extraction.get(), &Task::succeeded, this, [this] {
        if (m_worlds)
            m_worlds->update();
        emitSucceeded();
    });
    // Started after the connections are made, so no ending signal is missed.
    m_extraction->start();
}
