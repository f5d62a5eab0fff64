#pragma once

#include <QString>
#include <QStringList>

// The machine's memory, processor and graphics adapters, for the launch log and the memory checks.
namespace HardwareInfo {

// Physical memory in whole MiB; 0, with a warning, when the system does not tell.
quint64 totalRamMiB();
// Memory available now in whole MiB; 0, with a warning, when the system does not tell.
quint64 availableRamMiB();
// The processor's marketing name; empty when unknown.
QString cpuInfo();
// One "GPU: " line per graphics adapter, the most powerful first.
QStringList gpuInfo();

}  // namespace HardwareInfo
