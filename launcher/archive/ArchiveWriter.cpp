/*
 * Builds a zip archive through a single libarchive write handle, m_archive, which open creates and
 * close frees. In between, the addFile overloads append entries; an entry's header goes ahead of
 * its data, so type and size must be set first. Failures come back as text in std::expected, with
 * libarchive's message read from the handle while it still exists. createDiskWriter stands apart:
 * it makes a handle for writing to disk and shares no state with the archive.
 */
#include "archive/ArchiveWriter.h"

#include "filesystem/platform/FileStatus.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>

namespace TVSZip {

namespace {

constexpr qint64 CopyBufferSize = 8192;

QString errorText(archive* handle)
{
    return QString::fromUtf8(archive_error_string(handle));
}

std::expected<OwnedEntry, QString> newEntry(const QString& fileDest)
{
    OwnedEntry entry(archive_entry_new());
    if (!entry)
        return std::unexpected(QStringLiteral("Could not allocate entry object"));
    archive_entry_set_pathname_utf8(entry.get(), fileDest.toUtf8().constData());
    return entry;
}

// Qt's permission flags have other values than the POSIX bits, so each is translated on its own:
// ReadOwner, WriteOwner, ReadGroup and ReadOther give 0400 | 0200 | 0040 | 0004 = 0644. Flags
// missing from the table, such as ReadUser, are ignored.
mode_t posixPermissions(QFileDevice::Permissions permissions)
{
    static constexpr std::pair<QFileDevice::Permission, mode_t> bits[] = {
        {QFileDevice::ReadOwner, S_IRUSR}, {QFileDevice::WriteOwner, S_IWUSR}, {QFileDevice::ExeOwner, S_IXUSR},
        {QFileDevice::ReadGroup, S_IRGRP}, {QFileDevice::WriteGroup, S_IWGRP}, {QFileDevice::ExeGroup, S_IXGRP},
        {QFileDevice::ReadOther, S_IROTH}, {QFileDevice::WriteOther, S_IWOTH}, {QFileDevice::ExeOther, S_IXOTH},
    };
    mode_t mode = 0;
    for (const auto& [permission, bit] : bits) {
        if (permissions.testFlag(permission))
            mode |= bit;
    }
    return mode;
}

}  // namespace

// libarchive puts off some folder times and permissions until the close, so that files can still
// be written inside. Both results are dropped here; a caller has to learn of a failed entry from
// the write itself.
void DiskWriterRelease::operator()(archive* writer) const
{
    archive_write_close(writer);
    archive_write_free(writer);
}

ArchiveWriter::ArchiveWriter(QString filename) : m_filename(std::move(filename)) {}

ArchiveWriter::~ArchiveWriter()
{
    // A destructor can't return the failure, so it is logged; call close first to act on it. After
    // an explicit close this does nothing.
    if (auto closed = close(); !closed)
        qWarning() << "ArchiveWriter automatic close failed:" << closed.error();
}

std::expected<void, QString> ArchiveWriter::open()
{
    if (m_filename.isEmpty())
        return std::unexpected(QStringLiteral("'m_filename' not set."));
    archive* handle = archive_write_new();
    if (!handle)
        return std::unexpected(QStringLiteral("Failed to allocate writer object for archive %1").arg(m_filename));
    // Stored before it is configured: when a later step fails, close or the destructor still finds
    // the handle and frees it.
    m_archive = handle;
    if (archive_write_set_format_by_name(m_archive, m_format.toUtf8().constData()) != ARCHIVE_OK)
        return std::unexpected(QStringLiteral("Could not set format for archive %1: %2").arg(m_filename, errorText(m_archive)));
    if (archive_write_set_options(m_archive, "hdrcharset=UTF-8") != ARCHIVE_OK)
        return std::unexpected(QStringLiteral("Could not set charset for archive %1: %2").arg(m_filename, errorText(m_archive)));
    // Linux file names are bytes: the file system's encoding reaches every name, whatever the locale.
    if (archive_write_open_filename(m_archive, QFile::encodeName(m_filename).constData()) != ARCHIVE_OK)
        return std::unexpected(QStringLiteral("Could not open archive %1 for writing: %2").arg(m_filename, errorText(m_archive)));
    return {};
}

std::expected<void, QString> ArchiveWriter::writeHeader(archive_entry* entry)
{
    if (archive_write_header(m_archive, entry) != ARCHIVE_OK)
        return std::unexpected(QStringLiteral("Failed to write header: %1").arg(errorText(m_archive)));
    return {};
}

std::expected<void, QString> ArchiveWriter::addFile(const QString& fileName, const QString& fileDest)
{
    const QFileInfo info(fileName);
    // A link whose target is missing fails here as well, because QFileInfo::exists follows links.
    if (!info.exists())
        return std::unexpected(QStringLiteral("File does not exist: %1").arg(fileName));
    auto entry = newEntry(fileDest);
    if (!entry)
        return std::unexpected(entry.error());
    // The metadata of what the path leads to (times, size, permissions); the link itself is set below.
    const auto status = FS::Platform::fileStatus(info.absoluteFilePath());
    if (!status)
        return std::unexpected(QStringLiteral("Could not get file information: %1").arg(QString::fromStdString(status.error().message())));
    // This fills in type, size and permissions from what the path leads to, so it has to come
    // before the link branch, which replaces them.
    archive_entry_copy_stat(entry->get(), &*status);

    const bool isLink = info.isSymLink();
    if (isLink) {
        archive_entry_set_filetype(entry->get(), AE_IFLNK);
        archive_entry_set_symlink_utf8(entry->get(), FS::Platform::linkText(info.absoluteFilePath()).toUtf8().constData());
        // A link's text travels in the header and no data follows, while the copied size is that
        // of the file it leads to.
        archive_entry_set_size(entry->get(), 0);
        archive_entry_set_perm(entry->get(), posixPermissions(info.permissions()));
    } else if (info.isFile()) {
        archive_entry_set_filetype(entry->get(), AE_IFREG);
    } else {
        return std::unexpected(QStringLiteral("Unsupported file type: %1").arg(fileName));
    }
    if (auto header = writeHeader(entry->get()); !header)
        return header;
    if (isLink)
        return {};
    return copyFileData(info.absoluteFilePath());
}

// Copies until read returns 0: a file of 20000 bytes goes in pieces of 8192, 8192 and 3616. The
// entry's header is already written by then, so an error here can't take the entry back.
std::expected<void, QString> ArchiveWriter::copyFileData(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::unexpected(QStringLiteral("Failed to open file: %1").arg(file.errorString()));
    char buffer[CopyBufferSize];
    while (true) {
        const qint64 read = file.read(buffer, CopyBufferSize);
        if (read < 0)
            return std::unexpected(QStringLiteral("Error reading file: %1").arg(file.errorString()));
        if (read == 0)
            return {};
        if (archive_write_data(m_archive, buffer, static_cast<size_t>(read)) < 0)
            return std::unexpected(QStringLiteral("Error writing data to archive: %1").arg(errorText(m_archive)));
    }
}

std::expected<void, QString> ArchiveWriter::addFile(const QString& fileDest, const QByteArray& data)
{
    auto entry = newEntry(fileDest);
    if (!entry)
        return std::unexpected(entry.error());
    archive_entry_set_perm(entry->get(), 0644);
    archive_entry_set_filetype(entry->get(), AE_IFREG);
    archive_entry_set_size(entry->get(), data.size());
    if (auto header = writeHeader(entry->get()); !header)
        return header;
    if (archive_write_data(m_archive, data.constData(), static_cast<size_t>(data.size())) < 0)
        return std::unexpected(QStringLiteral("Error writing data to archive: %1").arg(errorText(m_archive)));
    return {};
}

std::expected<void, QString> ArchiveWriter::addFile(ArchiveReader::File* file)
{
    return file->writeFile(m_archive, QString(), std::nullopt, true);
}

std::expected<void, QString> ArchiveWriter::close()
{
    if (!m_archive)
        return {};
    QStringList problems;
    if (archive_write_close(m_archive) != ARCHIVE_OK)
        problems.append(QStringLiteral("close: %1").arg(errorText(m_archive)));
    // Read before the free, after which the handle and its message are gone.
    const QString lastError = errorText(m_archive);
    if (archive_write_free(m_archive) != ARCHIVE_OK)
        problems.append(QStringLiteral("free: %1").arg(lastError));
    // Cleared even after a failure, so a second close, such as the destructor's, returns at once
    // instead of freeing the handle again.
    m_archive = nullptr;
    if (!problems.isEmpty())
        return std::unexpected(
            QStringLiteral("Could not close writer for archive %1: %2").arg(m_filename, problems.join(QStringLiteral("; "))));
    return {};
}

DiskWriter ArchiveWriter::createDiskWriter()
{
    DiskWriter writer(archive_write_disk_new());
    if (!writer)
        return writer;
    // Ownership isn't among the options, so files belong to the user running the extraction.
    // Absolute paths aren't refused, because RootedWriter passes them when its thread hasn't
    // entered the target folder.
    archive_write_disk_set_options(writer.get(), ARCHIVE_EXTRACT_SECURE_NODOTDOT | ARCHIVE_EXTRACT_SECURE_SYMLINKS |
                                                     ARCHIVE_EXTRACT_FFLAGS | ARCHIVE_EXTRACT_ACL | ARCHIVE_EXTRACT_TIME |
                                                     ARCHIVE_EXTRACT_PERM);
    archive_write_disk_set_standard_lookup(writer.get());
    return writer;
}

}  // namespace TVSZip
