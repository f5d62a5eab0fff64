#pragma once

#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

#include "platforms/ResourceAPI.h"

// The Modrinth client: builds every Modrinth request, always on the API base address of the
// environment's service addresses, and reads the answers into the common records. One constant
// instance, ModrinthAPI::get(), serves the whole run. Text from outside (search text, ids, slugs,
// hashes) is encoded, so that it stays the one value or path segment it was put into.
class ModrinthAPI : public ResourceAPI {
public:
    static const ModrinthAPI& get();

    QList<SortingMethod> getSortingMethods() const override;
    // Every loader of the loader table.
    bool supportsModLoader(ModLoaderType loader) const override;
    // Several projects by id; the reply is an array of project objects.
    JobAndReply getProjects(QList<QString> ids) const override;
    Call<ModPlatform::IndexedPack> getProject(const QString& id) const override;
    Call<QList<ModPlatform::IndexedPack>> searchProjects(const SearchArgs& args) const override;
    std::optional<QString> getVersionsURL(const VersionSearchArgs& args) const override;
    std::optional<QString> getDependencyURL(const DependencySearchArgs& args) const override;
    // The version reader with the digest "sha512" preferred and no preferred file name; the type is not used.
    std::expected<ModPlatform::IndexedVersion, QString> loadIndexedPackVersion(const QJsonObject& obj,
                                                                               ModPlatform::ResourceType type) const override;
    JobAndReply getModCategories() const override;
    // The categories of mods.
    QList<ModPlatform::Category> loadModCategories(const QByteArray& response) const override;

    // The version holding the file with this hash.
    static JobAndReply currentVersion(const QString& hash, const QString& hashFormat);
    // The versions of many files, keyed by hash; a failure never asks the user to try again.
    static JobAndReply currentVersions(const QList<QString>& hashes, const QString& hashFormat);
    // The newest version, within the filters, of the project that owns the file with this hash.
    JobAndReply latestVersion(const QString& hash,
                              const QString& hashFormat,
                              std::optional<std::vector<Version>> mcVersions,
                              const QSet<ModLoaderType>& loaders,
                              std::optional<std::vector<ModPlatform::IndexedVersionType>> releaseTypes) const;
    // The same for many files, keyed by hash.
    JobAndReply latestVersions(const QList<QString>& hashes,
                               const QString& hashFormat,
                               std::optional<std::vector<Version>> mcVersions,
                               const QSet<ModLoaderType>& loaders,
                               std::optional<std::vector<ModPlatform::IndexedVersionType>> releaseTypes) const;

    static QUrl searchProjectsURL(const SearchArgs& args);
    // The categories whose project type is exactly projectType, in reply order; a bad entry ends the list
    // with a warning.
    static QList<ModPlatform::Category> loadCategories(const QByteArray& response, const QString& projectType);
    // The project id of a "modrinth://modpack/<id>" link; a null string for any other address.
    static QString getModpackIdFromUrl(const QUrl& url);

private:
    ModrinthAPI() = default;
};

namespace Modrinth {

// One Modrinth name per loader of the set, in the set's order; loaders without a name are skipped.
QList<QString> getModLoaderStrings(const QSet<ModLoaderType>& loaders);
// The form Modrinth knows a game version by: "1.14 Pre-Release 2" is "1.14-pre2", other spaces become "-".
QString mapMCVersionToModrinth(const Version& version);
// Adds "version_types" with the names of the release types, unless none has a name.
void addVersionTypes(QJsonObject& body, const std::optional<std::vector<ModPlatform::IndexedVersionType>>& types);

}  // namespace Modrinth
