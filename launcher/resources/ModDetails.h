#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "components/ModLoaderType.h"
#include "resources/ModLicense.h"

// What a mod's own archive declares about it. Empty, with no loader, when nothing was found.
struct ModDetails {
    QString modId;
    QString name;
    QString version;
    // The game version the mod targets; only LiteLoader mods say.
    QString mcVersion;
    QString homepage;
    QString description;
    QStringList authors;
    QString issueTracker;
    QList<ModLicense> licenses;
    // The icon's path inside the archive.
    QString iconFile;
    // Ids of the mods it requires.
    QStringList dependencies;
    // The loader whose metadata was read.
    ModLoaderType loader;
};
