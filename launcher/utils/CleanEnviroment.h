#pragma once

#include <QProcessEnvironment>
#include <QString>

// The environment of the program's own environment that child processes for Java and the game get: without
// the variables that steer Java (JAVA_HOME, CLASSPATH, _JAVA_OPTIONS, ...) and the launcher's own
// ("LAUNCHER_..."), and with the entries that "LAUNCHER_QT_PLUGIN_PATH" and "LAUNCHER_QT_FONTPATH" list
// removed from QT_PLUGIN_PATH and QT_FONTPATH. Read afresh on every call.
QProcessEnvironment CleanEnviroment();

// The list target without the entries of the list remove, each taking away the first equal entry; an entry
// that is not there is warned about under the variable's name. Lists are separated as the system
// separates path lists.
QString stripVariableEntries(const QString& name, const QString& target, const QString& remove);
