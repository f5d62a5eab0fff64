#pragma once

#include "launch/LaunchStep.h"

// An offline launch goes on only with every library file in place.
class EnsureOfflineLibraries : public LaunchStep {
    Q_OBJECT

public:
    explicit EnsureOfflineLibraries(LaunchTask* parent) : LaunchStep(parent) {}
    bool canAbort() const override { return false; }

protected:
    void executeTask() override;
};
