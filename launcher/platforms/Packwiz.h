#pragma once

#include <QByteArray>
#include <QDir>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <expected>
#include <optional>

#include "components/ModLoaderType.h"
#include "platforms/Dependency.h"
#include "platforms/IndexedPack.h"
#include "platforms/IndexedVersion.h"
#include "platforms/ResourceProvider.h"
#include "platforms/Side.h"

// The per-resource metadata files ("<slug>.pw.toml") of a content folder's index folder: where a file
// came from on a platform, in the packwiz layout with keys of our own. Every operation stays inside the
// index folder it is given.
namespace Packwiz::V1 {

// One metadata file in memory.
struct Mod {
    // The name of the metadata file the record was read under, as the caller gave it, or the project's slug.
    QString slug;
    QString name;
    // The resource's file name inside the content folder.
    QString fileName;
    ModPlatform::Side side = ModPlatform::Side::BOTH;
    QSet<ModLoaderType> loaders;
    QStringList gameVersions;
    ModPlatform::IndexedVersionType releaseType = ModPlatform::IndexedVersionType::Unknown;
    // "url" or "metadata:curseforge".
    QString downloadMode;
    QUrl downloadUrl;
    QString hashFormat;
    QString hash;
    ModPlatform::ResourceProvider provider = ModPlatform::ResourceProvider::MODRINTH;
    // An integer on CurseForge, a text on Modrinth; null when absent.
    QVariant fileId;
    QVariant projectId;
    QString versionNumber;
    QList<ModPlatform::Dependency> dependencies;
    bool updateLocked = false;

    bool isValid() const { return !slug.isEmpty() && !projectId.isNull(); }
};

// A metadata file as it was before a write, for putting it back when what the write records did not
// happen (a download that failed).
struct IndexFileBackup {
    // The file a write of the slug replaces; empty when there is nothing to put back.
    QString fileName;
    // Its bytes; nothing when there was no such file.
    std::optional<QByteArray> bytes;
};

// A record of the project and its file, touching no file.
Mod createModFormat(const QDir& indexDir, const ModPlatform::IndexedPack& pack, const ModPlatform::IndexedVersion& version);
// Writes (creates or replaces, atomically) the record's file; failures are logged and keep the earlier file.
void updateModIndex(const QDir& indexDir, const Mod& mod);
// Writes the records' files as updateModIndex does, in their order, with one round of syncs for all of them;
// for each, nothing or why it was not written.
QList<std::expected<void, QString>> updateModIndexes(const QDir& indexDir, const QList<Mod>& mods);
// Removes the file of the slug (or file name); failures are logged.
void deleteModIndex(const QDir& indexDir, const QString& slug);
// The record of the file of the slug, or of that file name when it ends in ".pw.toml"; an invalid record
// when there is none or it cannot be read.
Mod getIndexForMod(const QDir& indexDir, const QString& slugOrFileName);
inline Mod getIndexForMod(const QDir& indexDir, const char* slugOrFileName)
{
    return getIndexForMod(indexDir, QString::fromUtf8(slugOrFileName));
}
// The record of the first file of the folder whose project id equals this one; an invalid record when none does.
Mod getIndexForMod(const QDir& indexDir, const QVariant& projectId);

// The slug's file as it is now, before a write.
IndexFileBackup backupModIndex(const QDir& indexDir, const QString& slug);
// Puts the file back as it was (or removes the one written since, when there was none).
void restoreModIndex(const QDir& indexDir, const IndexFileBackup& backup);

}  // namespace Packwiz::V1
