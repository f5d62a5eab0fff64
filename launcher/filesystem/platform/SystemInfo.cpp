#include "filesystem/platform/SystemInfo.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace FS::Platform {

bool isWindowsServer()
{
    return false;
}

bool moveToTrash(const QString& path, QString* pathInTrash)
{
    // Without an existing data folder Qt puts the trash into the working folder (the launcher's
    // data folder): make sure the real one exists first.
    QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    return QFile::moveToTrash(path, pathInTrash);
}

}  // namespace FS::Platform
