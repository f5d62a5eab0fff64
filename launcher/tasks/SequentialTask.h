#pragma once

#include "tasks/ConcurrentTask.h"

// Runs its sub-tasks one after another in the order added and fails with the message of the
// first sub-task that fails; the rest then never start.
class SequentialTask : public ConcurrentTask {
    Q_OBJECT
public:
    explicit SequentialTask(QString task_name = "");

protected Q_SLOTS:
    void subTaskFailed(Task::Ptr task, const QString& msg) override;

protected:
    void updateState() override;
};
