/*
 * Hands files, URLs and programs over to the desktop and detects sandboxes. Both openPath
 * overloads end in openUrl, which leaves the choice of handler to QDesktopServices.
 */
#include "filesystem/DesktopServices.h"

#include "filesystem/Paths.h"
#include "filesystem/platform/DesktopEntry.h"

#include <QDebug>
#include <QDesktopServices>
#include <QProcess>

namespace DesktopServices {

std::expected<QString, QString> createShellLink(const QString& target,
                                                const QStringList& args,
                                                const QString& workingFolder,
                                                const QString& icon,
                                                const QString& name)
{
    if (target.isEmpty())
        return std::unexpected(QStringLiteral("Error creating shell link: no target"));
    return FS::Platform::desktopEntryText(name, target, args, workingFolder, icon);
}

bool openPath(const QFileInfo& path, bool ensureFolderPathExists)
{
    qDebug() << "Opening path" << path;
    if (ensureFolderPathExists)
        FS::ensureFolderPathExists(path);
    // Made absolute first, since the handler is a separate process that need not share this
    // working folder.
    return openUrl(QUrl::fromLocalFile(path.absoluteFilePath()));
}

bool openPath(const QString& path, bool ensureFolderPathExists)
{
    return openPath(QFileInfo(path), ensureFolderPathExists);
}

bool openUrl(const QUrl& url)
{
    qDebug() << "Opening URL" << url.toString();
    return QDesktopServices::openUrl(url);
}

bool run(const QString& program, const QStringList& args, const QString& workingFolder, qint64* pid)
{
    qDebug() << "Running" << program << "with args" << args.join(QLatin1Char(' '));
    // The program outlives the launcher, and true means that it started, not that it succeeded.
    // Arguments are passed as a list without a shell, so one with spaces needs no quoting; the
    // joined form above is for the log only.
    return QProcess::startDetached(program, args, workingFolder, pid);
}

bool isSnap()
{
    // An unset variable and an empty one both count as not being in a Snap.
    return !qEnvironmentVariableIsEmpty("SNAP");
}

bool isFlatpak()
{
    return QFileInfo::exists(QStringLiteral("/.flatpak-info"));
}

}  // namespace DesktopServices
