#pragma once

// Small answers of the mod platforms, in the shape their APIs send, for tests that serve them from a
// TestHttpServer.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

namespace PlatformAnswers {

inline QByteArray text(const QJsonValue& value)
{
    return value.isArray() ? QJsonDocument(value.toArray()).toJson() : QJsonDocument(value.toObject()).toJson();
}

// One Modrinth dependency; an empty project id names the version only.
inline QJsonObject modrinthDependency(const QString& projectId,
                                      const QString& versionId = {},
                                      const QString& type = QStringLiteral("required"))
{
    QJsonObject dependency{{"dependency_type", type}};
    dependency.insert("project_id", projectId.isEmpty() ? QJsonValue() : QJsonValue(projectId));
    dependency.insert("version_id", versionId.isEmpty() ? QJsonValue() : QJsonValue(versionId));
    return dependency;
}

// A Modrinth version with one primary file.
struct ModrinthVersion {
    QString projectId;
    QString versionId;
    QString fileName;
    QString sha512;
    QString url = QStringLiteral("https://cdn.example/file.jar");
    QString versionNumber = QStringLiteral("2.0");
    QJsonArray dependencies;
    QStringList loaders{QStringLiteral("fabric")};
    QStringList gameVersions{QStringLiteral("1.20.1")};
    bool primary = true;
    // The file's bytes as Modrinth gives them, which a download may not pass; 0 leaves them out.
    qint64 size = 0;

    QJsonObject json() const
    {
        QJsonObject file{{"url", url},
                         {"filename", fileName},
                         {"primary", primary},
                         {"hashes", QJsonObject{{"sha512", sha512}, {"sha1", QStringLiteral("0")}}}};
        if (size > 0)
            file.insert("size", size);
        return {{"id", versionId},
                {"project_id", projectId},
                {"name", versionNumber},
                {"version_number", versionNumber},
                {"version_type", "release"},
                {"changelog", QStringLiteral("Changes of ") + versionNumber},
                {"date_published", "2024-01-01T00:00:00Z"},
                {"game_versions", QJsonArray::fromStringList(gameVersions)},
                {"loaders", QJsonArray::fromStringList(loaders)},
                {"dependencies", dependencies},
                {"files", QJsonArray{file}}};
    }
};

inline QJsonObject modrinthProject(const QString& id, const QString& slug)
{
    return {{"id", id}, {"slug", slug}, {"title", slug}, {"project_type", "mod"}, {"description", ""}};
}

// A CurseForge file; an empty address is sent as null, as for a file kept off third-party launchers.
struct FlameFile {
    int projectId = 0;
    int fileId = 0;
    QString fileName;
    QString sha1;
    QString url = QStringLiteral("https://edge.example/file.jar");
    QString date = QStringLiteral("2024-01-01T00:00:00Z");
    QString displayName = QStringLiteral("File 2.0");
    QStringList gameVersions{QStringLiteral("1.20.1"), QStringLiteral("Fabric")};

    QJsonObject json() const
    {
        QJsonArray hashes;
        if (!sha1.isEmpty())
            hashes.append(QJsonObject{{"algo", 1}, {"value", sha1}});
        return {{"id", fileId},
                {"modId", projectId},
                {"displayName", displayName},
                {"fileName", fileName},
                {"fileDate", date},
                {"releaseType", 1},
                {"downloadUrl", url.isEmpty() ? QJsonValue() : QJsonValue(url)},
                {"gameVersions", QJsonArray::fromStringList(gameVersions)},
                {"hashes", hashes},
                {"dependencies", QJsonArray()}};
    }
};

inline QJsonObject flameProject(int id, const QString& slug)
{
    return {{"id", id},
            {"name", slug},
            {"slug", slug},
            {"classId", 6},
            {"links", QJsonObject{{"websiteUrl", QStringLiteral("https://www.curseforge.com/minecraft/mc-mods/") + slug}}}};
}

}  // namespace PlatformAnswers
