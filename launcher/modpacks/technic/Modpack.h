#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>

namespace Technic {

// One Technic pack, as the platform's list and pack answers describe it.
struct Modpack {
    // The platform's identifier of the pack.
    QString slug;
    QString name;
    // "null" when the platform has no icon.
    QString logoUrl;
    // The icon's cache file name: the slug with the icon's suffix, or "null".
    QString logoName;

    // Until the record was read completely; a broken record installs nothing.
    bool broken = true;

    // The pack archive, or for a Solder pack the Solder server.
    QString url;
    bool isSolder = false;
    QString minecraftVersion;

    // The pack answer has been read.
    bool metadataLoaded = false;
    QString websiteUrl;
    QString author;
    // HTML from the platform.
    QString description;
    QString currentVersion;

    // The Solder server's builds have been read.
    bool versionsLoaded = false;
    QString recommended;
    QStringList versions;
};

}  // namespace Technic

Q_DECLARE_METATYPE(Technic::Modpack)
