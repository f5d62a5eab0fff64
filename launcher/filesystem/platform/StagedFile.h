#pragma once

#include <QByteArray>
#include <QList>

#include <system_error>

namespace FS::Platform {

// New contents of a file, written under a hidden name beside it and renamed over it when put in place, so
// the file stays whole until then. A staged file that is never put in place is removed. It takes the
// permissions of the file it replaces, or those of a new file.
class StagedFile {
public:
    // The target is an encoded path; a link there is followed, as the file it leads to is replaced.
    explicit StagedFile(const QByteArray& target);
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // Creates the staged file and writes the data into it.
    std::error_code write(const QByteArray& data);
    // Open after a successful write, until put in place.
    int fd() const { return m_fd; }
    // Closes the staged file and renames it over the target.
    std::error_code putInPlace();

private:
    QByteArray m_target;
    QByteArray m_stagedPath;
    int m_fd = -1;
};

// Makes the data written through each descriptor durable. The write-out of all of them starts before any
// is waited for, so the file system can commit them together instead of one after another. One result per
// descriptor, in their order.
QList<std::error_code> syncData(const QList<int>& descriptors);

}  // namespace FS::Platform
