#pragma once

#include "versionfiles/BaseVersion.h"
#include "versionfiles/JavaVersion.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <expected>
#include <memory>

namespace Java {

enum class DownloadType { Manifest = 0, Archive = 1, Unknown = 2 };

// Exactly "manifest" or "archive"; anything else is Unknown.
DownloadType parseDownloadType(const QString& text);
QString downloadTypeToString(DownloadType type);

class Metadata;
using MetadataPtr = std::shared_ptr<Metadata>;

// Members of the wrong kind read as their defaults; only a "checksum" or "version" that is not an object fails.
std::expected<MetadataPtr, QString> parseJavaMeta(const QJsonObject& entry);

// One downloadable Java runtime as a component version file lists it under "runtimes". Immutable once read,
// and shared by the version file, the version lists and the download that installs it.
class Metadata : public BaseVersion {
public:
    // The version text.
    QString descriptor() const override { return m_version.toString(); }
    // The runtime's name, which also names its folder in the managed Java folder.
    QString name() const override { return m_name; }
    QString typeString() const override { return m_vendor; }
    // Against another runtime: by version, then release time, then name; else by name text.
    bool operator<(BaseVersion& other) const override;
    bool operator>(BaseVersion& other) const override;

    bool operator<(const Metadata& other) const;
    bool operator>(const Metadata& other) const;
    // Same version and same name; the release time does not count.
    bool operator==(const Metadata& other) const;

    QString vendor() const { return m_vendor; }
    QString url() const { return m_url; }
    // Invalid when the entry had none.
    QDateTime releaseTime() const { return m_releaseTime; }
    QString checksumType() const { return m_checksumType; }
    QString checksumHash() const { return m_checksumHash; }
    DownloadType downloadType() const { return m_downloadType; }
    QString packageType() const { return m_packageType; }
    JavaVersion version() const { return m_version; }
    // "linux-x64", "windows-x86", ...; "unknown" when the entry had none.
    QString runtimeOS() const { return m_runtimeOS; }

private:
    friend std::expected<MetadataPtr, QString> parseJavaMeta(const QJsonObject& entry);

    QString m_name;
    QString m_vendor;
    QString m_url;
    QDateTime m_releaseTime;
    QString m_checksumType;
    QString m_checksumHash;
    DownloadType m_downloadType = DownloadType::Unknown;
    QString m_packageType;
    JavaVersion m_version;
    QString m_runtimeOS = QStringLiteral("unknown");
};

// Whether right is the lesser runtime, so that sorting puts the greatest first. Both hold runtimes.
bool sortJavas(const BaseVersion::Ptr& left, const BaseVersion::Ptr& right);

}  // namespace Java
