/*
 * Translates the architecture Java reports into the vendor's names and matches platform texts
 * against the result.
 */
#include "versionfiles/RuntimeContext.h"

QString RuntimeContext::mappedArchitecture() const
{
    const QString& arch = javaRealArchitecture;
    if (arch == QLatin1String("amd64"))
        return QStringLiteral("x86_64");
    if (arch == QLatin1String("i386") || arch == QLatin1String("i686"))
        return QStringLiteral("x86");
    if (arch == QLatin1String("aarch64"))
        return QStringLiteral("arm64");
    if (arch == QLatin1String("arm") || arch == QLatin1String("armhf"))
        return QStringLiteral("arm32");
    // Text already in vendor form, such as "x86", passes through here unchanged.
    return arch;
}

QString RuntimeContext::platformKey() const
{
    return system + u'-' + mappedArchitecture();
}

bool RuntimeContext::isLegacyArchitecture() const
{
    const QString arch = mappedArchitecture();
    return arch == QLatin1String("x86_64") || arch == QLatin1String("x86");
}

bool RuntimeContext::platformMatches(const QString& platform) const
{
    // On linux, "amd64" accepts both "linux-x86_64" and "linux", while "aarch64" accepts
    // "linux-arm64" alone.
    return platform == platformKey() || (isLegacyArchitecture() && platform == system);
}
