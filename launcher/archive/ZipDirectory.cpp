#include "archive/ZipDirectory.h"

#include "archive/ArchiveReader.h"

#include <QByteArrayView>
#include <QFile>
#include <QScopeGuard>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace TVSZip {

namespace {

constexpr quint32 EndSignature = 0x06054b50;
constexpr quint32 Zip64LocatorSignature = 0x07064b50;
constexpr quint32 CentralSignature = 0x02014b50;
constexpr quint32 LocalSignature = 0x04034b50;
constexpr qint64 EndRecordSize = 22;
constexpr qint64 Zip64LocatorSize = 20;
constexpr qint64 MaxCommentSize = 0xffff;
constexpr qsizetype CentralRecordSize = 46;
constexpr qsizetype LocalHeaderSize = 30;
// Past this, a directory is left to libarchive rather than held in memory at once.
constexpr qint64 MaxDirectorySize = 64 * 1024 * 1024;
constexpr qint64 InflateChunk = 64 * 1024;
// Deflate packs at most about 1032 to 1: an entry claiming more than that is not what it says.
constexpr qint64 MaxDeflateRatio = 1032;

constexpr quint16 Encrypted = 0x0001;
constexpr quint16 StrongEncryption = 0x0040;
constexpr quint16 Stored = 0;
constexpr quint16 Deflated = 8;
constexpr int DosHost = 0;
constexpr int UnixHost = 3;
constexpr quint32 DosFolderAttribute = 0x10;
constexpr quint32 TypeBits = 0170000;
constexpr quint32 FolderType = 0040000;
constexpr quint32 FileType = 0100000;
constexpr quint16 UnicodePathField = 0x7075;

quint16 u16(const char* at)
{
    return qFromLittleEndian<quint16>(at);
}

quint32 u32(const char* at)
{
    return qFromLittleEndian<quint32>(at);
}

std::optional<QByteArray> readAt(QFile& file, qint64 offset, qint64 size)
{
    if (!file.seek(offset))
        return std::nullopt;
    QByteArray bytes(size, Qt::Uninitialized);
    if (file.read(bytes.data(), size) != size)
        return std::nullopt;
    return bytes;
}

struct EndRecord {
    qint64 position = 0;
    quint16 entries = 0;
    qint64 directoryOffset = 0;
    qint64 directorySize = 0;
};

// The end record of a zip on one disk without zip64, its comment reaching exactly to the end of the file.
std::optional<EndRecord> findEndRecord(QFile& file, qint64 fileSize)
{
    // Most zips end with the record, so a short read finds it; a comment may follow it.
    for (const qint64 wanted : {EndRecordSize + Zip64LocatorSize, EndRecordSize + Zip64LocatorSize + MaxCommentSize}) {
        const qint64 size = std::min(wanted, fileSize);
        const auto tail = readAt(file, fileSize - size, size);
        if (!tail)
            return std::nullopt;
        for (qint64 at = size - EndRecordSize; at >= 0; --at) {
            const char* record = tail->constData() + at;
            if (u32(record) != EndSignature || at + EndRecordSize + u16(record + 20) != size)
                continue;
            if (at >= Zip64LocatorSize && u32(record - Zip64LocatorSize) == Zip64LocatorSignature)
                return std::nullopt;
            const quint16 disk = u16(record + 4);
            const quint16 directoryDisk = u16(record + 6);
            const quint16 entriesHere = u16(record + 8);
            EndRecord end{fileSize - size + at, u16(record + 10), u32(record + 16), u32(record + 12)};
            // 0xffff and 0xffffffff mark values that only a zip64 record holds.
            if (disk != 0 || directoryDisk != 0 || entriesHere != end.entries || end.entries == 0xffff ||
                end.directoryOffset == 0xffffffff || end.directorySize == 0xffffffff)
                return std::nullopt;
            return end;
        }
        if (size == fileSize)
            break;
    }
    return std::nullopt;
}

bool hasExtraField(QByteArrayView extra, quint16 id)
{
    for (qsizetype at = 0; at + 4 <= extra.size(); at += 4 + u16(extra.data() + at + 2)) {
        if (u16(extra.data() + at) == id)
            return true;
    }
    return false;
}

// The entry of a central directory record, as libarchive would name it and tell its kind.
std::optional<ZipDirectory::Entry> entryOf(const char* record, QByteArrayView name, QByteArrayView extra)
{
    ZipDirectory::Entry entry;
    entry.flags = u16(record + 8);
    entry.method = u16(record + 10);
    entry.crc = u32(record + 16);
    entry.compressedSize = u32(record + 20);
    entry.size = u32(record + 24);
    entry.localHeaderOffset = u32(record + 42);
    if (u16(record + 34) != 0 || entry.compressedSize == 0xffffffff || entry.size == 0xffffffff || entry.localHeaderOffset == 0xffffffff)
        return std::nullopt;
    // A name libarchive could decode otherwise (another encoding, a name of its own in an extra field,
    // one its C strings end early) stays libarchive's to read.
    if (name.isEmpty() || std::memchr(name.data(), 0, name.size()) || !name.isValidUtf8() || hasExtraField(extra, UnicodePathField))
        return std::nullopt;
    entry.name = QString::fromUtf8(name);
    const int host = u16(record + 4) >> 8;
    const quint32 attributes = u32(record + 38);
    const quint32 type = host == UnixHost ? (attributes >> 16) & TypeBits : 0;
    const bool folder =
        entry.name.endsWith(QLatin1Char('/')) || type == FolderType || (host == DosHost && (attributes & DosFolderAttribute));
    if (folder) {
        entry.kind = ZipDirectory::Entry::Folder;
        // As libarchive names every folder.
        if (!entry.name.endsWith(QLatin1Char('/')))
            entry.name += QLatin1Char('/');
    } else if (type != 0 && type != FileType) {
        entry.kind = ZipDirectory::Entry::Other;
    }
    return entry;
}

std::optional<std::vector<ZipDirectory::Entry>> parseDirectory(const QByteArray& directory, quint16 declared)
{
    std::vector<ZipDirectory::Entry> entries;
    entries.reserve(std::min<qsizetype>(declared, directory.size() / CentralRecordSize));
    const char* data = directory.constData();
    for (qsizetype at = 0; at < directory.size();) {
        if (directory.size() - at < CentralRecordSize || u32(data + at) != CentralSignature)
            return std::nullopt;
        const char* record = data + at;
        const qsizetype nameSize = u16(record + 28);
        const qsizetype extraSize = u16(record + 30);
        const qsizetype recordSize = CentralRecordSize + nameSize + extraSize + u16(record + 32);
        if (directory.size() - at < recordSize)
            return std::nullopt;
        auto entry = entryOf(record, {record + CentralRecordSize, nameSize}, {record + CentralRecordSize + nameSize, extraSize});
        if (!entry)
            return std::nullopt;
        entries.push_back(std::move(*entry));
        at += recordSize;
    }
    // Writers without zip64 count past 65,535 entries modulo 2^16.
    if (entries.size() % 0x10000 != declared)
        return std::nullopt;
    const auto byOffset = [](const ZipDirectory::Entry& a, const ZipDirectory::Entry& b) {
        return a.localHeaderOffset < b.localHeaderOffset;
    };
    if (!std::is_sorted(entries.begin(), entries.end(), byOffset))
        std::stable_sort(entries.begin(), entries.end(), byOffset);
    return entries;
}

}  // namespace

