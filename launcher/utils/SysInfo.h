#pragma once

#include <QString>

// The operating system and processor in the forms of the Java runtime catalogue, and the default Java heap.
namespace SysInfo {

// "linux", "windows" or "osx".
QString currentSystem();
// The processor architecture as Qt names it ("x86_64", "i386", "arm64", ...).
QString useQTForArch();
// The default maximum Java heap in MiB for this machine's memory.
int defaultMaxJvmMem();
// The default maximum Java heap in MiB for the given total memory: two thirds of it below 6144 MiB, else 4096.
int defaultMaxJvmMem(quint64 totalRamMiB);
// This machine's runtime platform id ("linux-x64", "windows-x86", "mac-os-arm64", ...), null on other systems.
QString getSupportedJavaArchitecture();
// The runtime platform id of the given system id and architecture.
QString javaArchitectureFor(const QString& system, const QString& architecture);
// The full path of a system library of that file name ("libglfw.so.3"), searched in LD_LIBRARY_PATH and
// the system's library folders; empty when none is found.
QString systemLibraryPath(const QString& fileName);

}  // namespace SysInfo
