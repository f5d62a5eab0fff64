#pragma once

#include <QByteArray>
#include <QString>

#include <expected>

#include <cstdint>
#include <system_error>

// Reading a whole file; copying and cloning one file's data, each landing at the destination complete
// or not at all.
namespace FS::Platform {

// Why a whole-file read failed: at opening, or while reading.
struct ReadFailure {
    bool atOpen = false;
    std::error_code error;
};

// The file's data, read in as few system calls as the kernel allows (open, fstat, read, close): the
// settings file of every instance is read at start-up. As much as the file held when opened; a
// folder fails at opening.
std::expected<QByteArray, ReadFailure> readWholeFile(const QString& path);

// Copies the file's data, permission bits and times. Without overwrite an existing destination is
// an error; with it the destination is replaced atomically (a link there is replaced, not followed).
std::error_code copyFile(const QString& source, const QString& destination, bool overwrite);

// True when both paths lie on one mounted file system; a path that does not exist yet is judged by
// its nearest existing ancestor. Cheaper than reading the volume tables for every file.
bool sameFileSystem(const QString& a, const QString& b);

// Largest range handed to the kernel in one clone request.
std::int64_t cloneChunkSize(std::int64_t blockSize);

// Makes a new file at the destination that shares the source's blocks (FICLONERANGE). File
// systems that cannot clone give std::errc::operation_not_supported (or the kernel's error).
std::error_code cloneFile(const QString& source, const QString& destination);

}  // namespace FS::Platform
