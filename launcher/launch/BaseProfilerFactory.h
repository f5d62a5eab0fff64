#pragma once

#include "launch/BaseExternalToolFactory.h"

// A profiler that a launch can wait for before the game starts.
class BaseProfilerFactory : public BaseExternalToolFactory {};
