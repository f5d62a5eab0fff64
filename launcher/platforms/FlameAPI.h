#pragma once

#include "platforms/ResourceAPI.h"

// Stand-in for the CurseForge client, which replaces it: it serves no request, so every job it is asked
// for is missing and callers go on without CurseForge's answer.
class FlameAPI : public ResourceAPI {
public:
    static const FlameAPI& get();

    QList<SortingMethod> getSortingMethods() const override { return {}; }
    bool supportsModLoader(ModLoaderType) const override { return false; }
    JobAndReply getProjects(QList<QString>) const override { return {nullptr, nullptr}; }
    Call<ModPlatform::IndexedPack> getProject(const QString&) const override { return {}; }
    Call<QList<ModPlatform::IndexedPack>> searchProjects(const SearchArgs&) const override { return {}; }
    std::optional<QString> getVersionsURL(const VersionSearchArgs&) const override { return std::nullopt; }
    std::optional<QString> getDependencyURL(const DependencySearchArgs&) const override { return std::nullopt; }
    std::expected<ModPlatform::IndexedVersion, QString> loadIndexedPackVersion(const QJsonObject&,
                                                                               ModPlatform::ResourceType) const override;
    JobAndReply getModCategories() const override { return {nullptr, nullptr}; }
    QList<ModPlatform::Category> loadModCategories(const QByteArray&) const override { return {}; }
    QString debugName() const override { return QStringLiteral("CurseForge"); }

private:
    FlameAPI() = default;
};
