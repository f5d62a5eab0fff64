#pragma once

#include <QString>
#include <QStringList>

// Shortcuts that start a program, written as freedesktop desktop entries.
namespace FS {

// Writes the shortcut at destination + ".desktop" (an empty destination puts it on the desktop,
// named after the cleaned name). The full path written, or empty on failure.
QString createShortcut(QString destination, const QString& target, const QStringList& args, const QString& name, const QString& icon);
// Whether path holds a shortcut that starts program with these first arguments: a regular file of
// its own (never a link) with the shortcut ending, as createShortcut writes it. Only such a file may be
// removed on a record's word, since a record may come from a stranger's archive.
bool isShortcutTo(const QString& path, const QString& program, const QStringList& firstArgs);
// The ending createShortcut gives the file (".desktop").
QString shortcutSuffix();
// The arguments as the shortcut's command line gives them to the program.
QString quoteShortcutArgs(const QStringList& args);

QString getDesktopDir();
QString getApplicationsDir();

}  // namespace FS
