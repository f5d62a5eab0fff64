/*
 * Writes desktop entries that start a program, and recognises them again later. createShortcut
 * checks the paths, has the entry text built, saves it and marks the file executable. isShortcutTo
 * goes the other way: it reads a file back, splits its command line and compares program and
 * arguments, so it depends on the reader undoing exactly what the writer quoted.
 */
#include "filesystem/Shortcuts.h"

#include "filesystem/DesktopServices.h"
#include "filesystem/FileIO.h"
#include "filesystem/Paths.h"
#include "filesystem/platform/DesktopEntry.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace FS {

namespace {

// Counts bytes in the file-name encoding, not characters: an "é" takes two in UTF-8.
bool tooLong(const QString& path)
{
    return QFile::encodeName(path).size() > Platform::MaxPathLength;
}

// A shortcut is a few hundred bytes; anything much larger is something else.
constexpr qint64 g_largestShortcut = 64 * 1024;

bool sameProgram(const QString& a, const QString& b)
{
    if (a == b)
        return true;
    // Lets a program match through a symbolic link. The canonical path of a missing file is empty,
    // and without the emptiness test two different missing programs would count as the same.
    const QString canonical = QFileInfo(a).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath();
}

}  // namespace

bool isShortcutTo(const QString& path, const QString& program, const QStringList& firstArgs)
{
    const QFileInfo info(path);
    // isFile() follows links, so isSymLink() has to be asked as well. The size is checked before
    // anything is read into memory.
    if (!path.endsWith(Platform::ShortcutSuffix) || info.isSymLink() || !info.isFile() || info.size() > g_largestShortcut)
        return false;
    const auto content = FS::read(path);
    if (!content)
        return false;
    const QStringList command = Platform::desktopEntryCommand(QString::fromUtf8(*content));
    // The command also holds the program, so two expected arguments need at least three entries;
    // this also makes first() valid, as an entry without a usable command gives an empty list.
    // Arguments after the expected ones are ignored.
    return command.size() > firstArgs.size() && sameProgram(command.first(), program) && command.mid(1, firstArgs.size()) == firstArgs;
}

QString shortcutSuffix()
{
    return Platform::ShortcutSuffix;
}

QString quoteShortcutArgs(const QStringList& args)
{
    QStringList quoted;
    for (const auto& argument : args)
        quoted.append(Platform::quoteExecArgument(argument));
    return quoted.join(QLatin1Char(' '));
}

QString getDesktopDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

QString getApplicationsDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
}

QString createShortcut(QString destination, const QString& target, const QStringList& args, const QString& name, const QString& icon)
{
    // The cleaned name has no separators left, so "a/b" becomes the single file name "a-b" on the
    // desktop.
    if (destination.isEmpty())
        destination = PathCombine(getDesktopDir(), RemoveInvalidFilenameChars(name, QLatin1Char('-')));
    if (!ensureFilePathExists(destination)) {
        qWarning() << "Destination path can't be created!";
        return QString();
    }
    const QFileInfo targetInfo(target);
    if (!targetInfo.exists()) {
        qWarning() << "Target file does not exist!";
        return QString();
    }
    const auto targetPath = targetInfo.absoluteFilePath();
    if (tooLong(targetPath)) {
        qWarning() << "Target file path is too long!";
        return QString();
    }
    if (!icon.isEmpty() && tooLong(icon)) {
        qWarning() << "Icon path is too long!";
        return QString();
    }
    // The ending is added before the length test, so the test covers the full name that gets
    // written.
    destination += Platform::ShortcutSuffix;
    if (tooLong(destination)) {
        qWarning() << "Destination path is too long!";
        return QString();
    }

    const auto entry = DesktopServices::createShellLink(targetPath, args, targetInfo.absolutePath(), icon, name);
    if (!entry) {
        qWarning() << entry.error();
        return QString();
    }
    if (const auto written = FS::write(destination, entry->toUtf8()); !written) {
        qWarning() << "Failed to save shortcut" << destination << ":" << written.error();
        return QString();
    }
    // Desktops start only entries that are marked executable.
    QFile::setPermissions(destination,
                          QFile::permissions(destination) | QFile::ExeOwner | QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther);
    return destination;
}

}  // namespace FS
