/*
 * Gives a download task one current job and passes that job's progress, abort and outcome on to
 * the task. A subclass fills a job from makeJob() and hands it to startJob(), whose two callbacks
 * decide how the task goes on after success or failure.
 */
#include "components/GameFilesTask.h"

#include "net/Environment.h"

#include <QDebug>

GameFilesTask::GameFilesTask(GameInstance* instance) : m_inst(instance) {}

bool GameFilesTask::abort()
{
    if (m_job)
        return m_job->abort();
    qWarning().noquote() << "Prematurely aborted" << metaObject()->className();
    return true;
}

NetJob::Ptr GameFilesTask::makeJob(const QString& name)
{
    return makeShared<NetJob>(name);
}

HttpMetaCache* GameFilesTask::metacache()
{
    Net::Environment* environment = Net::Environment::current();
    return environment ? environment->metacache() : nullptr;
}

void GameFilesTask::startJob(const NetJob::Ptr& job,
                             const std::function<void()>& onSucceeded,
                             const std::function<void(const QString&)>& onFailed)
{
    // Set before start(), so that abort() reaches the job from its first moment on.
    m_job = job;
    connect(job.get(), &Task::succeeded, this, onSucceeded);
    connect(job.get(), &Task::failed, this, onFailed);
    connect(job.get(), &Task::aborted, this, &GameFilesTask::emitAborted);
    connect(job.get(), &Task::progress, this, &Task::setProgress);
    connect(job.get(), &Task::stepProgress, this, &GameFilesTask::propagateStepProgress);
    job->start();
}
