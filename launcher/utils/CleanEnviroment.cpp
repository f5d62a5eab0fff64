/*
 * Builds the child environment by copying the process's variables one at a time into an empty one,
 * so a variable gets through only if the loop inserts it. Names are filtered first, and then the
 * two Qt path variables have entries taken out before they are inserted.
 */
#include "utils/CleanEnviroment.h"

#include <QDebug>
#include <QDir>
#include <QStringList>

namespace {

bool isDropped(const QString& name)
{
    static const QStringList javaVariables{
        QStringLiteral("JAVA_ARGS"), QStringLiteral("CLASSPATH"),     QStringLiteral("CONFIGPATH"),   QStringLiteral("JAVA_HOME"),
        QStringLiteral("JRE_HOME"),  QStringLiteral("_JAVA_OPTIONS"), QStringLiteral("JAVA_OPTIONS"), QStringLiteral("JAVA_TOOL_OPTIONS")};
    return javaVariables.contains(name) || name.startsWith(QLatin1String("LAUNCHER_"));
}

}  // namespace

QProcessEnvironment CleanEnviroment()
{
    const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
    QProcessEnvironment cleaned;
    for (const QString& name : system.keys()) {
        // Only the name: these values can carry a proxy password or other options of the user's.
        if (isDropped(name)) {
            qDebug() << "Env: ignoring" << name;
            continue;
        }
        QString value = system.value(name);
        if (name == QLatin1String("QT_PLUGIN_PATH") || name == QLatin1String("QT_FONTPATH")) {
            // The list to remove is read from system, since cleaned never receives a "LAUNCHER_"
            // variable.
            const QString stripped = stripVariableEntries(name, value, system.value(QStringLiteral("LAUNCHER_") + name));
            qDebug() << "Env: stripped" << name << value << "to" << stripped;
            value = stripped;
        }
        cleaned.insert(name, value);
    }
    return cleaned;
}

QString stripVariableEntries(const QString& name, const QString& target, const QString& remove)
{
    const QChar separator = QDir::listSeparator();
    QStringList entries = target.split(separator);
    for (const QString& entry : remove.split(separator)) {
        // Only one occurrence goes per listed entry: with ':' as separator, "/a:/b:/a" without
        // "/a" leaves "/b:/a", so a duplicate the user had set survives.
        if (!entries.removeOne(entry))
            qWarning() << "Entry" << entry << "could not be stripped from variable" << name;
    }
    return entries.join(separator);
}
