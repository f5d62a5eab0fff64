#pragma once

// The manifest of an ATLauncher pack version ("Configs.json") and its reader.

#include "components/ModLoaderType.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <expected>

namespace ATLauncher {

enum class ModType : qint32 {
    Root,
    Forge,
    Jar,
    Mods,
    Flan,
    Dependency,
    Ic2Lib,
    DenLib,
    Coremods,
    MCPC,
    Plugins,
    Extract,
    Decomp,
    TexturePack,
    ResourcePack,
    ShaderPack,
    TexturePackExtract,
    ResourcePackExtract,
    Millenaire,
    Unknown
};

enum class DownloadType : qint32 { Server, Browser, Direct, Unknown };

struct VersionLoader {
    // No loader when its value is 0.
    ModLoaderType type;
    bool latest = false;
    bool recommended = false;
    bool choose = false;
    QString version;
};

struct VersionLibrary {
    QString url;
    QString file;
    // The server-side path; libraries the game itself provides are recognised by it.
    QString server;
    QString md5;
    DownloadType download = DownloadType::Server;
    QString downloadText;
};

// One mod of a pack version.
struct VersionMod {
    QString name;
    QString version;
    QString url;
    QString file;
    QString md5;
    DownloadType download = DownloadType::Server;
    QString downloadText;
    ModType type = ModType::Root;
    QString typeText;
    ModType extractTo = ModType::Root;
    QString extractToText;
    QString extractFolder;
    ModType decompType = ModType::Root;
    QString decompTypeText;
    QString decompFile;
    QString description;
    bool optional = false;
    bool recommended = false;
    // Ticked when the choice opens.
    bool selected = false;
    bool hidden = false;
    bool library = false;
    // Only one mod of a group is installed; empty for none.
    QString group;
    // Names of the mods it needs.
    QStringList depends;
    // A key of the version's colours.
    QString colour;
    // A key of the version's warnings.
    QString warning;
    bool client = false;
    // Hidden or a library: not shown, and released once nothing needs it.
    bool listedHidden = false;
};

struct VersionKeep {
    QString base;
    QString target;
};

struct VersionKeeps {
    QList<VersionKeep> files;
    QList<VersionKeep> folders;
};

struct VersionDelete {
    QString base;
    QString target;
};

struct VersionDeletes {
    QList<VersionDelete> files;
    QList<VersionDelete> folders;
};

struct VersionMainClass {
    QString mainClass;
    // The mod whose presence the main class needs; empty for none.
    QString depends;
};

struct VersionExtraArguments {
    QString arguments;
    QString depends;
};

struct VersionConfigs {
    qint32 filesize = 0;
    QString sha1;
};

struct VersionMessages {
    // Shown before a fresh install.
    QString install;
    // Shown before an update.
    QString update;
};

// The manifest of one pack version.
struct PackVersion {
    QString version;
    QString minecraft;
    bool noConfigs = false;
    VersionMainClass mainClass;
    VersionExtraArguments extraArguments;
    VersionLoader loader;
    QList<VersionLibrary> libraries;
    QList<VersionMod> mods;
    VersionConfigs configs;
    // Colour name to hexadecimal digits without "#".
    QMap<QString, QString> colours;
    // Warning name to the text the user confirms before enabling such a mod.
    QMap<QString, QString> warnings;
    VersionMessages messages;
    VersionKeeps keeps;
    VersionDeletes deletes;
};

using ReadResult = std::expected<void, QString>;

std::expected<PackVersion, QString> loadVersion(const QJsonObject& object);

ReadResult loadVersionLoader(VersionLoader& loader, const QJsonObject& object);
ReadResult loadVersionLibrary(VersionLibrary& library, const QJsonObject& object);
ReadResult loadVersionMod(VersionMod& mod, const QJsonObject& object);
ReadResult loadVersionKeeps(VersionKeeps& keeps, const QJsonObject& object);
ReadResult loadVersionKeep(VersionKeep& keep, const QJsonObject& object);
ReadResult loadVersionDelete(VersionDelete& entry, const QJsonObject& object);

ModType parseModType(const QString& text);
DownloadType parseDownloadType(const QString& text);

}  // namespace ATLauncher
