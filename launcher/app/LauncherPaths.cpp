/*
 * Turns start-up options and marker files into the paths the launcher works with, without creating
 * or changing anything on disk. chooseDataDirectory() holds the order of the rules, and
 * dataFolderArguments() runs it again without overrides to see whether a plain start would reach
 * the same folder. The functions share no state, so they can be called in any order.
 */
#include "app/LauncherPaths.h"

#include "buildconfig/BuildConfig.h"
#include "filesystem/DesktopServices.h"
#include "filesystem/Paths.h"
#include "utils/Json.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace LauncherPaths {

DataDirectoryChoice chooseDataDirectory(const QString& dirOption,
                                        const QString& environmentValue,
                                        const QString& rootPath,
                                        const QString& perUserPath)
{
    if (!dirOption.isEmpty())
        return {QDir(dirOption).absolutePath(), QStringLiteral("Command line"), false};
    if (!environmentValue.isEmpty())
        return {QDir(environmentValue).absolutePath(), QStringLiteral("System environment"), false};
    const QString userData = FS::PathCombine(rootPath, QStringLiteral("UserData"));
    // Has to be a folder; a plain file of that name does not count. For "portable.txt" below, its
    // existence is enough and its content is not read.
    if (QFileInfo(userData).isDir())
        return {QDir(userData).absolutePath(), QStringLiteral("Portable user data path"), true};
    if (QFileInfo::exists(FS::PathCombine(rootPath, QStringLiteral("portable.txt"))))
        return {QDir(rootPath).absolutePath(), QStringLiteral("Portable data path"), true};
    return {QDir(perUserPath).absolutePath(), QStringLiteral("Persistent data path"), false, true};
}

QStringList dataFolderArguments(const QString& dataPath, const QString& rootPath, const QString& perUserPath)
{
    const QString plain = chooseDataDirectory(QString(), QString(), rootPath, perUserPath).path;
    const QString data = QDir(dataPath).absolutePath();
    const QString canonical = QFileInfo(data).canonicalFilePath();
    // The cleaned texts are compared first, then the real paths behind symbolic links. A canonical
    // path is empty for a folder that does not exist, so without the check two missing folders
    // would pass for the same one.
    if (QDir::cleanPath(plain) == QDir::cleanPath(data) || (!canonical.isEmpty() && QFileInfo(plain).canonicalFilePath() == canonical))
        return {};
    return {QStringLiteral("--dir"), data};
}

QString perUserDataPath()
{
    // A Snap package's own data location changes with each revision; this folder stays across updates.
    const QString snapCommon = qEnvironmentVariable("SNAP_USER_COMMON");
    if (DesktopServices::isSnap() && !snapCommon.isEmpty())
        return QDir(snapCommon).absolutePath();
    return QDir(FS::PathCombine(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation), QStringLiteral(".."))).absolutePath();
}

QString findJar(const QString& rootPath, const QString& programPath, const QString& jarName)
{
    // Searched in this order, and the first regular file of that name wins.
    const QStringList folders{FS::PathCombine(rootPath, QStringLiteral("jars")), FS::PathCombine(programPath, QStringLiteral("jars")),
                              FS::PathCombine(programPath, QStringLiteral(".."), QStringLiteral("jars"))};
    for (const QString& folder : folders) {
        const QString path = FS::PathCombine(folder, jarName);
        if (QFileInfo(path).isFile())
            return path;
    }
    return QString();
}

QStringList instanceFolders(const QString& instanceDir, const QString& additionalDirsJson)
{
    QStringList folders{instanceDir};
    for (const QString& folder : Json::toStringList(additionalDirsJson)) {
        // From "a" and ["b", "", "a", "b"] come "a" and "b". The comparison is by text, so "b/"
        // would count as another folder.
        if (!folder.isEmpty() && !folders.contains(folder))
            folders.append(folder);
    }
    return folders;
}

QString logFilePath(const QString& folder, int number)
{
    // For a launcher named "Foo", number 2 in "logs" gives "logs/Foo-2.log".
    return FS::PathCombine(folder, QStringLiteral("%1-%2.log").arg(BuildConfig.launcherName).arg(number));
}

}  // namespace LauncherPaths
