/*
 * Reads whole files, and copies or clones one file into another, through Linux system calls.
 * Copying and cloning share makeFromSource(): it opens the source, creates a PendingFile for the
 * destination, lets a filling function move the data between the two descriptors, then sets times
 * and permissions and commits. copyFile() fills with copy_file_range() and can fall back to reads
 * and writes, while cloneFile() fills with FICLONERANGE requests and has no fallback.
 */
#include "filesystem/platform/FileData.h"

#include "filesystem/Paths.h"
#include "filesystem/platform/PendingFile.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <optional>

namespace FS::Platform {

namespace {

// Owns one descriptor and closes it at the end of the scope, so early returns need no close of
// their own. A negative value stands for a failed open and is left alone; copying is deleted
// because two owners would close the same number twice.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }

private:
    int m_fd;
};

// Returns the number of bytes read, which is below size when the file ends early; the caller
// decides what a short read means.
std::expected<qint64, std::error_code> readFully(int fd, char* data, qint64 size)
{
    qint64 done = 0;
    while (done < size) {
        const auto got = ::read(fd, data + done, size_t(size - done));
        // A signal interrupted the call before it read anything, so the same read is made again.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::unexpected(lastError());
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

// Copies from the current offset of in until its end; no size limits it.
std::error_code copyByReading(int in, int out)
{
    char buffer[128 * 1024];
    for (;;) {
        const auto got = ::read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return lastError();
        if (got == 0)
            return {};
        // write() may take only part of the buffer, so the rest is offered again from where it
        // stopped.
        for (ssize_t done = 0; done < got;) {
            const auto put = ::write(out, buffer + done, size_t(got - done));
            if (put < 0 && errno == EINTR)
                continue;
            if (put < 0)
                return lastError();
            done += put;
        }
    }
}

// The kernel copies (and on some file systems shares) the data without it passing through us.
// The size read when the file was opened bounds the copy, which saves asking once more for nothing.
std::error_code copyData(int in, int out, off_t size)
{
    off_t done = 0;
    while (done < size) {
        // With null offsets the kernel advances both descriptors' own positions, so each round
        // continues where the last one ended.
        const auto copied = ::copy_file_range(in, nullptr, out, nullptr, size_t(size - done), 0);
        if (copied > 0) {
            done += copied;
            continue;
        }
        if (copied == 0)
            return {};  // the file shrank meanwhile
        if (errno == EINTR)
            continue;
        // These codes say that this pair of files cannot be copied this way. The fallback is open
        // only while nothing has been copied: both descriptors then still stand at the start,
        // where copyByReading() begins.
        if (done == 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP || errno == EBADF))
            return copyByReading(in, out);
        return lastError();
    }
    return {};
}

struct OpenSource {
    std::error_code error;
    int fd = -1;
    struct stat status {};
};

// On an error after the open, fd is still an open descriptor, so the caller has to take it over
// before looking at error.
OpenSource openRegularFile(const QByteArray& path)
{
    OpenSource source;
    source.fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (source.fd < 0) {
        source.error = lastError();
        return source;
    }
    if (::fstat(source.fd, &source.status) != 0)
        source.error = lastError();
    else if (!S_ISREG(source.status.st_mode))
        source.error = std::make_error_code(std::errc::operation_not_supported);
    return source;
}

// The first stat() that succeeds fills status, and the || chain stops there. Empty when none does.
std::optional<dev_t> deviceOf(const QString& path)
{
    struct stat status {};
    // Most often the path or its folder exists; only then look further up.
    const auto folder = QFileInfo(path).path();
    if (::stat(QFile::encodeName(path).constData(), &status) == 0 || ::stat(QFile::encodeName(folder).constData(), &status) == 0 ||
        ::stat(QFile::encodeName(nearestExistentAncestor(folder)).constData(), &status) == 0)
        return status.st_dev;
    return std::nullopt;
}

// Makes the destination from the open source with the given filling, then gives it the source's
// times and permissions; on any failure nothing is left at the destination.
template <typename Fill>
std::error_code makeFromSource(const QString& sourcePath, const QString& destinationPath, PendingFile::Replace replace, Fill&& fill)
{
    auto source = openRegularFile(QFile::encodeName(sourcePath));
    // Takes ownership before the error check, since a source that is no regular file comes back
    // open.
    const FileDescriptor in(source.fd);
    if (source.error)
        return source.error;
    std::error_code error;
    PendingFile out(QFile::encodeName(destinationPath), source.status.st_mode, replace, error);
    if (error)
        return error;
    if ((error = fill(in.get(), out.fd(), source.status)))
        return error;
    // Follows the filling because each write would set a new modification time, and precedes
    // commit(), which closes the descriptor.
    if ((error = copyMetadata(source.status, out.fd())))
        return error;
    return out.commit();
}

}  // namespace

std::expected<QByteArray, ReadFailure> readWholeFile(const QString& path)
{
    const FileDescriptor file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
    if (!file.valid())
        return std::unexpected(ReadFailure{true, lastError()});
    struct stat status {};
    if (::fstat(file.get(), &status) != 0)
        return std::unexpected(ReadFailure{true, lastError()});
    if (S_ISDIR(status.st_mode))
        return std::unexpected(ReadFailure{true, std::make_error_code(std::errc::is_a_directory)});
    // Left uninitialized because the read overwrites it all; a file of size 0 gives an empty array
    // without a read.
    QByteArray data(qint64(status.st_size), Qt::Uninitialized);
    const auto read = readFully(file.get(), data.data(), data.size());
    if (!read)
        return std::unexpected(ReadFailure{false, read.error()});
    // Fewer bytes than fstat() promised means the file shrank meanwhile. It is reported as an
    // error, since the tail of data was never filled.
    if (*read != data.size())
        return std::unexpected(ReadFailure{false, std::make_error_code(std::errc::io_error)});
    return data;
}

bool sameFileSystem(const QString& a, const QString& b)
{
    const auto first = deviceOf(a);
    // Two empty optionals compare equal, so without the first test two paths of unknown device
    // would count as one file system.
    return first && first == deviceOf(b);
}

std::error_code copyFile(const QString& sourcePath, const QString& destinationPath, bool overwrite)
{
    const auto replace = overwrite ? PendingFile::Replace::Existing : PendingFile::Replace::Never;
    return makeFromSource(sourcePath, destinationPath, replace,
                          [](int in, int out, const struct stat& status) { return copyData(in, out, status.st_size); });
}

// A multiple of the block size just below 4 GiB, provided the block size divides 2^32: 4096 gives
// 4294967296 - 4096 = 4294963200. Clone offsets must be block aligned, and they are multiples of
// this value.
std::int64_t cloneChunkSize(std::int64_t blockSize)
{
    return (std::int64_t(1) << 32) - blockSize;
}

std::error_code cloneFile(const QString& sourcePath, const QString& destinationPath)
{
    return makeFromSource(sourcePath, destinationPath, PendingFile::Replace::Never, [](int in, int out, const struct stat& status) {
        const std::int64_t size = status.st_size;
        const std::int64_t chunk = cloneChunkSize(status.st_blksize);
        // For 10 GiB (10737418240 bytes) and 4096-byte blocks the offsets are 0, 4294963200 and
        // 8589926400; the last leaves 2147491840 bytes, no more than a chunk, and so gets length
        // 0. An empty source makes no request and succeeds.
        for (std::int64_t offset = 0; offset < size; offset += chunk) {
            file_clone_range range{};
            range.src_fd = in;
            range.src_offset = std::uint64_t(offset);
            range.dest_offset = std::uint64_t(offset);
            // The last range runs to the end of the file (length 0), which need not be block aligned.
            range.src_length = size - offset > chunk ? std::uint64_t(chunk) : 0;
            if (::ioctl(out, FICLONERANGE, &range) != 0) {
                const int code = errno;
                // Folds the kernel's several ways of refusing a clone into one code the caller can
                // test for; other errors keep their own number.
                if (code == EOPNOTSUPP || code == ENOTTY || code == EXDEV || code == EINVAL)
                    return std::make_error_code(std::errc::operation_not_supported);
                return std::error_code(code, std::generic_category());
            }
        }
        return std::error_code();
    });
}

}  // namespace FS::Platform
