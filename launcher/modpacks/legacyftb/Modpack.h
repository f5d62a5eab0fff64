#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

namespace LegacyFTB {

// The list a pack came from.
enum class PackType { Public = 0, ThirdParty = 1, Private = 2 };

// One pack of a legacy FTB list, as its "modpack" element describes it.
struct Modpack {
    QString name;
    // May hold HTML such as "<br>".
    QString description;
    QString author;
    QStringList oldVersions;
    QString currentVersion;
    QString mcVersion;
    // Mod names separated by ";", for display only.
    QString mods;
    // File name of the logo below "static/" of the server.
    QString logo;
    QString dir;
    QString url;
    // The version list held empty entries, which were removed.
    bool bugged = false;
    // No installable version at all.
    bool broken = false;
    PackType type = PackType::Public;
    // The private code the pack was fetched under; empty for listed packs.
    QString packCode;
};

using ModpackList = QList<Modpack>;

}  // namespace LegacyFTB

Q_DECLARE_METATYPE(LegacyFTB::Modpack)
