#pragma once

#include <QtGlobal>

namespace TestSupport {

// The peak resident memory of the process in KiB, from /proc; -1 when it cannot be read.
qint64 peakMemory();
// Makes the peak the current use again; false where the kernel does not allow it.
bool resetPeakMemory();

// How far the peak resident memory rose above its level when this was made, in KiB; -1 where that
// cannot be told: the kernel does not let the peak be reset, or the program is built with the address
// sanitizer, whose allocator holds freed memory back for a while.
class PeakRise {
public:
    PeakRise();
    qint64 kib() const;

private:
    qint64 m_before = -1;
};

}  // namespace TestSupport
