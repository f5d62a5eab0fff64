#pragma once

#include <QElapsedTimer>
#include <QMutex>
#include <QString>

class Task;

// Hands the status and progress of a task's pool job to the task on the task's own thread, a few
// dozen times a second at most: what the job reports in between replaces what was not delivered yet,
// so a job handling thousands of entries does not flood the task's event loop. The job calls flush
// before it ends, so the last report always arrives. Lives as a member of the task.
class ProgressRelay {
public:
    explicit ProgressRelay(Task* task) : m_task(task) {}

    void setStatus(const QString& status);
    void setProgress(qint64 current, qint64 total);
    void flush();

private:
    // Called with the mutex held.
    void post(bool now);
    void deliver();

    Task* m_task;
    QMutex m_mutex;
    QString m_status;
    qint64 m_current = 0;
    qint64 m_total = 0;
    bool m_hasStatus = false;
    bool m_hasProgress = false;
    bool m_posted = false;
    QElapsedTimer m_sincePost;
};
