/*
 * Asks for or changes the state of a single path, with one or two system calls per function and
 * nothing kept between calls. Whether a link is followed differs: fileStatus() and setTimesToNow()
 * act on what it leads to, while linkText() and restrictToOwner() look at the entry itself.
 */
#include "filesystem/platform/FileStatus.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <climits>

namespace FS::Platform {

std::expected<struct stat, std::error_code> fileStatus(const QString& path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::unexpected(std::error_code(errno, std::generic_category()));
    return status;
}

QString linkText(const QString& path)
{
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink(QFile::encodeName(path).constData(), buffer, sizeof(buffer));
    // readlink() writes no terminating zero, so the length it returns has to bound the text. It
    // fails for anything but a link, which gives a null string.
    return length < 0 ? QString() : QFile::decodeName(QByteArray(buffer, length));
}

bool setTimesToNow(const QString& path)
{
    // No explicit times: both are set to the current time.
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), nullptr, 0) == 0;
}

bool createPrivateFile(const QString& path)
{
    // O_EXCL also refuses a link, even a dangling one. The mode is given at creation, so the file
    // is at no moment open to others.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

std::expected<void, QString> restrictToOwner(const QString& path)
{
    const QByteArray encoded = QFile::encodeName(path);
    struct stat status {};
    // lstat() rather than stat(), or a link would show up as the file it leads to and pass the
    // checks below.
    if (::lstat(encoded.constData(), &status) != 0)
        return std::unexpected(qt_error_string(errno));
    if (S_ISLNK(status.st_mode))
        return std::unexpected(QStringLiteral("it is a symbolic link, and what it leads to is not changed"));
    if (S_ISDIR(status.st_mode))
        return std::unexpected(QStringLiteral("it is a folder, not a file"));
    if (!S_ISREG(status.st_mode))
        return std::unexpected(QStringLiteral("it is not a regular file"));
    // Should the entry have become a link meanwhile, this fails rather than follow it.
    if (::fchmodat(AT_FDCWD, encoded.constData(), S_IRUSR | S_IWUSR, AT_SYMLINK_NOFOLLOW) != 0)
        return std::unexpected(qt_error_string(errno));
    return {};
}

}  // namespace FS::Platform
