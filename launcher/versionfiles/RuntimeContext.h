#pragma once

#include <QString>

// The platform an instance launches on, against which library rules and native classifiers are evaluated.
struct RuntimeContext {
    QString javaArchitecture;      // "32" or "64" when known
    QString javaRealArchitecture;  // as the Java runtime reports it: "amd64", "x86", "aarch64", ...
    QString system;                // "windows", "linux" or "osx"

    // The architecture in the vendor's naming: "x86_64", "x86", "arm64", "arm32" or the reported text.
    QString mappedArchitecture() const;
    // system-architecture, for example "windows-x86_64" or "linux-arm64".
    QString platformKey() const;
    // The architectures for which a bare system name also names the platform.
    bool isLegacyArchitecture() const;
    // Whether a rule's or natives map's platform text means this platform.
    bool platformMatches(const QString& platform) const;
};
