/*
 * Writes the build data and the start-up paths to the log as a run of info lines, taken from
 * BuildConfig, the parameters and the running process. The call belongs after the working
 * directory has been changed: the old directory is passed in, but the new one is read at the
 * moment of logging. The application object must exist by then, since the binary path is asked of
 * it.
 */
#include "app/StartupInformation.h"

#include "app/CommandLineOptions.h"
#include "buildconfig/BuildConfig.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>

namespace StartupInformation {

void log(const CommandLineOptions& options,
         const QString& workingDirBefore,
         const QString& adjustedBy,
         const QString& rootPath,
         bool updatesEnabled)
{
    qInfo().noquote() << BuildConfig.launcherDisplayName + QStringLiteral(", ") +
                             QString(BuildConfig.launcherCopyright).replace(QLatin1Char('\n'), QStringLiteral(", "));
    qInfo() << "Version                    :" << BuildConfig.printableVersionString();
    qInfo() << "Platform                   :" << BuildConfig.buildPlatform;
    qInfo() << "Git commit                 :" << BuildConfig.gitCommit;
    qInfo() << "Git refspec                :" << BuildConfig.gitRefspec;
    qInfo() << "Compiled for               :" << BuildConfig.systemID();
    qInfo() << "Compiled by                :" << BuildConfig.compilerID();
    qInfo() << "Build Artifact             :" << BuildConfig.buildArtifact;
    qInfo() << "Updates Enabled            :" << (updatesEnabled ? "Yes" : "No");
    qInfo() << "Work dir before adjustment :" << workingDirBefore;
    qInfo() << "Work dir after adjustment  :" << QDir::currentPath();
    qInfo() << "Adjusted by                :" << adjustedBy;
    qInfo() << "Binary path                :" << QCoreApplication::applicationDirPath();
    qInfo() << "Application root path      :" << rootPath;
    if (!options.instanceToLaunch.isEmpty())
        qInfo() << "ID of instance to launch   :" << options.instanceToLaunch;
    // A server hides a world: when both are given, only the server is logged.
    if (!options.serverToJoin.isEmpty())
        qInfo() << "Address of server to join  :" << options.serverToJoin;
    else if (!options.worldToJoin.isEmpty())
        qInfo() << "Name of the world to join  :" << options.worldToJoin;
    qInfo() << "<> Paths set.";
}

}  // namespace StartupInformation
