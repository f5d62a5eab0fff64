#pragma once

#include "launch/BaseExternalTool.h"

// A tool started for an instance without holding a launch.
class BaseDetachedTool : public BaseExternalTool {
    Q_OBJECT

public:
    using BaseExternalTool::BaseExternalTool;

public Q_SLOTS:
    void run();

protected:
    virtual void runImpl() = 0;
};
