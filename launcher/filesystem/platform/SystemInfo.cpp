#include "filesystem/platform/SystemInfo.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace FS::Platform {

namespace {

// Qt 6.4 reports success when it found no usable trash folder, having moved the item into "files"
// below the working folder (and its record into "info"): that is no trash, so the item goes back.
bool putBackFromWorkingFolder(const QString& path, const QString& reported)
{
    const QString moved = QFileInfo(reported).absoluteFilePath();
    qWarning() << "No trash folder could be used for" << path;
    const bool back = QDir().rename(moved, path);
    if (!back)
        qCritical() << "The item" << path << "could not be put back from" << moved;
    QFile::remove(QDir(QFileInfo(moved).path()).filePath(QStringLiteral("../info/%1.trashinfo").arg(QFileInfo(moved).fileName())));
    // Only when empty, that is, when nothing else lies there.
    QDir().rmdir(QFileInfo(moved).path());
    QDir().rmdir(QDir::cleanPath(QFileInfo(moved).path() + QStringLiteral("/../info")));
    return false;
}

}  // namespace

bool isWindowsServer()
{
    return false;
}

bool moveToTrash(const QString& path, QString* pathInTrash)
{
    // Without an existing data folder Qt puts the trash into the working folder (the launcher's
    // data folder): make sure the real one exists first.
    QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    QString reported;
    if (!QFile::moveToTrash(path, &reported))
        return false;
    if (QDir::isRelativePath(reported))
        return putBackFromWorkingFolder(path, reported);
    if (pathInTrash)
        *pathInTrash = reported;
    return true;
}

}  // namespace FS::Platform
