#pragma once

#include "launch/BaseProfiler.h"

// JProfiler, attached to the game's process through its enabling program with the GUI and the port of
// "JProfilerPort"; installed in "JProfilerPath".
class JProfiler : public BaseProfiler {
    Q_OBJECT

public:
    using BaseProfiler::BaseProfiler;

protected:
    void beginProfilingImpl(LaunchTask* process) override;

private:
    int m_port = 0;
};
