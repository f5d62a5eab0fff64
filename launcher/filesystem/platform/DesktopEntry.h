#pragma once

#include <QString>
#include <QStringList>

// Freedesktop desktop entries, Linux's shortcuts.
namespace FS::Platform {

// Longest path the system takes, in encoded bytes.
inline constexpr int MaxPathLength = 4095;
inline const QString ShortcutSuffix = QStringLiteral(".desktop");

// One argument of an Exec line: quoted when it holds a reserved character, with '"', '`', '$' and
// '\' escaped inside the quotes, and '%' doubled so it is not read as a field code.
QString quoteExecArgument(const QString& argument);

// The text of a desktop entry that starts the program with the arguments in the working folder.
QString desktopEntryText(const QString& name,
                         const QString& program,
                         const QStringList& arguments,
                         const QString& workingFolder,
                         const QString& icon);

// The program and arguments that the Exec line of a desktop entry's main group starts, as a desktop reads
// them; empty when there is none or its quoting is broken.
QStringList desktopEntryCommand(const QString& text);

}  // namespace FS::Platform
