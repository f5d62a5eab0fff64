/*
 * Turns the raw answers of HardwareProbe into whole MiB and ready-made text lines. A failed memory
 * or adapter probe is logged here and becomes a 0 or a message line, so callers get no error to
 * handle.
 */
#include "utils/HardwareInfo.h"

#include "utils/platform/HardwareProbe.h"

#include <QDebug>

namespace HardwareInfo {

quint64 totalRamMiB()
{
    const auto bytes = HardwareProbe::totalMemoryBytes();
    if (!bytes) {
        qWarning() << "Could not get total RAM: sysinfo";
        return 0;
    }
    // The shift divides by 1048576 and rounds down: 1572864 bytes, one and a half MiB, give 1.
    return *bytes >> 20;
}

quint64 availableRamMiB()
{
    const auto bytes = HardwareProbe::availableMemoryBytes();
    if (!bytes) {
        qWarning() << "Could not get available RAM: sysinfo";
        return 0;
    }
    return *bytes >> 20;
}

QString cpuInfo()
{
    return HardwareProbe::processorName();
}

QStringList gpuInfo()
{
    const auto adapters = HardwareProbe::displayAdapters(QStringLiteral("/sys/bus/pci/devices"));
    if (!adapters) {
        qWarning() << "Could not read PCI devices:" << adapters.error();
        return {QStringLiteral("GPU discovery failed: could not read PCI devices")};
    }
    QStringList lines;
    for (const QString& adapter : *adapters)
        lines.append(QLatin1StringView("GPU: ") + adapter);
    return lines;
}

}  // namespace HardwareInfo
