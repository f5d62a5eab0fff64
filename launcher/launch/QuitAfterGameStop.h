#pragma once

#include "launch/LaunchStep.h"

// The last step of a launch whose instance asks the program to end with the game: it asks the program
// to quit and never finishes.
class QuitAfterGameStop : public LaunchStep {
    Q_OBJECT

public:
    explicit QuitAfterGameStop(LaunchTask* parent);

    bool canAbort() const override { return false; }

protected:
    void executeTask() override;
};
