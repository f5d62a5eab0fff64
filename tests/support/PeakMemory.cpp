/*
 * Reads and resets the kernel's record of peak memory under /proc/self, with PeakRise measuring
 * the difference between two readings.
 */
#include "PeakMemory.h"

#include <QByteArray>
#include <QFile>
#include <QString>

namespace TestSupport {

qint64 peakMemory()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        // A line "VmHWM: 5120 kB" gives 5120.
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

bool resetPeakMemory()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

PeakRise::PeakRise()
{
#if !defined(__SANITIZE_ADDRESS__)
    // If the reset fails, m_before stays -1, which makes kib() return -1 too.
    if (resetPeakMemory())
        m_before = peakMemory();
#endif
}

qint64 PeakRise::kib() const
{
    const qint64 peak = m_before < 0 ? -1 : peakMemory();
    return peak < 0 ? -1 : peak - m_before;
}

}  // namespace TestSupport
