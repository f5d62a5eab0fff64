#pragma once

#include <QString>

struct CommandLineOptions;

// The lines the log starts with: the program and its build, the working directory before and after the
// data directory was entered and why, the program's folders, and what the command line asks to launch.
namespace StartupInformation {

void log(const CommandLineOptions& options,
         const QString& workingDirBefore,
         const QString& adjustedBy,
         const QString& rootPath,
         bool updatesEnabled);

}  // namespace StartupInformation
