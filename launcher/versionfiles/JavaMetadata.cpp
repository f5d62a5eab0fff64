/*
 * Reads Java runtime entries from JSON and orders them for version lists. The comparisons that
 * take a BaseVersion find out whether the other side is a runtime too and pass on to the typed
 * ones, which look at the version first. sortJavas() builds on the less-than comparison with its
 * sides swapped.
 */
#include "versionfiles/JavaMetadata.h"

#include "utils/Json.h"
#include "utils/StringUtils.h"
#include "utils/TimeUtils.h"

namespace Java {

DownloadType parseDownloadType(const QString& text)
{
    if (text == QLatin1String("manifest"))
        return DownloadType::Manifest;
    if (text == QLatin1String("archive"))
        return DownloadType::Archive;
    return DownloadType::Unknown;
}

QString downloadTypeToString(DownloadType type)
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

std::expected<MetadataPtr, QString> parseJavaMeta(const QJsonObject& entry)
{
    auto meta = std::make_shared<Metadata>();
    meta->m_name = entry.value("name").toString();
    meta->m_vendor = entry.value("vendor").toString();
    meta->m_url = entry.value("url").toString();
    meta->m_releaseTime = timeFromS3Time(entry.value("releaseTime").toString());
    meta->m_downloadType = parseDownloadType(entry.value("downloadType").toString());
    meta->m_packageType = entry.value("packageType").toString();
    // Missing or non-text values give "unknown" here, where the other texts become empty.
    meta->m_runtimeOS = entry.value("runtimeOS").toString(QStringLiteral("unknown"));
    if (entry.contains("checksum")) {
        auto checksum = Json::requireIsType<QJsonObject>(entry, QStringLiteral("checksum"));
        if (!checksum)
            return std::unexpected(checksum.error());
        meta->m_checksumHash = checksum->value("hash").toString();
        meta->m_checksumType = checksum->value("type").toString();
    }
    // Without this member the version stays default-constructed: unparsed, with an empty text.
    if (entry.contains("version")) {
        auto version = Json::requireIsType<QJsonObject>(entry, QStringLiteral("version"));
        if (!version)
            return std::unexpected(version.error());
        meta->m_version = JavaVersion(version->value("major").toInt(), version->value("minor").toInt(), version->value("security").toInt(),
                                      version->value("build").toInt(), version->value("name").toString());
    }
    return meta;
}

bool Metadata::operator<(const Metadata& other) const
{
    if (m_version < other.m_version)
        return true;
    // Both directions are tested so that the release time decides only when neither version is
    // greater.
    if (m_version > other.m_version)
        return false;
    if (m_releaseTime != other.m_releaseTime)
        return m_releaseTime < other.m_releaseTime;
    return StringUtils::naturalCompare(m_name, other.m_name, Qt::CaseInsensitive) < 0;
}

bool Metadata::operator>(const Metadata& other) const
{
    return !(*this < other) && !(*this == other);
}

bool Metadata::operator==(const Metadata& other) const
{
    return m_version == other.m_version && m_name == other.m_name;
}

bool Metadata::operator<(BaseVersion& other) const
{
    // The pointer form of the cast gives null for another kind of version instead of throwing.
    if (const auto* runtime = dynamic_cast<const Metadata*>(&other))
        return *this < *runtime;
    // The qualified call bypasses virtual dispatch, which would lead back into this method without
    // end.
    return BaseVersion::operator<(other);
}

bool Metadata::operator>(BaseVersion& other) const
{
    if (const auto* runtime = dynamic_cast<const Metadata*>(&other))
        return *this > *runtime;
    return BaseVersion::operator>(other);
}

bool sortJavas(const BaseVersion::Ptr& left, const BaseVersion::Ptr& right)
{
    const auto leftRuntime = std::dynamic_pointer_cast<Metadata>(left);
    const auto rightRuntime = std::dynamic_pointer_cast<Metadata>(right);
    // The casts also give null for a null pointer, yet this branch dereferences both sides, so
    // neither argument may be null.
    if (!leftRuntime || !rightRuntime)
        return *right < *left;
    // With 21 on the left and 17 on the right, 17 < 21 is true and the left one goes first. Equal
    // runtimes give false both ways, as a sort requires.
    return *rightRuntime < *leftRuntime;
}

}  // namespace Java
