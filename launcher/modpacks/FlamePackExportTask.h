#pragma once

#include "modpacks/PackExportTask.h"
#include "platforms/IndexedPack.h"

#include <QByteArray>
#include <QMap>
#include <QString>

// What the CurseForge pack export is given.
struct FlamePackExportOptions {
    QString name;
    QString version;
    QString author;
    // Disabled files are written as optional ("required": false).
    bool optionalFiles = false;
    MinecraftInstance* instance = nullptr;
    QString output;
    PackExportTask::Filter filter;
    // In MiB; 0 writes none.
    int recommendedRam = 0;
};

// Writes an instance as a CurseForge pack: "manifest.json" naming every mod and resource pack CurseForge
// knows (by its metadata or by its fingerprint), "modlist.html" listing the mods, and everything else
// under "overrides/".
class FlamePackExportTask : public PackExportTask {
    Q_OBJECT

public:
    struct HashInfo {
        QString name;
        QString path;
        bool enabled = true;
        bool isMod = true;
    };
    struct ResolvedFile {
        int addonId = 0;
        int fileId = 0;
        bool enabled = true;
        bool isMod = true;
        QString name;
        QString slug;
        QString authors;
    };

    static const QStringList FILE_EXTENSIONS;
    static const QString TEMPLATE;

    explicit FlamePackExportTask(FlamePackExportOptions&& options);

    QByteArray generateIndex();
    QByteArray generateHTML();

protected:
    void reportStart() override;
    void collectHashes() override;

private:
    void makeApiRequest();
    void parseFingerprints(const QByteArray& response);
    void getProjectsInfo();
    void fillProject(const ModPlatform::IndexedPack& pack);
    void parseProjects(const QByteArray& response);
    void zip();

    FlamePackExportOptions m_options;
    // Keyed by the fingerprint as decimal text.
    QMap<QString, HashInfo> m_pendingHashes;
    // Keyed by absolute file path.
    QMap<QString, ResolvedFile> m_resolvedFiles;
};