std::optional<ZipDirectory> ZipDirectory::open(const QString& path)
{
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return std::nullopt;
    const qint64 fileSize = file->size();
    if (fileSize < EndRecordSize)
        return std::nullopt;
    const auto end = findEndRecord(*file, fileSize);
    // The directory lies right before its end record: anything in between, or a prefix that shifts
    // every offset, is libarchive's to sort out.
    if (!end || end->directoryOffset + end->directorySize != end->position || end->directorySize > MaxDirectorySize)
        return std::nullopt;
    const auto directory = readAt(*file, end->directoryOffset, end->directorySize);
    if (!directory)
        return std::nullopt;
    auto entries = parseDirectory(*directory, end->entries);
    if (!entries)
        return std::nullopt;
    return ZipDirectory(std::move(file), std::move(*entries), end->directoryOffset);
}

ZipDirectory::ZipDirectory(std::unique_ptr<QFile> file, std::vector<Entry> entries, qint64 dataEnd)
    : m_file(std::move(file)), m_entries(std::move(entries)), m_dataEnd(dataEnd)
{
}

ZipDirectory::ZipDirectory(ZipDirectory&& other) noexcept = default;
ZipDirectory& ZipDirectory::operator=(ZipDirectory&& other) noexcept = default;
ZipDirectory::~ZipDirectory() = default;

