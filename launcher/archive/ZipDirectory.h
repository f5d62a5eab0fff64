#pragma once

#include <QByteArray>
#include <QString>

#include <expected>
#include <memory>
#include <optional>
#include <vector>

class QFile;

namespace TVSZip {

// A zip file's entries as its central directory lists them, and single entries' data read where they
// lie: a look at a few entries of a jar costs a handful of reads however many entries it holds, where a
// walk through ArchiveReader reads every entry's header. It takes only what it reads as ArchiveReader
// does: stored and deflated files of a zip on one disk, named in UTF-8. Anything else (zip64, encryption,
// other methods, links, a directory or an entry that does not add up, a cut or damaged file) it leaves to
// ArchiveReader: open gives nothing, read gives Unsupported.
class ZipDirectory {
public:
    struct Entry {
        // Links, devices and the like are Other.
        enum Kind { File, Folder, Other };
        // As ArchiveReader names it: a folder's name ends with "/".
        QString name;
        Kind kind = File;
        quint16 flags = 0;
        quint16 method = 0;
        quint32 crc = 0;
        quint32 compressedSize = 0;
        quint32 size = 0;
        quint32 localHeaderOffset = 0;
    };

    enum class Failure {
        // Not for this reader: ArchiveReader says what the entry holds or what is wrong with it.
        Unsupported,
        // The entry holds more than the bytes asked for at most.
        TooLarge,
    };

    // The directory of the zip at path; nothing when the file cannot be read or is no zip this reader takes.
    static std::optional<ZipDirectory> open(const QString& path);

    ZipDirectory(ZipDirectory&& other) noexcept;
    ZipDirectory& operator=(ZipDirectory&& other) noexcept;
    ~ZipDirectory();

    // In the order their data lies in the file, the order in which ArchiveReader walks them.
    const std::vector<Entry>& entries() const { return m_entries; }
    // The first entry named exactly name; null when there is none.
    const Entry* find(const QString& name) const;
    // The entry's data, checked against its checksum; TooLarge, before anything is read, when it holds
    // more than maxSize bytes.
    std::expected<QByteArray, Failure> read(const Entry& entry, qsizetype maxSize);

private:
    ZipDirectory(std::unique_ptr<QFile> file, std::vector<Entry> entries, qint64 dataEnd);

    std::optional<qint64> dataStart(const Entry& entry);
    std::expected<QByteArray, Failure> inflated(const Entry& entry, qint64 dataStart);

    std::unique_ptr<QFile> m_file;
    std::vector<Entry> m_entries;
    // Where the central directory begins: no entry's data lies past it.
    qint64 m_dataEnd = 0;
};

// The data of the entry named exactly name in the zip at path, at most maxSize bytes: read through
// ZipDirectory where it takes the file and the entry, else through ArchiveReader, whose messages it gives.
std::expected<QByteArray, QString> readZipEntry(const QString& path, const QString& name, qsizetype maxSize);

}  // namespace TVSZip
