#pragma once

#include "modpacks/PackExportTask.h"
#include "platforms/Side.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

// Writes an instance as a Modrinth pack: "modrinth.index.json" naming every mod, resource, texture and
// shader pack that Modrinth knows (by its metadata on a trusted download host or by one lookup of the
// files' SHA-512), and everything else under "overrides/".
class ModrinthPackExportTask : public PackExportTask {
    Q_OBJECT

public:
    // A file the index names.
    struct ResolvedFile {
        QString sha1;
        QString sha512;
        QString url;
        qint64 size = 0;
        ModPlatform::Side side = ModPlatform::Side::NONE;
    };

    static const QStringList PREFIXES;
    static const QStringList FILE_EXTENSIONS;

    ModrinthPackExportTask(const QString& name,
                           const QString& version,
                           const QString& summary,
                           bool optionalFiles,
                           MinecraftInstance* instance,
                           const QString& output,
                           Filter filter);

    // The index of what was resolved, as compact JSON.
    QByteArray generateIndex();

protected:
    void reportStart() override;
    void collectHashes() override;

private:
    void hashesCollected();
    void makeApiRequest();
    void parseApiResponse(const QByteArray& response);

    QString m_name;
    QString m_version;
    QString m_summary;
    bool m_optionalFiles;
    // Relative path to SHA-512 of the files waiting for the lookup.
    QMap<QString, QString> m_pendingHashes;
    QMap<QString, ResolvedFile> m_resolvedFiles;
    // Files their metadata names on a trusted host, until both hashes are known.
    QMap<QString, ResolvedFile> m_fromMetadata;
};
