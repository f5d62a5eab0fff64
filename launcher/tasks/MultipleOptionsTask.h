#pragma once

#include "tasks/ConcurrentTask.h"

// Tries its sub-tasks, alternatives for one result, in the order added until one succeeds;
// fails only when every alternative failed.
class MultipleOptionsTask : public ConcurrentTask {
    Q_OBJECT
public:
    explicit MultipleOptionsTask(const QString& task_name = "");

private Q_SLOTS:
    void executeNextSubTask() override;

private:
    void updateState() override;
};
