#pragma once

#include <QString>

// Where the profilers keep the programs the launch starts on this system.
namespace ProfilerPrograms {

// JProfiler's program that attaches it to a running Java process, relative to its installation folder.
QString jprofilerEnabler();

}  // namespace ProfilerPrograms
