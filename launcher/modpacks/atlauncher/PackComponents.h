#pragma once

// The pieces of an ATLauncher pack's local components: the names of its libraries, the LiteLoader
// builds it may ship as one, its tweakers and the writing of a component file.

#include "modpacks/atlauncher/PackVersion.h"
#include "versionfiles/VersionFile.h"

#include <QString>
#include <QStringList>

class PackProfile;

namespace ATLauncher {

// The Gradle coordinate a manifest library is stored under.
QString detectLibrary(const VersionLibrary& library);

// The LiteLoader version whose jar has this MD5; empty for any other file.
QString liteLoaderVersion(const QString& md5);

// The "--tweakClass" classes of the extra arguments, in order, without those already provided.
QStringList tweakersOf(const QString& arguments, const QStringList& provided);

// Writes the file as "patches/<uid>.json" under the instance root, for a new uid, and appends it as a
// component; false when the file could not be written.
bool writeLocalComponent(const QString& instanceRoot, PackProfile* profile, const VersionFile::Ptr& file);

}  // namespace ATLauncher
