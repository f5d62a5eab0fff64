#pragma once

#include "net/NetJob.h"
#include "tasks/Task.h"

#include <QString>

#include <functional>

class HttpMetaCache;
class GameInstance;

// What the tasks that download an instance's game files share: the instance, the download job now
// running for the task, and aborting through that job.
class GameFilesTask : public Task {
    Q_OBJECT

public:
    explicit GameFilesTask(GameInstance* instance);

    bool canAbort() const override { return true; }

public Q_SLOTS:
    // Aborts the running job, whose end then ends the task; without a job only logs.
    bool abort() override;

protected:
    // A new job on the application's network access manager, not yet the current one.
    static NetJob::Ptr makeJob(const QString& name);
    // The application's download cache index; null without one.
    static HttpMetaCache* metacache();

    // Makes the job the current one, wires its outcome and progress to the task and starts it.
    void startJob(const NetJob::Ptr& job, const std::function<void()>& onSucceeded, const std::function<void(const QString&)>& onFailed);

    GameInstance* m_inst;
    NetJob::Ptr m_job;
};
