#pragma once

#include "launch/LaunchStep.h"

// The legacy asset folders rebuilt from the asset index; a failure only warns.
class ReconstructAssets : public LaunchStep {
    Q_OBJECT

public:
    explicit ReconstructAssets(LaunchTask* parent) : LaunchStep(parent) {}
    bool canAbort() const override { return false; }

protected:
    void executeTask() override;
};
