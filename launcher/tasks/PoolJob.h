#pragma once

#include "tasks/ProgressRelay.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QPromise>
#include <QString>

#include <expected>
#include <functional>

class Task;

// The work a task runs on the global thread pool: its future, the watcher that reports its end on
// the task's thread, and the relay for its status and progress. A member of the task; the task's
// destructor calls stop before it cleans up, since the work refers to the task.
class PoolJob {
public:
    using Result = std::expected<void, QString>;
    // Reads the promise's cancelled state between steps.
    using Work = std::function<Result(QPromise<Result>&)>;

    // finished runs on the task's thread once the work has ended.
    template <typename Finished>
    PoolJob(Task* task, Finished finished) : m_relay(task)
    {
        QObject::connect(&m_watcher, &QFutureWatcher<Result>::finished, task, finished);
    }
    ~PoolJob() { stop(); }
    PoolJob(const PoolJob&) = delete;
    PoolJob& operator=(const PoolJob&) = delete;

    void start(Work work);
    // Asks running work to stop at its next step; false when nothing runs.
    bool cancel();
    // Cancels running work and waits for its end.
    void stop();

    bool isCanceled() const { return m_future.isCanceled(); }
    // The work's result once it has ended without being cancelled.
    Result result() const { return m_future.result(); }
    ProgressRelay& relay() { return m_relay; }

private:
    QFuture<Result> m_future;
    QFutureWatcher<Result> m_watcher;
    ProgressRelay m_relay;
};
