#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// Command lines typed by the user, split into arguments and filled with environment variables. Nothing here
// starts a process or asks a shell.
namespace Commandline {

// Splits at white space outside quotes; a double quote or an apostrophe opens quotes that the same character
// closes, and inside them a backslash escapes that quote character or another backslash.
QStringList splitArgs(const QString& line);

// Replaces $NAME and ${NAME} by the variable's value when it is set and not empty; values are not expanded again.
QString expandVariables(const QString& text, const QProcessEnvironment& environment);

// splitArgs, then expandVariables on each argument.
QStringList process(const QString& line, const QProcessEnvironment& environment);

// The argument in a form that splitArgs gives back as this one argument.
QString quoteForSplitCommand(const QString& argument);

}  // namespace Commandline
