/*
 * Supplies the Linux paths where Java may be found and splits path variables into entries. The
 * paths are candidates built from folder names; whether an executable exists there is left to the
 * caller.
 */
#include "java/platform/JavaLocations.h"

#include <QDir>
#include <QRegularExpression>

namespace JavaLocations {

QString executableName()
{
    return QStringLiteral("java");
}

QString defaultJava()
{
    return QStringLiteral("java");
}

// Each JVM folder holds the executable in bin/, an older JDK also that of its JRE in jre/bin/.
QList<SystemJava> systemJavas()
{
    static const QStringList roots{QStringLiteral("/usr/lib/jvm"), QStringLiteral("/usr/lib64/jvm"), QStringLiteral("/opt/java")};
    QList<SystemJava> javas;
    for (const QString& root : roots) {
        const QDir folder(root);
        // A root that does not exist lists no folders and so adds nothing. Sorting by name keeps
        // the order the same from call to call.
        for (const QFileInfo& jvm : folder.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
            const QString path = jvm.absoluteFilePath();
            javas.append({path, path + QStringLiteral("/bin/java")});
            javas.append({path, path + QStringLiteral("/jre/bin/java")});
        }
    }
    return javas;
}

QStringList vendorRuntimeFolders()
{
    return {QDir::homePath() + QStringLiteral("/.minecraft/runtime")};
}

QStringList splitSearchPath(const QString& value)
{
    // Empty entries are kept: "/a::/b" gives "/a", "" and "/b".
    return value.split(QLatin1Char(':'));
}

QStringList splitJavaPaths(const QString& value)
{
    // Compiled once, on the first call. Here too empty entries stay in the result.
    static const QRegularExpression separators(QStringLiteral("[:;]"));
    return value.split(separators);
}

}  // namespace JavaLocations
