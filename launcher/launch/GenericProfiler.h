#pragma once

#include "launch/BaseProfiler.h"

// Attaches nothing: names the game's process id and lets the launch go on at once.
class GenericProfiler : public BaseProfiler {
    Q_OBJECT

public:
    using BaseProfiler::BaseProfiler;

protected:
    void beginProfilingImpl(LaunchTask* process) override;
};
