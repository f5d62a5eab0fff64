#pragma once

// Least form of the ATLauncher version manifest: what the optional-mod choice reads of it. The ATLauncher
// installer (#67) completes the records and adds their reader in place.

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace ATLauncher {

// One mod of a pack version.
struct VersionMod {
    QString name;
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
    // Hidden or a library: not shown, and released once nothing needs it.
    bool listedHidden = false;
};

// The manifest of one pack version.
struct PackVersion {
    // Colour name to hexadecimal digits without "#".
    QMap<QString, QString> colours;
    // Warning name to the text the user confirms before enabling such a mod.
    QMap<QString, QString> warnings;
};

}  // namespace ATLauncher
