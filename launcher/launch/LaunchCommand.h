#pragma once

#include "launch/LaunchStep.h"
#include "launch/LoggedProcess.h"

// Runs one of the instance's own commands (pre-load, pre-launch, post-exit) as a step: split and expanded
// without a shell, in the instance's environment, its output in the console. A command that cannot start,
// is killed or ends with a code other than 0 fails the launch.
class LaunchCommand : public LaunchStep {
    Q_OBJECT

public:
    // The action names the command in its messages ("Pre-Launch").
    LaunchCommand(LaunchTask* parent, QString command, QString action);

    void setWorkingDirectory(const QString& directory);
    bool canAbort() const override { return true; }

public Q_SLOTS:
    bool abort() override;

protected:
    void executeTask() override;

private:
    void onState(LoggedProcess::State state);
    void fail(const QString& message);

    LoggedProcess m_process;
    QString m_command;
    QString m_action;
};
