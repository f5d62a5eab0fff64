#include "app/LauncherPaths.h"

#include "app/buildconfig/BuildConfig.h"
#include "utils/Json.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace LauncherPaths {

namespace {

// Joins with "/" and cleans the result; an empty part leaves the other unchanged.
QString join(const QString& a, const QString& b)
{
    if (a.isEmpty())
        return QDir::cleanPath(b);
    if (b.isEmpty())
        return QDir::cleanPath(a);
    return QDir::cleanPath(a + QLatin1Char('/') + b);
}

}  // namespace

DataDirectoryChoice chooseDataDirectory(const QString& dirOption,
                                        const QString& environmentValue,
                                        const QString& rootPath,
                                        const QString& perUserPath)
{
    if (!dirOption.isEmpty())
        return {QDir(dirOption).absolutePath(), QStringLiteral("Command line"), false};
    if (!environmentValue.isEmpty())
        return {QDir(environmentValue).absolutePath(), QStringLiteral("System environment"), false};
    const QString userData = join(rootPath, QStringLiteral("UserData"));
    if (QFileInfo(userData).isDir())
        return {QDir(userData).absolutePath(), QStringLiteral("Portable user data path"), true};
    if (QFileInfo::exists(join(rootPath, QStringLiteral("portable.txt"))))
        return {QDir(rootPath).absolutePath(), QStringLiteral("Portable data path"), true};
    return {QDir(perUserPath).absolutePath(), QStringLiteral("Persistent data path"), false};
}

QString perUserDataPath()
{
    return QDir(join(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation), QStringLiteral(".."))).absolutePath();
}

QString findJar(const QString& rootPath, const QString& programPath, const QString& jarName)
{
    const QStringList folders{join(rootPath, QStringLiteral("jars")), join(programPath, QStringLiteral("jars")),
                              join(join(programPath, QStringLiteral("..")), QStringLiteral("jars"))};
    for (const QString& folder : folders) {
        const QString path = join(folder, jarName);
        if (QFileInfo(path).isFile())
            return path;
    }
    return QString();
}

QStringList instanceFolders(const QString& instanceDir, const QString& additionalDirsJson)
{
    QStringList folders{instanceDir};
    for (const QString& folder : Json::toStringList(additionalDirsJson)) {
        if (!folder.isEmpty() && !folders.contains(folder))
            folders.append(folder);
    }
    return folders;
}

QString logFilePath(const QString& folder, int number)
{
    return join(folder, QStringLiteral("%1-%2.log").arg(BuildConfig.launcherName).arg(number));
}

}  // namespace LauncherPaths
