/*
 * Builds one IndexedVersion from a Modrinth version object. loadIndexedPackVersion reads the ids
 * and date, game versions, loaders, header and dependencies, then lets chooseFile pick an entry of
 * "files" and readFile copy its address, name, size and digest. There are two ways to end without
 * a usable record: an error text for a malformed member, and a default record for a version that
 * offers nothing to install. Callers therefore have to check both the expected and the record's
 * fileId. The record is local until it is returned, so a failure never exposes a half-filled one.
 */
#include "platforms/ModrinthVersionReader.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>

#include "filesystem/Paths.h"
#include "platforms/ModrinthLoaders.h"
#include "platforms/ProviderCapabilities.h"
#include "utils/Json.h"

using ModPlatform::DependencyType;
using ModPlatform::IndexedVersion;

namespace Modrinth {

namespace {

using Result = std::expected<IndexedVersion, QString>;

// Undoes the Modrinth form of a game version: "1.14-pre2" is "1.14 Pre-Release 2", "1.16-rc1" is "1.16 rc1".
QString mapMCVersionFromModrinth(QString text)
{
    static const QString preRelease = QStringLiteral(" Pre-Release ");
    const bool isPreRelease = text.contains(QLatin1String("-pre"));
    if (isPreRelease)
        text.replace(QLatin1String("-pre"), preRelease);
    // This also hits the hyphen just inserted: "1.14-pre2" becomes "1.14 Pre-Release 2", then
    // "1.14 Pre Release 2", and the last replacement restores the hyphen. "1.16-rc1" needs only
    // this step.
    text.replace(QLatin1Char('-'), QLatin1Char(' '));
    if (isPreRelease)
        text.replace(QLatin1String(" Pre Release "), preRelease);
    return text;
}

// A text outside these four becomes UNKNOWN rather than an error, so a new kind of dependency does
// not make the version unreadable.
DependencyType dependencyTypeFromModrinth(const QString& text)
{
    if (text == QLatin1String("required"))
        return DependencyType::REQUIRED;
    if (text == QLatin1String("optional"))
        return DependencyType::OPTIONAL;
    if (text == QLatin1String("incompatible"))
        return DependencyType::INCOMPATIBLE;
    if (text == QLatin1String("embedded"))
        return DependencyType::EMBEDDED;
    return DependencyType::UNKNOWN;
}

// A missing "dependencies" gives an empty list, and an absent project or version id becomes an
// empty string. An entry without a text "dependency_type" fails the whole version.
std::expected<QList<ModPlatform::Dependency>, QString> readDependencies(const QJsonObject& obj)
{
    QList<ModPlatform::Dependency> dependencies;
    for (const QJsonValue& value : obj.value(QStringLiteral("dependencies")).toArray()) {
        const QJsonObject entry = value.toObject();
        ModPlatform::Dependency dependency;
        dependency.addonId = entry.value(QStringLiteral("project_id")).toString();
        dependency.version = entry.value(QStringLiteral("version_id")).toString();
        const auto type = Json::requireIsType<QString>(entry, QStringLiteral("dependency_type"));
        if (!type)
            return std::unexpected(type.error());
        dependency.type = dependencyTypeFromModrinth(*type);
        dependencies.append(dependency);
    }
    return dependencies;
}

// The index of the first file but the last whose name contains the preferred text or that is primary,
// else of the last file.
std::expected<qsizetype, QString> chooseFile(const QJsonArray& files, const QString& preferredFileName)
{
    // Stops before the last file, which is the fallback and needs no test, so a single file is
    // chosen without reading its members here. The list must not be empty, or the result would be
    // -1. Each file is tested for both conditions before the next one: with a primary "a.jar"
    // followed by "b.jar" and "c.jar", the preferred text "b" still gives index 0.
    for (qsizetype i = 0; i + 1 < files.size(); ++i) {
        const QJsonObject file = files.at(i).toObject();
        const auto name = Json::requireIsType<QString>(file, QStringLiteral("filename"));
        if (!name)
            return std::unexpected(name.error());
        // An empty text is contained in every name, so without the first test the first file would
        // match whenever no name is preferred.
        if (!preferredFileName.isEmpty() && name->contains(preferredFileName))
            return i;
        const auto primary = Json::requireIsType<bool>(file, QStringLiteral("primary"));
        if (!primary)
            return std::unexpected(primary.error());
        if (*primary)
            return i;
    }
    return files.size() - 1;
}

// The preferred digest, else the first of those Modrinth offers; none leaves both empty.
std::expected<void, QString> readHash(IndexedVersion& version, const QJsonObject& file, const QString& preferredHashType)
{
    const auto hashes = Json::requireIsType<QJsonObject>(file, QStringLiteral("hashes"));
    if (!hashes)
        return std::unexpected(hashes.error());
    static const QStringList platformOrder = ModPlatform::ProviderCapabilities::hashType(ModPlatform::ResourceProvider::MODRINTH);
    // Has three outcomes: nullopt means the algorithm is empty or not offered and the search goes
    // on; a held success or error ends it. A digest of the wrong type is thus reported, not
    // skipped in favour of the next algorithm.
    const auto take = [&](const QString& algorithm) -> std::optional<std::expected<void, QString>> {
        if (algorithm.isEmpty() || !hashes->contains(algorithm))
            return std::nullopt;
        const auto hash = Json::requireIsType<QString>(*hashes, algorithm);
        if (!hash)
            return std::unexpected(hash.error());
        version.hash = *hash;
        version.hashType = algorithm;
        return std::expected<void, QString>();
    };
    if (auto taken = take(preferredHashType))
        return *taken;
    for (const QString& algorithm : platformOrder) {
        if (auto taken = take(algorithm))
            return *taken;
    }
    return {};
}

// Fills the file fields from the chosen file; false when the file has no address.
std::expected<bool, QString> readFile(IndexedVersion& version, const QJsonObject& file, bool onlyFile, const QString& preferredHashType)
{
    // A missing address is a normal outcome, reported as false; an address that is not a text is
    // an error.
    if (!file.contains(QStringLiteral("url")))
        return false;
    const auto url = Json::requireIsType<QString>(file, QStringLiteral("url"));
    if (!url)
        return std::unexpected(url.error());
    const auto fileName = Json::requireIsType<QString>(file, QStringLiteral("filename"));
    if (!fileName)
        return std::unexpected(fileName.error());
    const auto primary = Json::requireIsType<bool>(file, QStringLiteral("primary"));
    if (!primary)
        return std::unexpected(primary.error());
    version.downloadUrl = *url;
    // JSON numbers are read as doubles, which hold whole numbers exactly up to 2^53. A missing
    // size gives 0.
    version.fileSize = qint64(file.value(QLatin1String("size")).toDouble());
    // The name the file is saved under: it must stay inside the folder it goes to.
    version.fileName = FS::plainFileName(*fileName);
    // The only file of a version counts as preferred even when Modrinth does not mark it primary.
    version.isPreferred = *primary || onlyFile;
    if (auto hash = readHash(version, file, preferredHashType); !hash)
        return std::unexpected(hash.error());
    return true;
}

// Assigns only after the type check, so the field keeps its value on failure.
std::expected<void, QString> readString(QString& field, const QJsonObject& obj, const QString& key)
{
    auto value = Json::requireIsType<QString>(obj, key);
    if (!value)
        return std::unexpected(value.error());
    field = std::move(*value);
    return {};
}

// The members every version carries, up to the changelog.
std::expected<void, QString> readHeader(IndexedVersion& version, const QJsonObject& obj)
{
    QString text;
    // The version type goes through a local text because the record stores it converted by
    // indexedVersionTypeFromString.
    for (const auto& [key, field] :
         {std::pair{QStringLiteral("name"), &version.version}, std::pair{QStringLiteral("version_number"), &version.versionNumber},
          std::pair{QStringLiteral("version_type"), &text}}) {
        if (auto read = readString(*field, obj, key); !read)
            return read;
    }
    version.versionType = ModPlatform::indexedVersionTypeFromString(text);
    // The changelog may be absent, but when present it must be a text; a null one is an error.
    if (obj.contains(QStringLiteral("changelog")))
        return readString(version.changelog, obj, QStringLiteral("changelog"));
    return {};
}

}  // namespace

Result loadIndexedPackVersion(const QJsonObject& obj, const QString& preferredHashType, const QString& preferredFileName)
{
    IndexedVersion version;
    QString projectId, fileId;
    for (const auto& [key, field] : {std::pair{QStringLiteral("project_id"), &projectId}, std::pair{QStringLiteral("id"), &fileId},
                                     std::pair{QStringLiteral("date_published"), &version.date}}) {
        if (auto read = readString(*field, obj, key); !read)
            return std::unexpected(read.error());
    }
    version.addonId = projectId;
    version.fileId = fileId;

    const auto gameVersions = Json::requireIsType<QJsonArray>(obj, QStringLiteral("game_versions"));
    if (!gameVersions)
        return std::unexpected(gameVersions.error());
    // Returns before the later members are read, so faults in them are not reported for such a
    // version.
    if (gameVersions->isEmpty())
        return IndexedVersion();
    for (const QJsonValue& gameVersion : *gameVersions) {
        const QString text = gameVersion.toString();
        // Both spellings are kept, the mapped one first: "1.14-pre2" adds "1.14 Pre-Release 2" and
        // "1.14-pre2". A plain "1.20.1" is therefore added twice, and users of the list must
        // expect duplicates.
        version.mcVersion.append(mapMCVersionFromModrinth(text));
        version.mcVersion.append(text);
    }

    const auto loaders = Json::requireIsType<QJsonArray>(obj, QStringLiteral("loaders"));
    if (!loaders)
        return std::unexpected(loaders.error());
    for (const QJsonValue& loader : *loaders) {
        // A name without a row in the loader table is skipped, as is an element that is not a
        // text, so the set can end up empty without an error.
        if (auto type = loaderFromName(loader.toString()))
            version.loaders.insert(*type);
    }

    if (auto header = readHeader(version, obj); !header)
        return std::unexpected(header.error());
    auto dependencies = readDependencies(obj);
    if (!dependencies)
        return std::unexpected(dependencies.error());
    version.dependencies = std::move(*dependencies);

    const auto files = Json::requireIsType<QJsonArray>(obj, QStringLiteral("files"));
    if (!files)
        return std::unexpected(files.error());
    // Must come before chooseFile, whose result is a valid index only for a list with entries.
    if (files->isEmpty()) {
        qWarning().noquote() << "Modrinth returned an unexpected empty list of files:" << QJsonDocument(obj).toJson(QJsonDocument::Compact);
        return IndexedVersion();
    }
    const auto chosen = chooseFile(*files, preferredFileName);
    if (!chosen)
        return std::unexpected(chosen.error());
    const auto hasFile = readFile(version, files->at(*chosen).toObject(), files->size() == 1, preferredHashType);
    if (!hasFile)
        return std::unexpected(hasFile.error());
    // A fresh default record drops the ids already read, so the caller sees an invalid fileId.
    if (!*hasFile)
        return IndexedVersion();
    return version;
}

}  // namespace Modrinth
