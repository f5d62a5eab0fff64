#pragma once

#include <QString>
#include <QStringList>

// Where this system keeps Java: the executable's name, the installations the system itself knows of, the
// game vendor's runtime folders and how the search-path variables are split.
namespace JavaLocations {

// The file name of the Java executable inside a runtime's "bin" folder.
QString executableName();
// What starting Java without a path runs: found on the search path.
QString defaultJava();

// The runtime folders of the system's Java installations, each (folder, executable path) pair in a stable
// order: the folders the distribution installs JVMs into.
struct SystemJava {
    QString folder;
    QString executable;
};
QList<SystemJava> systemJavas();

// The folders below which the game vendor's launcher keeps its runtimes.
QStringList vendorRuntimeFolders();

// The entries of the search path ("PATH").
QStringList splitSearchPath(const QString& value);
// The entries of the program's own Java path variable, which takes either separator.
QStringList splitJavaPaths(const QString& value);

}  // namespace JavaLocations
