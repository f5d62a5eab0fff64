#pragma once

#include "java/JavaInstall.h"

#include <QList>
#include <QString>
#include <QStringList>

// Where Java executables may be found on this machine, without starting any of them, and where the probe
// program lies. Nothing is cached: every call reads the folders and the environment again.
class JavaUtils {
public:
    // The executable's file name that the folder searches put behind their folders.
    static const QString javaExecutable;

    // The candidate executables, in this order: the system's installations, the default Java, the game
    // vendor's runtimes, the managed runtimes, the program's Java path variable and the search path; each
    // resolved to an existing executable's absolute path, without the ones that do not exist and without
    // duplicates.
    QStringList FindJavaPaths() const;
    // The system's installations, their version taken from the folder name, not probed.
    QList<JavaInstall::Ptr> FindSystemJavas() const;

    static JavaInstall::Ptr MakeJavaPtr(const QString& path, const QString& versionText, const QString& architecture);
    // The bare executable name, found on the search path when started; its version is the unparsed "java".
    static JavaInstall::Ptr GetDefaultJava();

    // The full path of "JavaCheck.jar", or empty when it is not installed.
    static QString getJavaCheckPath();

    // Each path as FS::ResolveExecutable gives it, without empty results and duplicates, in order.
    static QStringList resolveExecutables(const QStringList& paths);
};

// Three candidates per runtime folder of the managed Java folder: jre/bin/, bin/ and the folder itself,
// whether they exist or not.
QStringList getZelthJavaBundle();
// One candidate per folder holding "bin" below the game vendor's runtime folders, found breadth first.
QStringList getMinecraftJavaBundle();
// The list with the entries of the program's Java path variable, then each search path entry's executable;
// empty entries are left out.
QStringList addJavasFromEnv(QStringList list);
