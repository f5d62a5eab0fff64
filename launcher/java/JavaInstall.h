#pragma once

#include "versionfiles/BaseVersion.h"
#include "versionfiles/JavaVersion.h"

#include <QString>

#include <memory>

// One Java installation as the version lists show it: its version, its architecture text ("64", "32" and
// "unknown" before it is probed, the probe's os.arch after), the executable's path and whether it is 64-bit.
struct JavaInstall : public BaseVersion {
    using Ptr = std::shared_ptr<JavaInstall>;

    JavaInstall() = default;
    JavaInstall(const JavaVersion& version, const QString& architecture, const QString& path, bool is64Bit = false)
        : version(version), architecture(architecture), path(path), is64Bit(is64Bit)
    {
    }

    QString descriptor() const override { return version.toString(); }
    QString name() const override { return version.toString(); }
    QString typeString() const override { return architecture; }
    // Against another installation: by architecture, then version, then path; else by name text.
    bool operator<(BaseVersion& other) const override;
    bool operator>(BaseVersion& other) const override;

    // Architecture and path in natural order, ignoring letter case; the version between them.
    bool operator<(const JavaInstall& other) const;
    bool operator==(const JavaInstall& other) const;
    bool operator>(const JavaInstall& other) const { return !(*this < other) && !(*this == other); }

    JavaVersion version;
    QString architecture;
    QString path;
    bool is64Bit = false;
};

// Whether right is the greater installation; both are installations.
bool sortJavas(const BaseVersion::Ptr& left, const BaseVersion::Ptr& right);
