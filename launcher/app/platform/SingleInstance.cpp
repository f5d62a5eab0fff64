/*
 * Wraps the Linux calls for file locks, file identity, a shared clock, socket peers and login
 * sessions. The functions keep no state between calls, and failures come back as false or an empty
 * optional, except for the clock.
 */
#include "app/platform/SingleInstance.h"

#include <QFile>

#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <ctime>

namespace singleinstance {

// A signal during the wait only repeats the call. A lock held elsewhere returns false silently
// when block is false; other failures are logged as well.
bool lockFile(int fd, bool exclusive, bool block)
{
    const int operation = (exclusive ? LOCK_EX : LOCK_SH) | (block ? 0 : LOCK_NB);
    int result = 0;
    do {
        result = ::flock(fd, operation);
    } while (result != 0 && errno == EINTR);
    if (result != 0 && errno != EWOULDBLOCK)
        qWarning("QtLockedFile::lock(): flock failed: %s", std::strerror(errno));
    return result == 0;
}

bool unlockFile(int fd)
{
    if (::flock(fd, LOCK_UN) == 0)
        return true;
    qWarning("QtLockedFile::unlock(): flock failed: %s", std::strerror(errno));
    return false;
}

bool isFileAtPath(int fd, const QString& path)
{
    struct stat open = {};
    struct stat named = {};
    if (::fstat(fd, &open) != 0 || ::stat(QFile::encodeName(path).constData(), &named) != 0)
        return false;
    // Inode numbers are unique only within one device, so both must match.
    return open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

qint64 sharedClockMilliseconds()
{
    struct timespec now = {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    // 5 s and 250000000 ns give 5250.
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

bool peerIsCurrentUser(qintptr socketDescriptor)
{
    struct ucred credentials = {};
    socklen_t length = sizeof credentials;
    // The kernel supplies these credentials, so the peer cannot simply claim another user.
    if (::getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == ::geteuid();
}

std::optional<quint32> loginSessionId()
{
    QFile file(QStringLiteral("/proc/self/sessionid"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    bool ok = false;
    const quint32 id = file.readAll().trimmed().toUInt(&ok);
    // The kernel writes the largest value for a process outside any login session.
    if (!ok || id == quint32(-1))
        return std::nullopt;
    return id;
}

}  // namespace singleinstance
