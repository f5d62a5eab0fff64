/*
 * Writes a file so that an unfinished one disappears again. The constructor opens either the
 * destination itself or a hidden neighbour, the caller writes through fd(), and commit() closes
 * and, for a replacement, renames. Until commit() succeeds m_writtenPath names what the destructor
 * unlinks.
 */
#include "filesystem/platform/PendingFile.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>
#include <cerrno>

namespace FS::Platform {

namespace {

// "/a/b.txt" becomes "/a/.b.txt.part-XXXXXX"; without a slash the index is -1 and the folder part
// is empty. Staying in the same folder keeps the later rename() within one file system.
QByteArray hiddenTemplateFor(const QByteArray& path)
{
    const auto slash = path.lastIndexOf('/');
    return path.left(slash + 1) + '.' + path.mid(slash + 1) + QByteArrayLiteral(".part-XXXXXX");
}

}  // namespace

// To be called straight after the failing call, before another one overwrites errno.
std::error_code lastError()
{
    return std::error_code(errno, std::generic_category());
}

PendingFile::PendingFile(const QByteArray& destination, unsigned mode, Replace replace, std::error_code& error)
    : m_destination(destination), m_replacing(replace == Replace::Existing)
{
    error.clear();
    if (!m_replacing) {
        m_fd = ::open(destination.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode & 07777);
        // The path is noted only when this object created the file, so the destructor cannot
        // remove an entry that was there before.
        if (m_fd < 0)
            error = lastError();
        else
            m_writtenPath = destination;
        return;
    }
    auto path = hiddenTemplateFor(destination);
    // Replaces the six X in place and creates the file with mode 0600; the mode parameter plays no
    // part here.
    m_fd = ::mkostemp(path.data(), O_CLOEXEC);
    if (m_fd < 0) {
        error = lastError();
        return;
    }
    m_writtenPath = path;
}

PendingFile::~PendingFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_writtenPath.isEmpty())
        ::unlink(m_writtenPath.constData());
}

std::error_code PendingFile::commit()
{
    if (m_fd < 0)
        return std::make_error_code(std::errc::bad_file_descriptor);
    const int fd = m_fd;
    // Cleared before closing, so the destructor does not close the number again even when close()
    // reports an error.
    m_fd = -1;
    // A failing close can be the first sign of lost data (quota, network file systems).
    if (::close(fd) != 0)
        return lastError();
    if (m_replacing && ::rename(m_writtenPath.constData(), m_destination.constData()) != 0)
        return lastError();
    m_writtenPath.clear();
    return {};
}

// The mask keeps the permission, set-id and sticky bits and drops the file type. Call it after the
// last write, which would change the modification time.
std::error_code copyMetadata(const struct stat& source, int targetFd)
{
    const struct timespec times[2] = {source.st_atim, source.st_mtim};
    if (::futimens(targetFd, times) != 0)
        return lastError();
    if (::fchmod(targetFd, source.st_mode & 07777) != 0)
        return lastError();
    return {};
}

}  // namespace FS::Platform
