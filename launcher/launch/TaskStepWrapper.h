#pragma once

#include "launch/LaunchStep.h"
#include "utils/QObjectPtr.h"

// Runs a plain task (loading the component list, an update task) as a step of a launch, showing its
// status and progress. The task starts when the launch proceeds after the step asked to show its progress.
class TaskStepWrapper : public LaunchStep {
    Q_OBJECT

public:
    TaskStepWrapper(LaunchTask* parent, shared_qobject_ptr<Task> task);

    bool canAbort() const override;
    void proceed() override;

public Q_SLOTS:
    bool abort() override;

protected:
    void executeTask() override;

private:
    void taskFinished();

    shared_qobject_ptr<Task> m_task;
};
