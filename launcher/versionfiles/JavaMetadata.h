#pragma once

// One downloadable Java runtime as a component version file lists it under "runtimes". Kept header-only so that
// the component formats below the Java runtime code can read it; the runtime code builds its version value and
// ordering on top of these fields.

#include "utils/Json.h"
#include "utils/TimeUtils.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <expected>
#include <memory>

namespace Java {

enum class DownloadType { Manifest = 0, Archive = 1, Unknown = 2 };

inline DownloadType parseDownloadType(const QString& text)
{
    if (text == QLatin1String("manifest"))
        return DownloadType::Manifest;
    if (text == QLatin1String("archive"))
        return DownloadType::Archive;
    return DownloadType::Unknown;
}

inline QString downloadTypeToString(DownloadType type)
{
    switch (type) {
        case DownloadType::Manifest:
            return QStringLiteral("manifest");
        case DownloadType::Archive:
            return QStringLiteral("archive");
        default:
            return QStringLiteral("unknown");
    }
}

struct Metadata {
    // The members of the entry's "version" object; each number 0 when missing or not an integer.
    struct RuntimeVersion {
        QString name;
        int major = 0;
        int minor = 0;
        int security = 0;
        int build = 0;
    };

    QString name;
    QString vendor;
    QString url;
    QDateTime releaseTime;
    QString checksumType;
    QString checksumHash;
    DownloadType downloadType = DownloadType::Unknown;
    QString packageType;
    RuntimeVersion version;
    QString runtimeOS = QStringLiteral("unknown");
};

using MetadataPtr = std::shared_ptr<Metadata>;

// Members of the wrong kind read as their defaults; only a "checksum" or "version" that is not an object fails.
inline std::expected<MetadataPtr, QString> parseJavaMeta(const QJsonObject& entry)
{
    auto meta = std::make_shared<Metadata>();
    meta->name = entry.value("name").toString();
    meta->vendor = entry.value("vendor").toString();
    meta->url = entry.value("url").toString();
    meta->releaseTime = timeFromS3Time(entry.value("releaseTime").toString());
    meta->downloadType = parseDownloadType(entry.value("downloadType").toString());
    meta->packageType = entry.value("packageType").toString();
    meta->runtimeOS = entry.value("runtimeOS").toString(QStringLiteral("unknown"));
    if (entry.contains("checksum")) {
        auto checksum = Json::requireIsType<QJsonObject>(entry, QStringLiteral("checksum"));
        if (!checksum)
            return std::unexpected(checksum.error());
        meta->checksumHash = checksum->value("hash").toString();
        meta->checksumType = checksum->value("type").toString();
    }
    if (entry.contains("version")) {
        auto version = Json::requireIsType<QJsonObject>(entry, QStringLiteral("version"));
        if (!version)
            return std::unexpected(version.error());
        meta->version.name = version->value("name").toString();
        meta->version.major = version->value("major").toInt();
        meta->version.minor = version->value("minor").toInt();
        meta->version.security = version->value("security").toInt();
        meta->version.build = version->value("build").toInt();
    }
    return meta;
}

}  // namespace Java
