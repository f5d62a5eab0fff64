#pragma once

#include "tasks/Task.h"

#include <QTimer>

#include <memory>

class InstanceList;
class InstanceTask;
class SettingsObject;

// Runs a creation task in a fresh staging folder and commits the folder into the instance list when
// the task succeeds, retrying a blocked commit with growing delays; a failed or aborted task's
// folder is deleted. Made only by InstanceList::wrapInstanceTask.
class InstanceStaging : public Task {
    Q_OBJECT

public:
    static constexpr unsigned MinimumBackoff = 1;
    static constexpr unsigned MaximumBackoff = 16;
    // A retry waits this many milliseconds for each step of the backoff.
    static constexpr int BackoffStepMs = 500;

    InstanceStaging(InstanceList* list, std::unique_ptr<InstanceTask> child, SettingsObject* globalSettings);
    ~InstanceStaging() override;

    QStringList warnings() const override;
    bool canAbort() const override;
    InstanceTask* child() const { return m_child.get(); }

public Q_SLOTS:
    bool abort() override;

protected:
    void executeTask() override;

private Q_SLOTS:
    void childSucceeded();
    void commitWithRetry();
    void childFailed(const QString& reason);
    void childAborted();

private:
    void copyTemplate();
    void discardStagingFolder();

    InstanceList* m_list;
    // The step of the next retry; it doubles up to the maximum.
    unsigned m_backoffStep = MinimumBackoff;
    QString m_stagingPath;
    std::unique_ptr<InstanceTask> m_child;
    QTimer m_backoffTimer;
};
