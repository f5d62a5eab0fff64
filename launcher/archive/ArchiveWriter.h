#pragma once

#include "archive/ArchiveReader.h"

#include <QByteArray>
#include <QString>

#include <expected>
#include <memory>

struct archive;

namespace TVSZip {

// Closes, then frees, a libarchive disk writer.
struct DiskWriterRelease {
    void operator()(archive* writer) const;
};
using DiskWriter = std::unique_ptr<archive, DiskWriterRelease>;

// Writes one zip archive, entry by entry in call order: construct, open, addFile..., close.
class ArchiveWriter {
public:
    explicit ArchiveWriter(QString filename);
    virtual ~ArchiveWriter();
    ArchiveWriter(const ArchiveWriter&) = delete;
    ArchiveWriter& operator=(const ArchiveWriter&) = delete;

    std::expected<void, QString> open();
    // The file or symbolic link at fileName on disk, as the entry fileDest.
    std::expected<void, QString> addFile(const QString& fileName, const QString& fileDest);
    // A regular file entry fileDest holding data.
    std::expected<void, QString> addFile(const QString& fileDest, const QByteArray& data);
    // A copy of the reader's current entry, header and data.
    std::expected<void, QString> addFile(ArchiveReader::File* file);
    std::expected<void, QString> close();

    // The disk writer every extraction writes through: refuses ".." in paths and writing through
    // symbolic links, restores times, permissions, flags and ACLs. Empty when none can be made.
    static DiskWriter createDiskWriter();

private:
    std::expected<void, QString> writeHeader(archive_entry* entry);
    std::expected<void, QString> copyFileData(const QString& path);

    archive* m_archive = nullptr;
    QString m_filename;
    QString m_format = QStringLiteral("zip");
};

}  // namespace TVSZip
