#pragma once

#include "components/ModLoaderType.h"

#include <QIcon>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <expected>
#include <optional>

// The instances that the FTB desktop application, a separate program, keeps on this computer: where
// they are and what one instance folder holds. Files are only read here.
namespace FTBImportAPP {

struct Modpack {
    // The instance folder.
    QString path;
    QString uuid;
    int id = 0;
    int versionId = 0;
    QString name;
    QString version;
    QString mcVersion;
    // Milliseconds.
    int totalPlayTime = 0;
    // As found; invalid when the instance names none.
    QVariant jvmArgs;
    std::optional<ModLoaderType> loaderType;
    QString loaderVersion;
    // Null when the instance has no logo. A "folder.jpg" is decoded when the icon is first drawn.
    QIcon icon;
};

// The application's own instance folder, from its settings file under "~/.ftba"; empty (and logged) when
// that cannot be read.
QString getDynamicPath();

// One instance folder; the error says what is missing or malformed.
std::expected<Modpack, QString> parseDirectory(const QString& path);

// The mod loader of an older instance, from its "version.json".
std::expected<void, QString> legacyInstanceParsing(const QString& path, std::optional<ModLoaderType>* loaderType, QString* loaderVersion);

// The application's logo file: a type byte, then the image; null on any failure.
QIcon loadFTBIcon(const QString& path);

// The icon as a new PNG file in the temporary folder, left for the caller; empty on any failure.
QString saveIconToTempFile(const QIcon& icon);

}  // namespace FTBImportAPP

Q_DECLARE_METATYPE(FTBImportAPP::Modpack)
