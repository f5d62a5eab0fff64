#pragma once

#include <QByteArray>

#include <sys/stat.h>
#include <system_error>

namespace FS::Platform {

// A new file at a destination that is either complete or gone: a failed or abandoned write
// removes it. A file that replaces another is written under a hidden name beside it and renamed
// over it on commit, so the old one stays whole until then.
class PendingFile {
public:
    enum class Replace { Never, Existing };

    // Creates the file (an encoded path). With Replace::Never an existing entry is an error.
    PendingFile(const QByteArray& destination, unsigned mode, Replace replace, std::error_code& error);
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    int fd() const { return m_fd; }
    std::error_code commit();

private:
    QByteArray m_destination;
    QByteArray m_writtenPath;  // what is removed unless committed
    int m_fd = -1;
    bool m_replacing = false;
};

// Gives the file the source's access and modification times and permission bits.
std::error_code copyMetadata(const struct stat& source, int targetFd);

std::error_code lastError();

}  // namespace FS::Platform
