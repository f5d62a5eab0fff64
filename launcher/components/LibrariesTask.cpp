/*
 * Gathers the downloads for the launch profile's libraries and jar mods into one job and runs it.
 * addDownloads() fills the same job twice, because the two groups look for their local files in
 * different folders. It also collects the local files that are missing, and the job starts only
 * when both of those lists stayed empty. A failed download ends in jarlibFailed().
 */
#include "components/LibrariesTask.h"

#include "components/GameInstance.h"
#include "components/PackProfile.h"
#include "net/HttpMetaCache.h"
#include "versionfiles/LaunchProfile.h"

#include <QDebug>

LibrariesTask::LibrariesTask(GameInstance* instance) : GameFilesTask(instance) {}

void LibrariesTask::executeTask()
{
    setStatus(tr("Downloading required library files..."));
    qDebug().noquote() << m_inst->name() << ": downloading libraries";
    const LaunchProfile::Ptr profile = m_inst->getPackProfile()->getProfile();
    // Made current before it is started, because addDownloads() puts its requests into m_job.
    m_job = makeJob(tr("Libraries for instance %1").arg(m_inst->name()));

    QList<Library::Ptr> pool = profile->getLibraries() + profile->getNativeLibraries() + profile->getMavenFiles();
    for (const Agent& agent : profile->getAgents())
        pool.append(agent.library);
    // A profile without a main jar adds a null entry here, which makes addDownloads() fail the
    // task.
    pool.append(profile->getMainJar());

    QStringList missingLibraries;
    QStringList missingJarMods;
    // On false the failure has been emitted already, so nothing more is reported here.
    if (!addDownloads(pool, m_inst->getLocalLibraryPath(), missingLibraries))
        return;
    if (!addDownloads(profile->getJarMods(), m_inst->jarModsDir(), missingJarMods))
        return;
    if (!missingLibraries.isEmpty() || !missingJarMods.isEmpty()) {
        // The job was never started, so it is dropped and abort() cannot find it.
        m_job.reset();
        emitFailed(tr("Some artifacts marked as 'local' are missing their files:\n%1\n\nYou need to either add the files, or removed the "
                      "packages that require them.\nYou'll have to correct this problem manually.")
                       .arg((missingLibraries + missingJarMods).join(QLatin1Char('\n'))));
        return;
    }
    startJob(
        m_job, [this] { emitSucceeded(); }, [this](const QString& reason) { jarlibFailed(reason); });
}

bool LibrariesTask::addDownloads(const QList<Library::Ptr>& pool, const QString& localFolder, QStringList& missing)
{
    const RuntimeContext context = m_inst->runtimeContext();
    HttpMetaCache* cache = metacache();
    for (const Library::Ptr& library : pool) {
        if (!library) {
            m_job.reset();
            emitFailed(tr("Null jar is specified in the metadata, aborting."));
            return false;
        }
        for (const Net::Request::Ptr& request : library->getDownloads(context, cache, missing, localFolder))
            m_job->addNetAction(request);
    }
    return true;
}

void LibrariesTask::jarlibFailed(const QString& reason)
{
    emitFailed(tr("Game update failed: it was impossible to fetch the required libraries.\nReason:\n%1").arg(reason));
}
