/*
 * Copies a world in a pool job that returns a bool, then refreshes the list and ends the task in
 * the result callback.
 */
#include "worlds/CopyWorldTask.h"

#include "worlds/World.h"
#include "worlds/WorldJobs.h"
#include "worlds/WorldList.h"

CopyWorldTask::CopyWorldTask(Args args)
    : Task(true),
      m_worlds(std::move(args.worlds)),
      m_source(std::move(args.source)),
      m_targetFolder(std::move(args.targetFolder)),
      m_newName(std::move(args.newName))
{
}

void CopyWorldTask::executeTask()
{
    setStatus(tr("Copying world..."));
    setDetails(m_newName);
    setProgress(0, 0);
    WorldJobs::run<bool>(
        this,
        [source = m_source, target = m_targetFolder, name = m_newName] {
            // isValid() has only seen a zip or a "level.dat" file here; install() reads the level
            // data and can still refuse.
            World world(source);
            return world.isValid() && world.install(target, name);
        },
        [this](bool copied) {
            if (!copied) {
                emitFailed(tr("Failed to copy world."));
                return;
            }
            // The list may have been destroyed meanwhile; the copy still counts as a success.
            if (m_worlds)
                m_worlds->update();
            setProgress(1, 1);
            emitSucceeded();
        });
}
