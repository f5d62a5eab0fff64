/*
 * Builds the stamp from one stat() call; when that fails, the default stamp with size -1 is
 * returned instead of an error.
 */
#include "accounts/platform/FileStamp.h"

#include <QFile>

#include <sys/stat.h>

namespace Accounts::Platform {

FileStamp fileStamp(const QString& path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    return {qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec, qint64(status.st_size), quint64(status.st_dev),
            quint64(status.st_ino)};
}

}  // namespace Accounts::Platform
