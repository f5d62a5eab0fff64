/*
 * Deletes a world in a pool job that works on its own copy of the file info, then drops the world
 * from the list and ends the task.
 */
#include "worlds/DeleteWorldTask.h"

#include "worlds/World.h"
#include "worlds/WorldJobs.h"
#include "worlds/WorldList.h"

DeleteWorldTask::DeleteWorldTask(Args args)
    : Task(true), m_worlds(std::move(args.worlds)), m_source(std::move(args.source)), m_levelName(std::move(args.levelName))
{
}

void DeleteWorldTask::executeTask()
{
    setStatus(tr("Deleting world..."));
    setDetails(m_levelName);
    setProgress(0, 0);
    WorldJobs::run<bool>(
        this,
        [source = m_source] {
            // Built afresh: a world whose "level.dat" vanished meanwhile is no world to delete.
            World world(QFileInfo(source.absoluteFilePath()));
            // destroy() refuses an invalid world, tries the trash first and deletes outright when
            // that fails.
            return world.destroy();
        },
        [this](bool deleted) {
            if (!deleted) {
                emitFailed(tr("Failed to delete world."));
                return;
            }
            // The model is touched only after a successful deletion, so a failed one keeps its
            // entry.
            if (m_worlds)
                m_worlds->removeWorldFromModel(m_source);
            setProgress(1, 1);
            emitSucceeded();
        });
}
