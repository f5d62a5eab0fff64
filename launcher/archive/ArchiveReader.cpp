/*
 * Reads archives through libarchive, one forward pass per freshly opened handle. A walk moves from
 * header to header and hands the handle to a callback, which may read, skip or copy the current
 * entry before the walk goes on. Copying sends a header, optionally renamed and checked against a
 * root folder, and then the data to a libarchive writer. Looking up or reading one entry walks
 * from the start until its name matches. Only the list of collected names outlives a walk, and the
 * existence test relies on it.
 */
#include "archive/ArchiveReader.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QUrl>

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <limits>

namespace TVSZip {

namespace {

// A null error text becomes an empty string, so callers can test for it with isEmpty.
QString errorText(archive* handle)
{
    return QString::fromUtf8(archive_error_string(handle));
}

// Strictly below root, after resolving "." and "..": a link onto the root itself is refused too.
bool isInsideRoot(const QString& root, const QString& candidate)
{
    // Cleaning comes first because the comparison is textual: with root "/r", "/r/../etc" becomes
    // "/etc" and is refused. Whole path segments are compared, so "/rx" does not count as below
    // "/r".
    return QUrl::fromLocalFile(root).isParentOf(QUrl::fromLocalFile(QDir::cleanPath(candidate)));
}

// True when the next entry is there, false at the end. A warning still yields the entry; a damaged
// or truncated archive fails, so a partial walk never passes for a complete one.
std::expected<bool, QString> nextEntry(ArchiveReader::File* file)
{
    const int result = file->readNextHeader();
    if (result == ARCHIVE_OK)
        return true;
    if (result == ARCHIVE_EOF)
        return false;
    if (result == ARCHIVE_WARN) {
        qWarning() << "Reading archive entry header:" << errorText(file->handle());
        return true;
    }
    // libarchive may stop at a cut-off archive without saying why.
    QString reason = errorText(file->handle());
    if (reason.isEmpty())
        reason = QStringLiteral("the archive is truncated or damaged");
    return std::unexpected(QStringLiteral("Could not read archive entry header: %1").arg(reason));
}

std::expected<void, QString> checkLinkInsideRoot(archive_entry* entry, const QString& root)
{
    const QString symlink = decodeLibArchivePath(entry, archive_entry_symlink_utf8, archive_entry_symlink);
    const QString hardlink = decodeLibArchivePath(entry, archive_entry_hardlink_utf8, archive_entry_hardlink);
    if (symlink.isEmpty() && hardlink.isEmpty())
        return {};
    const QString path = decodeLibArchivePath(entry, archive_entry_pathname_utf8, archive_entry_pathname);
    if (path.isEmpty())
        return {};
    const QString rootPath = QDir(root).absolutePath();
    const QDir rootDir(rootPath);
    // Cleaned first: the folder of "l/" is the one holding l, not l itself.
    const QString ownPath = QDir::cleanPath(rootDir.filePath(path));
    if (!isInsideRoot(rootPath, ownPath))
        return std::unexpected(QStringLiteral("File is outside root"));
    const bool isSymlink = !symlink.isEmpty();
    const QString target = isSymlink ? symlink : hardlink;
    // A symbolic link is resolved from the folder holding it, a hard link from the archive's root.
    // With root "/r" and entry "a/l", a symbolic target "../b" means "/r/b" and passes, while
    // "../../b" means "/b" and is refused. An absolute target replaces the base altogether and
    // must itself lie below the root.
    const QDir base = isSymlink ? QFileInfo(ownPath).dir() : rootDir;
    if (!isInsideRoot(rootPath, base.filePath(target)))
        return std::unexpected(QStringLiteral("File is outside root"));
    return {};
}

}  // namespace

void EntryFree::operator()(archive_entry* entry) const
{
    archive_entry_free(entry);
}

QString decodeLibArchivePath(archive_entry* entry, EntryTextGetter utf8Getter, EntryTextGetter rawGetter)
{
    // A null from either getter turns into an empty string, so an entry lacking the field yields
    // empty text.
    QString text = QString::fromUtf8(utf8Getter(entry));
    if (text.isEmpty())
        text = QString::fromLocal8Bit(rawGetter(entry));
    return text;
}

ArchiveReader::File::File() : m_archive(archive_read_new()) {}

ArchiveReader::File::~File()
{
    if (m_archive)
        archive_read_free(m_archive);
}

int ArchiveReader::File::readNextHeader()
{
    // The entry belongs to the handle and is reused by the next header: clone it to keep it beyond
    // this step of the walk.
    return archive_read_next_header(m_archive, &m_entry);
}

std::expected<void, QString> ArchiveReader::File::skip()
{
    // Warnings are negative too, so they also count as failure here.
    if (archive_read_data_skip(m_archive) < 0)
        return std::unexpected(QStringLiteral("Could not skip entry: %1").arg(errorText(m_archive)));
    return {};
}

const char* ArchiveReader::File::error()
{
    return archive_error_string(m_archive);
}

bool ArchiveReader::File::isFile()
{
    return (archive_entry_filetype(m_entry) & AE_IFMT) == AE_IFREG;
}

std::expected<QByteArray, QString> ArchiveReader::File::readAll(qsizetype maxSize)
{
    const auto tooLarge = [this, maxSize] {
        return std::unexpected(
            QStringLiteral("Entry %1 is larger than the %2 bytes that can be read into memory").arg(filename()).arg(maxSize));
    };
    // Refuse a declared size up front; the count below catches entries whose header lies.
    if (archive_entry_size_is_set(m_entry) && archive_entry_size(m_entry) > maxSize)
        return tooLarge();
    QByteArray data;
    // Reserving spares copies of large entries; a declared size is not trusted with more than a modest reservation.
    constexpr qint64 MaxReservation = 256 * 1024 * 1024;
    // The smallest of the three wins: a declared 1 GiB with the default limit reserves only 64
    // MiB.
    if (archive_entry_size_is_set(m_entry))
        data.reserve(std::min<qint64>({archive_entry_size(m_entry), maxSize, MaxReservation}));
    const void* block = nullptr;
    size_t size = 0;
    la_int64_t offset = 0;
    int result;
    while ((result = archive_read_data_block(m_archive, &block, &size, &offset)) == ARCHIVE_OK) {
        // Comparing with the room left avoids a sum that could overflow. With a limit of 100 and
        // 80 bytes held, a block of 30 exceeds the remaining 20 and is refused before it is
        // appended.
        if (static_cast<size_t>(maxSize - data.size()) < size)
            return tooLarge();
        data.append(static_cast<const char*>(block), static_cast<qsizetype>(size));
    }
    // The loop also ends on a warning, so data that did not reach a proper end is never returned
    // as complete.
    if (result != ARCHIVE_EOF)
        return std::unexpected(QStringLiteral("Could not read data block: %1").arg(errorText(m_archive)));
    return data;
}

QDateTime ArchiveReader::File::dateTime()
{
    // An archive may claim any time; past what milliseconds since the epoch hold, it stops at the edge.
    constexpr qint64 edge = std::numeric_limits<qint64>::max() / 1000 - 1;
    // The edge is one second short of the maximum, leaving room for the multiplication by 1000 and
    // up to 999 ms added below.
    const qint64 seconds = std::clamp<qint64>(archive_entry_mtime(m_entry), -edge, edge);
    const qint64 milliseconds = archive_entry_mtime_nsec(m_entry) / 1000000;
    return QDateTime::fromMSecsSinceEpoch(seconds * 1000 + milliseconds);
}

QString ArchiveReader::File::filename()
{
    return decodeLibArchivePath(m_entry, archive_entry_pathname_utf8, archive_entry_pathname);
}

std::expected<void, QString> ArchiveReader::File::writeFile(archive* out, const QString& targetName, bool notBlock)
{
    // Without a root, neither the link check nor the hard link rewriting takes place.
    return writeFile(out, targetName, std::nullopt, notBlock);
}

std::expected<void, QString> ArchiveReader::File::writeFile(archive* out,
                                                            const QString& targetName,
                                                            const std::optional<QString>& root,
                                                            bool notBlock)
{
    // The header must go first, since the writer attaches the data to the last header it received.
    // A failed header leaves the entry's data unread.
    if (auto header = writeHeader(out, m_entry, targetName, root); !header)
        return header;
    return writeData(out, notBlock);
}

void ArchiveReader::File::rename(archive_entry* entry, const QString& targetName, const std::optional<QString>& root)
{
    archive_entry_set_pathname_utf8(entry, targetName.toUtf8().constData());
    const QString hardlink = decodeLibArchivePath(entry, archive_entry_hardlink_utf8, archive_entry_hardlink);
    // A hard link names another entry, so its target must follow the files to their new place:
    // "lib/a" with root "/r" becomes "/r/lib/a". Symbolic link targets stay as they are, being
    // relative to the link's own folder.
    if (root && !hardlink.isEmpty() && QDir::isRelativePath(hardlink)) {
        const QString joined = QDir::cleanPath(QDir(*root).filePath(hardlink));
        archive_entry_set_hardlink_utf8(entry, joined.toUtf8().constData());
    }
}

std::expected<void, QString> ArchiveReader::File::writeHeader(archive* out,
                                                              archive_entry* entry,
                                                              const QString& targetName,
                                                              const std::optional<QString>& root)
{
    // Writers take their own copy of the header, so a renamed copy lives only for this call.
    OwnedEntry renamed;
    if (!targetName.isEmpty()) {
        // Renaming a clone keeps the walk's current entry intact, so filename() still gives the
        // archive's name afterwards.
        renamed.reset(archive_entry_clone(entry));
        entry = renamed.get();
        rename(entry, targetName, root);
    }
    if (root) {
        // Runs after renaming, so the path judged is the one that will be written, and before the
        // header goes out, so a refusal leaves the writer untouched.
        if (auto inside = checkLinkInsideRoot(entry, *root); !inside)
            return inside;
    }
    if (archive_write_header(out, entry) < ARCHIVE_OK)
        return std::unexpected(QStringLiteral("Failed to write header: %1").arg(errorText(out)));
    return {};
}

std::expected<void, QString> ArchiveReader::File::writeData(archive* out, bool notBlock)
{
    // An entry of unknown size (a streamed zip) may still carry data: only a known 0 means none.
    if (!archive_entry_size_is_set(m_entry) || archive_entry_size(m_entry) > 0) {
        const void* block = nullptr;
        size_t size = 0;
        la_int64_t offset = 0;
        while (true) {
            // Any warning counts as failure here: a bad checksum or a short write must not pass as a whole entry.
            const int read = archive_read_data_block(m_archive, &block, &size, &offset);
            if (read == ARCHIVE_EOF)
                break;
            if (read < ARCHIVE_OK) {
                qCritical() << "Failed reading data block:" << errorText(m_archive);
                return std::unexpected(QStringLiteral("Failed reading data block: %1").arg(errorText(m_archive)));
            }
            // The stream call returns a byte count, which must equal the block's size: 4096
            // written of 8192 is a failure. The block call returns a status and takes the offset,
            // so gaps in a sparse file are kept.
            const la_ssize_t written = notBlock ? archive_write_data(out, block, size) : archive_write_data_block(out, block, size, offset);
            if (written < ARCHIVE_OK || (notBlock && static_cast<size_t>(written) != size)) {
                qCritical() << "Failed writing data block:" << errorText(out);
                return std::unexpected(QStringLiteral("Failed reading data block: %1").arg(errorText(out)));
            }
        }
    }
    return finishEntry(out);
}

std::expected<void, QString> ArchiveReader::File::finishEntry(archive* out)
{
    const int finished = archive_write_finish_entry(out);
    // libarchive's codes grow more negative with severity. A plain warning is logged but accepted,
    // because the data is already written; anything below it fails the entry.
    if (finished < ARCHIVE_OK)
        qCritical() << "Failed to finish writing entry:" << errorText(out);
    if (finished < ARCHIVE_WARN)
        return std::unexpected(QStringLiteral("Failed to finish writing entry: %1").arg(errorText(out)));
    return {};
}

ArchiveReader::ArchiveReader(QString archivePath, Format format) : m_archivePath(std::move(archivePath)), m_format(format) {}

ArchiveReader::~ArchiveReader() = default;

std::expected<std::unique_ptr<ArchiveReader::File>, QString> ArchiveReader::openArchive() const
{
    auto file = std::make_unique<File>();
    if (m_format == Format::Zip) {
        // Formats and filters must be registered before opening, as libarchive picks among the
        // registered ones when it looks at the file.
        archive_read_support_format_zip(file->m_archive);
    } else {
        archive_read_support_format_all(file->m_archive);
        archive_read_support_filter_all(file->m_archive);
    }
    // Linux file names are bytes: the file system's encoding reaches every name, whatever the locale.
    if (archive_read_open_filename(file->m_archive, QFile::encodeName(m_archivePath).constData(), m_blockSize) != ARCHIVE_OK)
        return std::unexpected(QStringLiteral("Failed to open archive file %1: %2").arg(m_archivePath, errorText(file->m_archive)));
    return file;
}

std::expected<void, QString> ArchiveReader::parse(const StopCallback& callback)
{
    auto file = openArchive();
    if (!file)
        return std::unexpected(file.error());
    while (true) {
        auto more = nextEntry(file->get());
        if (!more)
            return std::unexpected(more.error());
        if (!*more)
            break;
        // The callback need not consume the data: reading the next header passes over whatever is
        // left. The pointer it gets is valid only during the walk, because the handle is freed
        // when parse returns.
        auto stop = callback(file->get());
        if (!stop)
            return std::unexpected(stop.error());
        if (*stop)
            break;
    }
    archive_read_close((*file)->m_archive);
    return {};
}

std::expected<void, QString> ArchiveReader::parse(const WalkCallback& callback)
{
    // Adapts the simpler callback by answering false, "go on", after each success. Capturing it by
    // reference is enough, as the walk finishes before this function returns.
    return parse(StopCallback([&callback](File* file) -> std::expected<bool, QString> {
        if (auto result = callback(file); !result)
            return std::unexpected(result.error());
        return false;
    }));
}

std::expected<void, QString> ArchiveReader::collectFiles(bool onlyFiles)
{
    return parse(WalkCallback([this, onlyFiles](File* file) {
        // Names are appended, so a second call on the same reader lists them twice. If the walk
        // fails midway, the names gathered so far remain.
        if (!onlyFiles || file->isFile())
            m_fileNames.append(file->filename());
        return file->skip();
    }));
}

bool ArchiveReader::exists(const QString& path) const
{
    // The root counts as present even when no names have been collected; other paths are found
    // only after collectFiles.
    if (path.isEmpty() || path == QLatin1String("/"))
        return true;
    // Brings the query to the form of archive names: "/mods/../config/" becomes "/config" and then
    // "config".
    QString cleaned = QDir::cleanPath(path);
    if (cleaned.startsWith(QLatin1Char('/')))
        cleaned.remove(0, 1);
    if (cleaned == QLatin1String("."))
        return true;
    if (cleaned == QLatin1String(".."))
        return false;
    // The added slash keeps "config" from matching "configs/a.txt", while "Config/a.txt" still
    // proves the folder exists without an entry of its own.
    const QString folder = cleaned + QLatin1Char('/');
    for (const QString& name : m_fileNames) {
        if (name.compare(cleaned, Qt::CaseInsensitive) == 0 || name.startsWith(folder, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

std::expected<std::unique_ptr<ArchiveReader::File>, QString> ArchiveReader::goToFile(const QString& path)
{
    auto file = openArchive();
    if (!file)
        return file;
    while (true) {
        auto more = nextEntry(file->get());
        if (!more)
            return std::unexpected(more.error());
        if (!*more) {
            archive_read_close((*file)->m_archive);
            return std::unexpected(QStringLiteral("File not found"));
        }
        // Compared as stored, with letter case and without cleaning, so "./a" is not found as "a".
        // The first of several equal names wins, and returning before any skip leaves its data
        // ready to read.
        if ((*file)->filename() == path)
            return file;
        if (auto skipped = (*file)->skip(); !skipped)
            return std::unexpected(skipped.error());
    }
}

std::expected<QByteArray, QString> ArchiveReader::readFile(const QString& path, qsizetype maxSize)
{
    auto file = goToFile(path);
    if (!file)
        return std::unexpected(file.error());
    // The handle lives until this returns, so the bytes are fully read before the archive closes.
    return (*file)->readAll(maxSize);
}

}  // namespace TVSZip
