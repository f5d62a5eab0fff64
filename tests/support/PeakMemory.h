#pragma once

#include <QtGlobal>

namespace TestSupport {

// The peak resident memory of the process in KiB, from /proc; -1 when it cannot be read.
qint64 peakMemory();
// Makes the peak the current use again; false where the kernel does not allow it.
bool resetPeakMemory();

}  // namespace TestSupport
