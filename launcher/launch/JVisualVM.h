#pragma once

#include "launch/BaseProfiler.h"

// VisualVM, the program of "JVisualVMPath", started to open the game's process.
class JVisualVM : public BaseProfiler {
    Q_OBJECT

public:
    using BaseProfiler::BaseProfiler;

protected:
    void beginProfilingImpl(LaunchTask* process) override;
};
