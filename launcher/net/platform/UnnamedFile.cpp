/*
 * Creates a file that has no directory entry, lets the caller fill it through its descriptor, and
 * links it to a path at the end. The caller owns the descriptor throughout: naming the file and
 * copying permissions leave it open, and only discard closes it.
 */
#include "net/platform/UnnamedFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Net::UnnamedFile {

int create(const QString& folder)
{
#ifdef O_TMPFILE
    // Naming goes through /proc/self/fd, which must be there.
    static const bool procAvailable = ::access("/proc/self/fd", X_OK) == 0;
    if (!procAvailable)
        return -1;
    return ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
#else
    Q_UNUSED(folder);
    return -1;
#endif
}

bool name(int descriptor, const QString& path, bool* alreadyExists, QString* error)
{
    const QByteArray source = "/proc/self/fd/" + QByteArray::number(descriptor);
    // linkat does not replace an existing file, so a taken name shows up as EEXIST.
    // AT_SYMLINK_FOLLOW makes it link the open file itself instead of the /proc symlink that leads
    // to it.
    if (::linkat(AT_FDCWD, source.constData(), AT_FDCWD, QFile::encodeName(path).constData(), AT_SYMLINK_FOLLOW) == 0)
        return true;
    *alreadyExists = errno == EEXIST;
    *error = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

void copyPermissions(const QString& path, int descriptor)
{
    struct stat info;
    // When nothing can be read at path, the open file keeps the mode it was created with.
    if (::stat(QFile::encodeName(path).constData(), &info) == 0)
        ::fchmod(descriptor, info.st_mode & 07777);
}

void discard(int descriptor)
{
    ::close(descriptor);
}

}  // namespace Net::UnnamedFile
