#pragma once

#include "launch/LaunchStep.h"

// Checks the probed Java against the game: its major version must be one the launch profile declares
// compatible (unless the check is switched off), and a 32-bit Java is warned about more than 2048 MiB.
class VerifyJavaInstall : public LaunchStep {
    Q_OBJECT

public:
    explicit VerifyJavaInstall(LaunchTask* parent);

    bool canAbort() const override { return false; }

protected:
    void executeTask() override;
};
