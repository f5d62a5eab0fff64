#include "filesystem/platform/StagedFile.h"

#include <QRandomGenerator>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace FS::Platform {

namespace {

std::error_code lastError()
{
    return std::error_code(errno, std::generic_category());
}

// The file a link at the path leads to; the path itself for anything else, and for a dangling link.
QByteArray followed(const QByteArray& path)
{
    struct stat status {};
    if (::lstat(path.constData(), &status) != 0 || !S_ISLNK(status.st_mode))
        return path;
    char* resolved = ::realpath(path.constData(), nullptr);
    if (!resolved)
        return path;
    QByteArray target(resolved);
    ::free(resolved);
    return target;
}

QByteArray stagedName(const QByteArray& target)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray suffix(6, '\0');
    for (char& letter : suffix)
        letter = letters[QRandomGenerator::global()->bounded(int(sizeof(letters) - 1))];
    const auto slash = target.lastIndexOf('/');
    return target.left(slash + 1) + '.' + target.mid(slash + 1) + ".part-" + suffix;
}

std::error_code writeAll(int fd, const QByteArray& data)
{
    const char* next = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, next, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return lastError();
        }
        next += written;
        left -= written;
    }
    return {};
}

}  // namespace

StagedFile::StagedFile(const QByteArray& target) : m_target(followed(target)) {}

StagedFile::~StagedFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_stagedPath.isEmpty())
        ::unlink(m_stagedPath.constData());
}

std::error_code StagedFile::write(const QByteArray& data)
{
    struct stat existing {};
    const bool replacing = ::stat(m_target.constData(), &existing) == 0;
    // A replacement is private until it has the permissions of the file it replaces; a new file gets the
    // usual ones, as the process's umask leaves them.
    const mode_t mode = replacing ? 0600 : 0666;
    for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
        QByteArray path = stagedName(m_target);
        m_fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (m_fd >= 0)
            m_stagedPath = std::move(path);
        else if (errno != EEXIST)
            return lastError();
    }
    if (m_fd < 0)
        return std::make_error_code(std::errc::file_exists);
    if (replacing && ::fchmod(m_fd, existing.st_mode & 07777) != 0)
        return lastError();
    return writeAll(m_fd, data);
}

std::error_code StagedFile::putInPlace()
{
    if (m_fd < 0)
        return std::make_error_code(std::errc::bad_file_descriptor);
    const int fd = m_fd;
    m_fd = -1;
    // A failing close can be the first sign of lost data (quota, network file systems).
    if (::close(fd) != 0)
        return lastError();
    if (::rename(m_stagedPath.constData(), m_target.constData()) != 0)
        return lastError();
    m_stagedPath.clear();
    return {};
}

QList<std::error_code> syncData(const QList<int>& descriptors)
{
    // Starting every write-out first lets one journal commit carry the blocks of all the files; each
    // fdatasync then mostly finds its data on the disk already.
    for (const int fd : descriptors)
        ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    QList<std::error_code> results;
    results.reserve(descriptors.size());
    for (const int fd : descriptors)
        results.append(::fdatasync(fd) == 0 ? std::error_code() : lastError());
    return results;
}

}  // namespace FS::Platform
