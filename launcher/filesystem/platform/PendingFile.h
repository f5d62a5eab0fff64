#pragma once

#include <QByteArray>

#include <system_error>

namespace FS::Platform {

// A new file that becomes visible at its destination only when committed, complete. Until then it
// has no name (O_TMPFILE) or a hidden temporary one, and it vanishes when discarded or on failure,
// so no half-written file is ever left at the destination.
class PendingFile {
public:
    enum class Replace { Never, Existing };

    // Creates the file in the folder of the destination (an encoded file name).
    PendingFile(const QByteArray& destination, unsigned mode, std::error_code& error);
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    int fd() const { return m_fd; }
    // Puts the file at its destination. With Replace::Never an existing entry there is an error.
    std::error_code commit(Replace replace);

private:
    void discard();

    QByteArray m_destination;
    QByteArray m_tempPath;  // empty while the file has no name
    int m_fd = -1;
};

// Copies access and modification times and the permission bits of the open source to the file.
std::error_code copyMetadata(int sourceFd, int targetFd);

std::error_code lastError();

}  // namespace FS::Platform
