#pragma once

#include "launch/LaunchStep.h"

// The native libraries unpacked into the instance's "natives/" folder while the game runs.
class ExtractNatives : public LaunchStep {
    Q_OBJECT

public:
    explicit ExtractNatives(LaunchTask* parent) : LaunchStep(parent) {}
    void finalize() override;
    bool canAbort() const override { return false; }

protected:
    void executeTask() override;
};
