/*
 * Maps the running machine to a Java platform id, sizes the default Java heap and looks up library
 * files on disk. The id and the heap size each come from a function that reads the machine and
 * hands the values to one that computes from its arguments alone. Nothing is cached, so a library
 * search reads the environment and the disk again.
 */
#include "utils/SysInfo.h"

#include "utils/HardwareInfo.h"

#include <QDir>
#include <QFileInfo>
#include <QSysInfo>

namespace SysInfo {

QString currentSystem()
{
#if defined(Q_OS_WIN)
    return QStringLiteral("windows");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("osx");
#elif defined(Q_OS_LINUX)
    return QStringLiteral("linux");
#else
    return QSysInfo::kernelType();
#endif
}

QString useQTForArch()
{
    return QSysInfo::currentCpuArchitecture();
}

int defaultMaxJvmMem()
{
    return defaultMaxJvmMem(HardwareInfo::totalRamMiB());
}

int defaultMaxJvmMem(quint64 totalRamMiB)
{
    const double total = double(totalRamMiB);
    // Both branches meet at the limit, as 6144 / 1.5 is 4096. Below it the fraction is cut off:
    // 2048 gives 1365.
    if (total < 6144)
        return int(total / 1.5);
    return 4096;
}

QString getSupportedJavaArchitecture()
{
    return javaArchitectureFor(currentSystem(), useQTForArch());
}

QString javaArchitectureFor(const QString& system, const QString& architecture)
{
    if (system == QLatin1StringView("windows") || system == QLatin1StringView("linux")) {
        if (architecture == QLatin1StringView("x86_64"))
            return system + QLatin1StringView("-x64");
        if (architecture == QLatin1StringView("i386"))
            return system + QLatin1StringView("-x86");
        return system + u'-' + architecture;
    }
    if (system == QLatin1StringView("osx")) {
        // The order of these tests matters: "arm64" also contains "64", and "x86_64" contains both
        // "64" and "86".
        if (architecture == QLatin1StringView("arm64"))
            return QStringLiteral("mac-os-arm64");
        if (architecture.contains(QLatin1StringView("64")))
            return QStringLiteral("mac-os-x64");
        if (architecture.contains(QLatin1StringView("86")))
            return QStringLiteral("mac-os-x86");
        return QLatin1StringView("mac-os-") + architecture;
    }
    return {};
}

QString systemLibraryPath(const QString& fileName)
{
    if (fileName.isEmpty())
        return {};
    // These folders come first, so they win over the system's. An empty entry would make QDir
    // search the current directory.
    QStringList folders = qEnvironmentVariable("LD_LIBRARY_PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    // Qt's "arm64" does not match the folder name "aarch64-linux-gnu", which is therefore listed
    // by itself.
    folders << QStringLiteral("/usr/local/lib") << QStringLiteral("/usr/lib/%1-linux-gnu").arg(QSysInfo::currentCpuArchitecture())
            << QStringLiteral("/usr/lib/x86_64-linux-gnu") << QStringLiteral("/usr/lib/aarch64-linux-gnu") << QStringLiteral("/usr/lib64")
            << QStringLiteral("/usr/lib") << QStringLiteral("/lib64") << QStringLiteral("/lib");
    for (const QString& folder : folders) {
        const QString path = QDir(folder).filePath(fileName);
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

}  // namespace SysInfo
