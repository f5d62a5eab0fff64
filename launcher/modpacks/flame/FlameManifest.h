#pragma once

#include <QList>
#include <QMap>
#include <QString>

#include <expected>

#include "platforms/IndexedPack.h"
#include "platforms/IndexedVersion.h"

// The "manifest.json" of a CurseForge modpack archive, as plain records. Another installer may fill
// them itself and hand them to the file resolution without a manifest file.
namespace Flame {

// One entry of "modLoaders": a loader name and its version joined by "-".
struct Modloader {
    QString id;
    bool primary = false;
};

// One file of the pack, named by its ids until the file resolution fills its project and file records.
struct File {
    int projectId = 0;
    int fileId = 0;
    // Optional files are offered to the user, who may keep them disabled.
    bool required = true;
    ModPlatform::IndexedPack pack;
    // An empty download address after the resolution marks a file that must be fetched by hand.
    ModPlatform::IndexedVersion version;
    // Relative to the game folder; the resolution changes it by the project's kind.
    QString targetFolder = QStringLiteral("mods");
};

struct Manifest {
    QString manifestType;
    int manifestVersion = 0;
    struct Minecraft {
        QString version;
        // Carried, not interpreted.
        QString libraries;
        QList<Modloader> modLoaders;
        // In MiB; 0 when the pack names none.
        int recommendedRam = 0;
    } minecraft;
    QString name;
    QString version;
    QString author;
    // By ascending file id, one entry per file id.
    QMap<int, File> files;
    // The archive's folder whose contents are copied over the game folder.
    QString overrides;
    bool isLoaded = false;
};

// Reads the manifest file into the record, which is filled without being cleared first: callers hand a
// fresh one. On failure what was read stays in it and isLoaded stays false. The error is not translated.
std::expected<void, QString> loadManifest(Manifest& manifest, const QString& path);

}  // namespace Flame
