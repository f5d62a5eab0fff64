#pragma once

#include <QString>

// Everything fixed when the program is built; both programs carry the same values.
class Config {
public:
    Config();

    QString launcherName;
    QString launcherBinaryName;
    QString launcherDisplayName;

    int versionMajor = 0;
    int versionMinor = 0;
    int versionPatch = 0;

    QString versionString() const;
};

extern const Config BuildConfig;
