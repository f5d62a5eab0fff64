#pragma once

#include <QString>
#include <QStringList>

// What a modpack's override folder placed in an instance, so that the next version of the pack can
// remove exactly that. One list per override folder: "<name>.txt" in a folder of the caller's choice,
// one relative path per line.
namespace Override {

// Writes the list of the regular files below overridePath (hidden entries left out) into
// "<name>.txt" in parentFolder, replacing any earlier list. Failures are logged only.
void createOverrides(const QString& name, const QString& parentFolder, const QString& overridePath);

// The lines of "<name>.txt" in parentFolder, trimmed, in file order, ending with an empty entry (blank
// lines give empty entries too, which callers skip). Lines that would lead outside the game folder
// (absolute, or climbing with "..") are left out with a warning. A missing or unreadable list reads as
// empty.
QStringList readOverrides(const QString& name, const QString& parentFolder);

}  // namespace Override