const ZipDirectory::Entry* ZipDirectory::find(const QString& name) const
{
    const auto found = std::find_if(m_entries.cbegin(), m_entries.cend(), [&name](const Entry& entry) { return entry.name == name; });
    return found == m_entries.cend() ? nullptr : &*found;
}

std::expected<QByteArray, ZipDirectory::Failure> ZipDirectory::read(const Entry& entry, qsizetype maxSize)
{
    if (qint64(entry.size) > maxSize)
        return std::unexpected(Failure::TooLarge);
    // libarchive reads a folder as empty, whatever data it may carry.
    if (entry.kind == Entry::Folder)
        return QByteArray();
    if (entry.kind != Entry::File || (entry.flags & (Encrypted | StrongEncryption)) || (entry.method != Stored && entry.method != Deflated))
        return std::unexpected(Failure::Unsupported);
    const auto start = dataStart(entry);
    if (!start || *start + entry.compressedSize > m_dataEnd)
        return std::unexpected(Failure::Unsupported);
    std::expected<QByteArray, Failure> data = std::unexpected(Failure::Unsupported);
    if (entry.method == Deflated) {
        data = inflated(entry, *start);
    } else if (entry.compressedSize == entry.size) {
        if (auto stored = readAt(*m_file, *start, entry.size))
            data = std::move(*stored);
    }
    if (!data)
        return data;
    const uLong crc = crc32_z(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(data->constData()), size_t(data->size()));
    if (crc != entry.crc)
        return std::unexpected(Failure::Unsupported);
    return data;
}

// Where the entry's data begins, after its local header, which must name it as the directory does.
std::optional<qint64> ZipDirectory::dataStart(const Entry& entry)
{
    const QByteArray name = entry.name.toUtf8();
    const qint64 headerSize = LocalHeaderSize + name.size();
    if (qint64(entry.localHeaderOffset) + headerSize > m_dataEnd)
        return std::nullopt;
    const auto header = readAt(*m_file, entry.localHeaderOffset, headerSize);
    if (!header || header->size() != headerSize || u32(header->constData()) != LocalSignature ||
        u16(header->constData() + 26) != name.size() ||
        std::memcmp(header->constData() + LocalHeaderSize, name.constData(), size_t(name.size())) != 0)
        return std::nullopt;
    return qint64(entry.localHeaderOffset) + headerSize + u16(header->constData() + 28);
}

std::expected<QByteArray, ZipDirectory::Failure> ZipDirectory::inflated(const Entry& entry, qint64 start)
{
    const auto unsupported = std::unexpected(Failure::Unsupported);
    if (qint64(entry.size) > qint64(entry.compressedSize) * MaxDeflateRatio + 64 || !m_file->seek(start))
        return unsupported;
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return unsupported;
    const auto end = qScopeGuard([&stream] { inflateEnd(&stream); });
    // One byte more than declared shows data that does not end where it says.
    QByteArray data(qsizetype(entry.size) + 1, Qt::Uninitialized);
    stream.next_out = reinterpret_cast<Bytef*>(data.data());
    stream.avail_out = uInt(data.size());
    QByteArray chunk(std::min<qint64>(entry.compressedSize, InflateChunk), Qt::Uninitialized);
    qint64 unread = entry.compressedSize;
    int result = Z_OK;
    while (result == Z_OK) {
        if (stream.avail_in == 0 && unread > 0) {
            const qint64 size = std::min<qint64>(unread, chunk.size());
            if (m_file->read(chunk.data(), size) != size)
                return unsupported;
            unread -= size;
            stream.next_in = reinterpret_cast<Bytef*>(chunk.data());
            stream.avail_in = uInt(size);
        }
        result = inflate(&stream, Z_NO_FLUSH);
    }
    // The stream must end exactly with the entry's compressed bytes and its declared size.
    if (result != Z_STREAM_END || stream.avail_in != 0 || unread != 0 || stream.total_out != entry.size)
        return unsupported;
    data.truncate(entry.size);
    return data;
}

std::expected<QByteArray, QString> readZipEntry(const QString& path, const QString& name, qsizetype maxSize)
{
    if (auto directory = ZipDirectory::open(path)) {
        const ZipDirectory::Entry* entry = directory->find(name);
        if (!entry)
            return std::unexpected(QStringLiteral("File not found"));
        if (auto data = directory->read(*entry, maxSize))
            return std::move(*data);
    }
    return ArchiveReader(path, ArchiveReader::Format::Zip).readFile(name, maxSize);
}

}  // namespace TVSZip
