/*
 * Collects paths where a Java executable may lie, from the system, the runtime folders and the
 * environment. The searches mostly build paths without checking that they exist; FindJavaPaths
 * joins them and lets resolveExecutables drop what is missing or repeated. The managed folder and
 * the probe program's path come from the current JavaEnvironment, and the platform's own places
 * come from JavaLocations.
 */
#include "java/JavaUtils.h"

#include "buildconfig/BuildConfig.h"
#include "filesystem/Paths.h"
#include "java/JavaEnvironment.h"
#include "java/platform/JavaLocations.h"

#include <QDir>
#include <QFileInfo>
#include <QQueue>
#include <QSet>

const QString JavaUtils::javaExecutable = JavaLocations::executableName();

// The order of the steps matters: resolveExecutables keeps the first of several equal paths, so an
// earlier source decides a duplicate's place in the list.
QStringList JavaUtils::FindJavaPaths() const
{
    QStringList candidates;
    for (const JavaInstall::Ptr& java : FindSystemJavas())
        candidates.append(java->path);
    candidates.append(GetDefaultJava()->path);
    candidates += getMinecraftJavaBundle();
    candidates += getZelthJavaBundle();
    return resolveExecutables(addJavasFromEnv(candidates));
}

QList<JavaInstall::Ptr> JavaUtils::FindSystemJavas() const
{
    QList<JavaInstall::Ptr> javas;
    // The folder's last part serves as the version text, for example "jdk-17" for "/opt/jdk-17".
    for (const JavaLocations::SystemJava& java : JavaLocations::systemJavas())
        javas.append(MakeJavaPtr(java.executable, QFileInfo(java.folder).fileName(), QStringLiteral("unknown")));
    return javas;
}

JavaInstall::Ptr JavaUtils::MakeJavaPtr(const QString& path, const QString& versionText, const QString& architecture)
{
    return std::make_shared<JavaInstall>(JavaVersion(versionText), architecture, path);
}

JavaInstall::Ptr JavaUtils::GetDefaultJava()
{
    return MakeJavaPtr(JavaLocations::defaultJava(), QStringLiteral("java"), QStringLiteral("unknown"));
}

QString JavaUtils::getJavaCheckPath()
{
    const JavaEnvironment* environment = JavaEnvironment::current();
    return environment ? environment->getJarPath(QStringLiteral("JavaCheck.jar")) : QString();
}

QStringList JavaUtils::resolveExecutables(const QStringList& paths)
{
    QStringList resolved;
    QSet<QString> seen;
    for (const QString& path : paths) {
        const QString executable = FS::ResolveExecutable(path);
        // Compared after resolving, so different spellings that resolve to one path count as
        // duplicates.
        if (executable.isEmpty() || seen.contains(executable))
            continue;
        seen.insert(executable);
        resolved.append(executable);
    }
    return resolved;
}

QStringList getZelthJavaBundle()
{
    const JavaEnvironment* environment = JavaEnvironment::current();
    // Without an environment this is a relative path, looked up from the working directory.
    const QDir folder(environment ? environment->javaPath() : QStringLiteral("java"));
    if (!folder.exists())
        return {};
    QStringList candidates;
    for (const QFileInfo& runtime : folder.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted)) {
        const QString path = runtime.canonicalFilePath();
        // Runtimes are laid out differently, so all three places are offered. For a runtime in
        // "/data/java/17" the folders are "/data/java/17/jre/bin", "/data/java/17/bin" and
        // "/data/java/17".
        candidates.append(FS::PathCombine(path, QStringLiteral("jre"), QStringLiteral("bin"), JavaUtils::javaExecutable));
        candidates.append(FS::PathCombine(path, QStringLiteral("bin"), JavaUtils::javaExecutable));
        candidates.append(FS::PathCombine(path, JavaUtils::javaExecutable));
    }
    return candidates;
}

QStringList getMinecraftJavaBundle()
{
    QStringList candidates;
    QQueue<QString> queue;
    for (const QString& folder : JavaLocations::vendorRuntimeFolders())
        queue.enqueue(folder);
    // Folder links can lead back up the tree; each real folder is searched once.
    QSet<QString> visited;
    while (!queue.isEmpty()) {
        const QDir folder(queue.dequeue());
        const QString canonical = folder.canonicalPath();
        // The canonical path is empty for a folder that does not exist, which skips vendor folders
        // absent from this machine.
        if (canonical.isEmpty() || visited.contains(canonical))
            continue;
        visited.insert(canonical);
        const QFileInfoList children = folder.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
        const auto bin = std::find_if(children.cbegin(), children.cend(),
                                      [](const QFileInfo& child) { return child.fileName() == QLatin1String("bin"); });
        // A folder with "bin" is taken as a runtime and not searched further: with "a/bin" and
        // "a/lib" present, "a/bin" gives the candidate and "a/lib" is never queued.
        if (bin != children.cend()) {
            candidates.append(FS::PathCombine(bin->canonicalFilePath(), JavaUtils::javaExecutable));
            continue;
        }
        for (const QFileInfo& child : children)
            queue.enqueue(child.canonicalFilePath());
    }
    return candidates;
}

// The two variables are read differently: entries of the program's own variable are taken as paths
// of executables, while entries of PATH are folders and get the executable's name appended. Both
// follow what is already in the list, so they yield to it when duplicates are removed.
QStringList addJavasFromEnv(QStringList list)
{
    const QString variable = BuildConfig.launcherEnvName + QStringLiteral("_JAVA_PATHS");
    for (const QString& path : JavaLocations::splitJavaPaths(qEnvironmentVariable(qPrintable(variable)))) {
        if (!path.isEmpty())
            list.append(path);
    }
    for (const QString& folder : JavaLocations::splitSearchPath(qEnvironmentVariable("PATH"))) {
        if (!folder.isEmpty())
            list.append(FS::PathCombine(folder, JavaUtils::javaExecutable));
    }
    return list;
}
