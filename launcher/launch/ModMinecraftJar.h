#pragma once

#include "launch/LaunchStep.h"

// The game jar with the instance's jar mods merged in, "bin/minecraft.jar" while the game runs.
class ModMinecraftJar : public LaunchStep {
    Q_OBJECT

public:
    explicit ModMinecraftJar(LaunchTask* parent) : LaunchStep(parent) {}
    void finalize() override;
    // True when the jar is gone, also when there was none.
    bool removeJar();
    bool canAbort() const override { return false; }

protected:
    void executeTask() override;
};
