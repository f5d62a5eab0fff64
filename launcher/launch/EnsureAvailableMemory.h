#pragma once

#include "launch/LaunchStep.h"

class MinecraftInstance;

// Compares the memory the instance will ask for with the machine's free memory and, when it is likely
// short, asks the user whether to launch anyway ("LowMemWarning"), else only warns.
class EnsureAvailableMemory : public LaunchStep {
    Q_OBJECT

public:
    EnsureAvailableMemory(LaunchTask* parent, MinecraftInstance* instance);

    bool canAbort() const override { return false; }

    // Whether requesting that much is likely to run short: more than the free memory once 70% of it is
    // needed at once.
    static bool isShortOfMemory(quint64 requestedMiB, quint64 availableMiB);

protected:
    void executeTask() override;

private:
    MinecraftInstance* m_instance;
};
