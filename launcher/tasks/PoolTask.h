#pragma once

#include "tasks/PoolJob.h"
#include "tasks/Task.h"

// A task whose work runs on the global thread pool: abort cancels the work between its steps, and a run
// that fails or is cancelled has what it made removed (discard) before the task ends. A subclass's
// destructor calls stopWork first, since the work refers to the subclass.
class PoolTask : public Task {
    Q_OBJECT
public:
    using Result = PoolJob::Result;

public Q_SLOTS:
    bool abort() override;

protected:
    explicit PoolTask(bool showDebug = true);

    void startWork(PoolJob::Work work);
    // Cancels running work and waits for its end; a run whose end the task never heard of is discarded.
    void stopWork();
    ProgressRelay& relay() { return m_job.relay(); }
    // Removes what a failed or cancelled run made.
    virtual void discard() {}

private:
    void finish();

    PoolJob m_job{this, [this] { finish(); }};
};
