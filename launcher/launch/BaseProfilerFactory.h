#pragma once

#include "launch/BaseExternalToolFactory.h"

class BaseProfiler;

// A profiler that a launch can wait for before the game starts.
class BaseProfilerFactory : public BaseExternalToolFactory {
public:
    // createTool's tool as a profiler; null when it is none.
    BaseProfiler* createProfiler(BaseInstance* instance, QObject* parent = nullptr);
};
