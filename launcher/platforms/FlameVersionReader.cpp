/*
 * Turns file objects into file records, and a whole array of them into a project's version list.
 * Each object is read into a local record, so an error hands back no half-filled one. The list
 * reader calls the single reader for each entry without asking for changelogs, sorts the result,
 * and only then touches the project.
 */
#include "platforms/FlameVersionReader.h"

#include <algorithm>

#include "filesystem/Paths.h"
#include "platforms/FlameAPI.h"
#include "platforms/ModrinthLoaders.h"
#include "utils/Json.h"

using ModPlatform::DependencyType;
using ModPlatform::IndexedVersion;
using ModPlatform::IndexedVersionType;
using ModPlatform::Side;

namespace FlameMod {

namespace {

using Result = std::expected<IndexedVersion, QString>;

// With CLIENT recorded and SERVER added, the other side is CLIENT, which equals the current one,
// so the result is BOTH. With no side recorded yet, the added one is taken as it is.
Side withSide(Side current, Side added)
{
    const Side other = added == Side::CLIENT ? Side::SERVER : Side::CLIENT;
    return current == other ? Side::BOTH : added;
}

// Game versions hold a dot; "Client" and "Server" are sides; loader names are matched in lower case
// (CurseForge's names, lowered, are Modrinth's); anything else, such as "Java 17", says nothing here.
void classifyGameVersions(IndexedVersion& version, const QJsonArray& entries)
{
    // The dot test comes first, so dotted text never reaches the loader lookup. For example
    // "1.20.1", "Client" and "Forge" give one game version, the side CLIENT and the loader found
    // under "forge".
    for (const QJsonValue& entry : entries) {
        const QString text = entry.toString();
        if (text.contains(QLatin1Char('.')))
            version.mcVersion.append(text);
        else if (text == QLatin1String("Client"))
            version.side = withSide(version.side, Side::CLIENT);
        else if (text == QLatin1String("Server"))
            version.side = withSide(version.side, Side::SERVER);
        else if (const auto loader = Modrinth::loaderFromName(text.toLower()))
            version.loaders.insert(*loader);
    }
}

// A number outside 1 to 3 becomes Unknown instead of an error, so one unfamiliar release type does
// not fail a whole version list.
IndexedVersionType releaseTypeOf(int number)
{
    switch (number) {
        case 1:
            return IndexedVersionType::Release;
        case 2:
            return IndexedVersionType::Beta;
        case 3:
            return IndexedVersionType::Alpha;
        default:
            return IndexedVersionType::Unknown;
    }
}

// An unfamiliar relation gives UNKNOWN, and the dependency stays in the list with its project id.
DependencyType dependencyTypeOf(int relation)
{
    switch (relation) {
        case 1:
            return DependencyType::EMBEDDED;
        case 2:
            return DependencyType::OPTIONAL;
        case 3:
            return DependencyType::REQUIRED;
        case 4:
            return DependencyType::TOOL;
        case 5:
            return DependencyType::INCOMPATIBLE;
        case 6:
            return DependencyType::INCLUDE;
        default:
            return DependencyType::UNKNOWN;
    }
}

// Only the first entry counts; algorithm 2 is MD5, every other SHA-1.
std::expected<void, QString> loadHash(IndexedVersion& version, const QJsonArray& hashes)
{
    // A file without hashes is still valid; its hash members keep their initial values.
    if (hashes.isEmpty())
        return {};
    const QJsonObject first = hashes.first().toObject();
    const auto value = Json::requireIsType<QString>(first, QStringLiteral("value"));
    if (!value)
        return std::unexpected(value.error());
    version.hash = *value;
    // A missing "algo" counts as 1 and so as SHA-1.
    version.hashType = first.value(QLatin1String("algo")).toInt(1) == 2 ? QStringLiteral("md5") : QStringLiteral("sha1");
    return {};
}

// Stricter than the hash list: one entry without an integer project id or relation fails the whole
// file.
std::expected<void, QString> loadDependencies(IndexedVersion& version, const QJsonArray& dependencies)
{
    for (const QJsonValue& value : dependencies) {
        const QJsonObject entry = value.toObject();
        const auto modId = Json::requireIsType<int>(entry, QStringLiteral("modId"));
        if (!modId)
            return std::unexpected(modId.error());
        const auto relation = Json::requireIsType<int>(entry, QStringLiteral("relationType"));
        if (!relation)
            return std::unexpected(relation.error());
        // An entry is read for its project and relation only, so the third member stays empty.
        version.dependencies.append({*modId, dependencyTypeOf(*relation), {}});
    }
    return {};
}

// QStringLiteral accepts only a literal, so a key that arrives as a pointer is converted at run
// time.
template <typename T>
std::expected<T, QString> required(const QJsonObject& obj, const char* key)
{
    return Json::requireIsType<T>(obj, QString::fromLatin1(key));
}

}  // namespace

// The required members are read one after another and the first bad one returns its error.
// Address, size, hashes and dependencies may be absent without failing the file.
Result loadIndexedPackVersion(const QJsonObject& obj, bool loadChangelog)
{
    IndexedVersion version;
    const auto gameVersions = required<QJsonArray>(obj, "gameVersions");
    if (!gameVersions)
        return std::unexpected(gameVersions.error());
    classifyGameVersions(version, *gameVersions);

    const auto modId = required<int>(obj, "modId");
    if (!modId)
        return std::unexpected(modId.error());
    version.addonId = *modId;
    const auto fileId = required<int>(obj, "id");
    if (!fileId)
        return std::unexpected(fileId.error());
    version.fileId = *fileId;
    const auto date = required<QString>(obj, "fileDate");
    if (!date)
        return std::unexpected(date.error());
    version.date = *date;
    const auto displayName = required<QString>(obj, "displayName");
    if (!displayName)
        return std::unexpected(displayName.error());
    version.version = *displayName;
    version.downloadUrl = obj.value(QLatin1String("downloadUrl")).toString();
    // Read as a double because toInt gives 0 for a number beyond the int range: a file of
    // 3000000000 bytes would lose its size. A missing length gives 0 as well.
    version.fileSize = qint64(obj.value(QLatin1String("fileLength")).toDouble());
    const auto fileName = required<QString>(obj, "fileName");
    if (!fileName)
        return std::unexpected(fileName.error());
    // The name from outside becomes a file inside a content folder, so it must stay one plain name there.
    version.fileName = FS::plainFileName(*fileName);
    const auto releaseType = required<int>(obj, "releaseType");
    if (!releaseType)
        return std::unexpected(releaseType.error());
    version.versionType = releaseTypeOf(*releaseType);

    if (auto hash = loadHash(version, obj.value(QLatin1String("hashes")).toArray()); !hash)
        return std::unexpected(hash.error());
    if (auto dependencies = loadDependencies(version, obj.value(QLatin1String("dependencies")).toArray()); !dependencies)
        return std::unexpected(dependencies.error());
    // Comes last, so a file that does not read costs no request. A failed request leaves the
    // changelog empty and the file still counts as read.
    if (loadChangelog)
        version.changelog = FlameAPI::getModFileChangelog(*modId, *fileId);
    return version;
}

std::expected<void, QString> loadIndexedPackVersions(ModPlatform::IndexedPack& pack, QJsonArray files)
{
    // Collected apart from the project, so that an error halfway leaves its present list and flag
    // alone.
    QList<IndexedVersion> versions;
    versions.reserve(files.size());
    // Each file object goes once read, so that the answer shrinks while the list grows.
    while (!files.isEmpty()) {
        auto version = loadIndexedPackVersion(files.takeAt(0).toObject());
        if (!version)
            return std::unexpected(version.error());
        versions.append(std::move(*version));
    }
    // The dates are compared as text, which gives time order for ISO dates in one format, as the
    // year comes first: "2024-05-02" goes before "2024-04-30". Files with equal dates end up in no
    // fixed order.
    std::sort(versions.begin(), versions.end(), [](const IndexedVersion& a, const IndexedVersion& b) { return a.date > b.date; });
    pack.versions = std::move(versions);
    // Also set for an empty array: the project then counts as loaded, with no versions.
    pack.versionsLoaded = true;
    return {};
}

}  // namespace FlameMod
