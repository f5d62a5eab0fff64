#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <expected>
#include <optional>

// What the machine reports about its memory, processor and graphics adapters, read from the Linux kernel's
// /proc and /sys files. The parsers take the file contents or folders, so that they work on any given copy.
namespace HardwareProbe {

// Bytes of physical memory: MemTotal of /proc/meminfo, else sysinfo's total.
std::optional<quint64> totalMemoryBytes();
// Bytes of memory available to new programs: MemAvailable of /proc/meminfo, else sysinfo's free memory.
std::optional<quint64> availableMemoryBytes();
// A "Name:   1234 kB" line of /proc/meminfo text, in bytes.
std::optional<quint64> meminfoBytes(const QByteArray& meminfo, const QByteArray& name);

// The "model name" of the first processor in /proc/cpuinfo; empty when there is none.
QString processorName();
QString processorNameFrom(const QByteArray& cpuinfo);

// One description per display-class PCI device below the given devices folder (/sys/bus/pci/devices), the
// likely most powerful first: 3-D controllers (the discrete chip of hybrid laptops), then devices behind a
// bridge (add-in cards) before those on the root bus. Names come from the PCI id database when the given file
// (or the system's copy, when none is given) has them, else the vendor and device ids. An error when the
// folder cannot be read.
std::expected<QStringList, QString> displayAdapters(const QString& devicesPath, const QString& pciIdsPath = {});

}  // namespace HardwareProbe
