#pragma once

#include <QString>
#include <QStringList>

// Starting a helper program with the rights it needs. Linux asks for no elevation to make links,
// so the program simply runs as the current user.
namespace FS::Platform {

// The file name of a program of ours, as it lies beside the launcher.
QString executableName(const QString& baseName);

// Starts the program and waits for its end without a time limit; false when it could not start.
bool runElevatedAndWait(const QString& program, const QStringList& arguments);

}  // namespace FS::Platform
