/*
 * Turns JSON documents into fresh entities and merges them into the live ones as the last step.
 * Errors travel up as std::unexpected texts, and since the merge comes after every check, an early
 * return leaves the target as it was. Version entries of a list and whole version documents share
 * parseCommonVersion(), so both read the same fields in the same way. What differs is the
 * recommended flag, which counts only when it comes from a list.
 */
#include "meta/JsonFormat.h"

#include <QJsonDocument>

#include "meta/Index.h"
#include "meta/Version.h"
#include "meta/VersionList.h"
#include "utils/TimeUtils.h"
#include "versionfiles/OneSixVersionFormat.h"

namespace Meta {

namespace {

// Whole seconds since the epoch, truncated toward zero; a text that is no date-time gives 0.
qint64 releaseSeconds(const QString& text)
{
    const QDateTime time = timeFromS3Time(text);
    return time.isValid() ? time.toMSecsSinceEpoch() / 1000 : 0;
}

// One version entry, of a version list or of a version document.
std::expected<Version::Ptr, QString> parseCommonVersion(const QString& uid, const QJsonObject& object)
{
    auto id = Json::requireIsType<QString>(object, QStringLiteral("version"));
    if (!id)
        return std::unexpected(id.error());
    auto releaseTime = Json::requireIsType<QString>(object, QStringLiteral("releaseTime"));
    if (!releaseTime)
        return std::unexpected(releaseTime.error());

    // The entity is new and nobody listens to it yet, so the setters' signals reach no one.
    // Holders hear of changes only when it is merged.
    auto version = std::make_shared<Version>(uid, *id);
    version->setTime(releaseSeconds(*releaseTime));
    version->setType(object.value("type").toString());
    // A missing or non-boolean flag reads as false.
    version->setRecommended(object.value("recommended").toBool(false));
    version->setVolatile(object.value("volatile").toBool(false));

    RequireSet requirements;
    RequireSet conflicts;
    if (auto read = parseRequires(object, &requirements, "requires"); !read)
        return std::unexpected(read.error());
    if (auto read = parseRequires(object, &conflicts, "conflicts"); !read)
        return std::unexpected(read.error());
    version->setRequires(requirements, conflicts);

    if (const QString sha256 = object.value("sha256").toString(); !sha256.isEmpty())
        version->setSha256(sha256);
    return version;
}

// The format version and the uid that every list and version document starts with.
std::expected<QString, QString> parseDocumentUid(const QJsonObject& object)
{
    // The format is checked first, so no other field is read from a document whose format is
    // refused.
    if (auto format = parseFormatVersion(object, true); !format)
        return std::unexpected(format.error());
    return Json::requireIsType<QString>(object, QStringLiteral("uid"));
}

}  // namespace

std::expected<void, QString> parseIndex(const QJsonObject& object, Index* index)
{
    if (auto format = parseFormatVersion(object, true); !format)
        return std::unexpected(format.error());
    auto packages = Json::requireIsArrayOf<QJsonObject>(object, QStringLiteral("packages"));
    if (!packages)
        return std::unexpected(packages.error());

    QList<VersionList::Ptr> lists;
    lists.reserve(packages->size());
    // One package without a uid rejects the whole index, including the packages already read.
    for (const QJsonObject& package : std::as_const(*packages)) {
        auto uid = Json::requireIsType<QString>(package, QStringLiteral("uid"));
        if (!uid)
            return std::unexpected(uid.error());
        auto list = std::make_shared<VersionList>(*uid);
        list->setName(package.value("name").toString());
        list->setSha256(package.value("sha256").toString());
        lists.append(list);
    }
    // The temporary index folds repeated uids into one list. Merging then hands new lists over to
    // the real index, and the temporary one's connections end with it.
    index->merge(std::make_shared<Index>(lists));
    return {};
}

std::expected<void, QString> parseVersionList(const QJsonObject& object, VersionList* list)
{
    auto uid = parseDocumentUid(object);
    if (!uid)
        return std::unexpected(uid.error());
    auto entries = Json::requireIsArrayOf<QJsonObject>(object, QStringLiteral("versions"));
    if (!entries)
        return std::unexpected(entries.error());

    QList<Version::Ptr> versions;
    versions.reserve(entries->size());
    for (const QJsonObject& entry : std::as_const(*entries)) {
        // Each entry takes the document's uid, not one of its own, and is then marked as a source
        // of recommendations so that merging copies its flag.
        auto version = parseCommonVersion(*uid, entry);
        if (!version)
            return std::unexpected(version.error());
        (*version)->setProvidesRecommendations();
        versions.append(*version);
    }

    auto read = std::make_shared<VersionList>(*uid);
    read->setName(object.value("name").toString());
    // setVersions() sorts the entries newest first and drops repeated ids, so the merge appends
    // new versions in that order.
    read->setVersions(versions);
    list->merge(read);
    return {};
}

std::expected<void, QString> parseVersion(const QJsonObject& object, Version* version)
{
    auto uid = parseDocumentUid(object);
    if (!uid)
        return std::unexpected(uid.error());
    auto read = parseCommonVersion(*uid, object);
    if (!read)
        return std::unexpected(read.error());

    // The same form as Version::localFilename(): uid "a.b" and version "1.2" give "a.b/1.2.json".
    const QString fileName = QStringLiteral("%1/%2.json").arg(*uid, (*read)->version());
    // The last argument tells whether the document has an "order" key at all, whatever its value.
    auto file = OneSixVersionFormat::versionFileFromJson(QJsonDocument(object), fileName, object.contains("order"));
    if (!file)
        return std::unexpected(file.error());
    (*read)->setData(*file);
    // This reading was never marked as providing recommendations, so a version its list recommends
    // stays recommended even when the document has no such flag.
    version->merge(*read);
    return {};
}

}  // namespace Meta
