#pragma once

#include <QList>
#include <QMetaType>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

#include "components/ModLoaderType.h"
#include "platforms/Dependency.h"
#include "platforms/Side.h"

namespace ModPlatform {

// The release type of a file; 1 to 3 equal CurseForge's release-type numbers.
enum class IndexedVersionType : quint8 { Unknown = 0, Release = 1, Beta = 2, Alpha = 3 };

// "Unknown", "Release", "Beta" or "Alpha", not translated; empty for a value outside the enumeration.
QString indexedVersionTypeToString(IndexedVersionType type);
// Compared with the four names without regard to case; Unknown when none matches.
IndexedVersionType indexedVersionTypeFromString(const QString& text);

// One downloadable file of a project.
struct IndexedVersion {
    // The project the file belongs to.
    QVariant addonId;
    // Integer on CurseForge, text on Modrinth.
    QVariant fileId;
    // Display name.
    QString version;
    // Modrinth only.
    QString versionNumber;
    IndexedVersionType versionType = IndexedVersionType::Unknown;
    // In the platform's order.
    QStringList mcVersion;
    // Empty when the platform withholds it.
    QString downloadUrl;
    // As the platform sends it; version lists sort by it.
    QString date;
    QString fileName;
    QSet<ModLoaderType> loaders;
    // "sha512", "sha1" or "md5".
    QString hashType;
    QString hash;
    // In bytes, as the platform gives it; 0 when it does not.
    qint64 fileSize = 0;
    // The file is its version's primary or only file.
    bool isPreferred = true;
    QString changelog;
    QList<Dependency> dependencies;
    Side side = Side::NONE;
    // Chosen for download in the resource download dialog.
    bool isSelected = false;

    // "<name>< — number><for game version>< [type]>", as version choosers show it: the number only when the
    // name lacks it, the game version only when the name names none.
    QString getVersionDisplayString() const;
};

}  // namespace ModPlatform

Q_DECLARE_METATYPE(ModPlatform::IndexedVersionType)
Q_DECLARE_METATYPE(ModPlatform::IndexedVersion)
