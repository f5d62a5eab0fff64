#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

#include "platforms/ResourceAPI.h"

// The CurseForge client: builds every CurseForge request, always on the API base address of the
// environment's service addresses, and reads the answers into the common records. One constant
// instance, FlameAPI::get(), serves the whole run. Text from outside (search text, ids) is encoded, so
// that it stays the one value or path segment it was put into. Every request carries the API headers,
// which hold the key for the CurseForge host only.
class FlameAPI : public ResourceAPI {
public:
    static const FlameAPI& get();

    // CurseForge answers nothing without an API key: whether the program has one, and what a player is
    // told instead of asking.
    static bool hasKey();
    static QString missingKeyReason();

    QList<SortingMethod> getSortingMethods() const override;
    // The loaders CurseForge has an id for: NeoForge, Forge, Fabric and Quilt.
    bool supportsModLoader(ModLoaderType loader) const override;
    // Several projects by id, in one POST; the reply's "data" holds the project objects.
    JobAndReply getProjects(QList<QString> ids) const override;
    Call<ModPlatform::IndexedPack> getProject(const QString& addonId) const override;
    // The long description, written into the pack, which must outlive the request.
    std::optional<Call<bool>> getProjectExtra(ModPlatform::IndexedPack& pack) const override;
    Call<QList<ModPlatform::IndexedPack>> searchProjects(const SearchArgs& args) const override;
    std::optional<QString> getVersionsURL(const VersionSearchArgs& args) const override;
    std::optional<QString> getDependencyURL(const DependencySearchArgs& args) const override;
    // The file reader without a changelog; a texture pack file for no game version up to 1.6 gives an
    // empty record.
    std::expected<ModPlatform::IndexedVersion, QString> loadIndexedPackVersion(const QJsonObject& obj,
                                                                               ModPlatform::ResourceType type) const override;
    JobAndReply getModCategories() const override;
    // The categories of a category reply; a bad entry ends the list, logged.
    QList<ModPlatform::Category> loadModCategories(const QByteArray& response) const override;

    static JobAndReply getCategories(ModPlatform::ResourceType type);
    // The kind of a CurseForge class id; UNKNOWN for any id without one.
    static ModPlatform::ResourceType getResourceType(int classId);
    static QUrl searchProjectsURL(const SearchArgs& args);
    static JobAndReply getFiles(const QList<QString>& fileIds);
    static JobAndReply getFile(const QString& addonId, const QString& fileId);
    static JobAndReply matchFingerprints(const QList<unsigned int>& fingerprints);
    // The changelog text, empty on any failure. Waits in a nested event loop until the request has ended
    // (answered, failed, timed out or aborted); callers must expect other events meanwhile, and a
    // QObject caller must check through a QPointer that it still exists before it goes on.
    static QString getModFileChangelog(int modId, int fileId);

    // The newest file of the allowed release types (all when the list is empty). With the loader check,
    // the files of the preferred loaders win, then those of the recorded loaders, then files without
    // loaders; without it the newest file wins.
    static std::optional<ModPlatform::IndexedVersion> getLatestVersion(const QList<ModPlatform::IndexedVersion>& versions,
                                                                       const QSet<ModLoaderType>& preferredLoaders,
                                                                       const QSet<ModLoaderType>& recordedLoaders,
                                                                       bool checkLoaders,
                                                                       std::vector<ModPlatform::IndexedVersionType> allowedTypes);

private:
    FlameAPI() = default;
};
