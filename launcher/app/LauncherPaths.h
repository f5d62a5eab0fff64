#pragma once

#include <QString>
#include <QStringList>

// The path rules of the start-up: where the data directory is, where the program's jars are, and
// which folders hold instances.
namespace LauncherPaths {

struct DataDirectoryChoice {
    QString path;    // absolute
    QString reason;  // printed at start-up after "Adjusted by"
    bool portable = false;
    bool perUser = false;  // the per-user folder, the last rule
};

// The first rule that applies: the --dir value, the "%1_DATA_DIR" value, a "UserData" folder beside the
// program, the program's folder when "portable.txt" lies beside it, else the per-user folder. Relative
// values resolve against the current working directory.
DataDirectoryChoice chooseDataDirectory(const QString& dirOption,
                                        const QString& environmentValue,
                                        const QString& rootPath,
                                        const QString& perUserPath);

// "--dir" and the data folder when a start without "--dir" and without "%1_DATA_DIR" would choose another
// folder, else nothing: what a shortcut needs to open the data folder it was made in.
QStringList dataFolderArguments(const QString& dataPath, const QString& rootPath, const QString& perUserPath);

// The per-user data folder: the parent of the application-data location, named after the program; inside a
// Snap package the folder of "SNAP_USER_COMMON" when that is set.
QString perUserDataPath();

// The jar in "jars" under the root path, under the program's folder or one level above it; empty when none.
QString findJar(const QString& rootPath, const QString& programPath, const QString& jarName);

// The main instance folder, then each additional one (a JSON array text) that is not empty and not listed yet.
QStringList instanceFolders(const QString& instanceDir, const QString& additionalDirsJson);

// The log file with the given number (0 newest to 4 oldest) in folder, named after the program.
QString logFilePath(const QString& folder, int number);

}  // namespace LauncherPaths
