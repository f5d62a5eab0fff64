#include "filesystem/platform/PendingFile.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace FS::Platform {

namespace {

QByteArray folderOf(const QByteArray& path)
{
    const auto slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    if (slash == 0)
        return QByteArrayLiteral("/");
    return path.left(slash);
}

QByteArray hiddenTemplateFor(const QByteArray& path)
{
    const auto slash = path.lastIndexOf('/');
    return path.left(slash + 1) + '.' + path.mid(slash + 1) + QByteArrayLiteral(".part-XXXXXX");
}

bool procFdLinkable()
{
    static const bool available = ::access("/proc/self/fd", X_OK) == 0;
    return available;
}

// Gives a nameless file its first name; fails when something already has that name.
int linkNameless(int fd, const QByteArray& path)
{
    const auto procPath = QByteArrayLiteral("/proc/self/fd/") + QByteArray::number(fd);
    return ::linkat(AT_FDCWD, procPath.constData(), AT_FDCWD, path.constData(), AT_SYMLINK_FOLLOW);
}

}  // namespace

std::error_code lastError()
{
    return std::error_code(errno, std::generic_category());
}

PendingFile::PendingFile(const QByteArray& destination, unsigned mode, std::error_code& error) : m_destination(destination)
{
    error.clear();
    if (procFdLinkable()) {
        m_fd = ::open(folderOf(destination).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode & 07777);
        if (m_fd >= 0)
            return;
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            error = lastError();
            return;
        }
    }
    // File systems without nameless files get a hidden name beside the destination.
    m_tempPath = hiddenTemplateFor(destination);
    m_fd = ::mkostemp(m_tempPath.data(), O_CLOEXEC);
    if (m_fd < 0) {
        error = lastError();
        m_tempPath.clear();
        return;
    }
    ::fchmod(m_fd, mode & 07777);
}

PendingFile::~PendingFile()
{
    discard();
}

void PendingFile::discard()
{
    if (!m_tempPath.isEmpty())
        ::unlink(m_tempPath.constData());
    m_tempPath.clear();
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

std::error_code PendingFile::commit(Replace replace)
{
    if (m_fd < 0)
        return std::make_error_code(std::errc::bad_file_descriptor);
    std::error_code error;
    if (m_tempPath.isEmpty()) {
        if (linkNameless(m_fd, m_destination) != 0) {
            if (errno != EEXIST || replace == Replace::Never)
                return lastError();
            // Replace: name it beside the destination first, then rename over it atomically.
            m_tempPath = hiddenTemplateFor(m_destination);
            int probe = ::mkstemp(m_tempPath.data());
            if (probe < 0) {
                error = lastError();
                m_tempPath.clear();
                return error;
            }
            ::close(probe);
            ::unlink(m_tempPath.constData());
            if (linkNameless(m_fd, m_tempPath) != 0) {
                error = lastError();
                m_tempPath.clear();
                return error;
            }
        } else {
            ::close(m_fd);
            m_fd = -1;
            return {};
        }
    }

    const int flags = replace == Replace::Never ? RENAME_NOREPLACE : 0;
    if (::renameat2(AT_FDCWD, m_tempPath.constData(), AT_FDCWD, m_destination.constData(), flags) != 0)
        return lastError();
    m_tempPath.clear();
    ::close(m_fd);
    m_fd = -1;
    return {};
}

std::error_code copyMetadata(int sourceFd, int targetFd)
{
    struct stat status {};
    if (::fstat(sourceFd, &status) != 0)
        return lastError();
    const struct timespec times[2] = {status.st_atim, status.st_mtim};
    if (::futimens(targetFd, times) != 0)
        return lastError();
    if (::fchmod(targetFd, status.st_mode & 07777) != 0)
        return lastError();
    return {};
}

}  // namespace FS::Platform
