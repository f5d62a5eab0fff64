#pragma once

#include "launch/BaseExternalToolFactory.h"

class BaseDetachedTool;

// A tool started for an instance without holding a launch.
class BaseDetachedToolFactory : public BaseExternalToolFactory {
public:
    // createTool's tool as a detached tool; null when it is none.
    BaseDetachedTool* createDetachedTool(BaseInstance* instance, QObject* parent = nullptr);
};
