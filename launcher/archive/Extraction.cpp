#include "archive/Extraction.h"

#include "archive/ArchiveLogging.h"
#include "archive/ArchiveWriter.h"
#include "filesystem/FileOps.h"
#include "filesystem/Paths.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <archive.h>
#include <archive_entry.h>

#include <filesystem>
#include <optional>
#include <vector>

namespace TVSZip {

namespace {

// Empty zip archives are nothing but their end record.
constexpr qint64 EmptyZipSize = 22;

unsigned fileType(archive_entry* entry)
{
    return archive_entry_filetype(entry) & AE_IFMT;
}

// A hard link may be made to a symbolic link, so it counts as one here.
bool isLinkEntry(archive_entry* entry)
{
    return fileType(entry) == AE_IFLNK || archive_entry_hardlink(entry) || archive_entry_hardlink_utf8(entry);
}

// Devices, pipes and sockets have no place in a game folder (and a device node made by a launcher
// running as root would open a way around every check here).
bool isSpecialEntry(archive_entry* entry)
{
    const unsigned type = fileType(entry);
    return type != AE_IFREG && type != AE_IFDIR && type != AE_IFLNK && !isLinkEntry(entry);
}

// Repeated and trailing slashes and "." segments go before any check: a link named "l/" is the link l,
// and every check and the writer must see it so (on disk, "l/" follows the link it names).
QString normalizedName(const QString& name)
{
    QStringList segments = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    segments.removeAll(QStringLiteral("."));
    return segments.join(QLatin1Char('/'));
}

bool existsOnDisk(const QString& path)
{
    return FS::entryExists(path);
}

bool isLinkOnDisk(const QString& path)
{
    return QFileInfo(path).isSymLink();
}

// Where the path leads on disk: every link on the way is followed, the last one and dangling ones
// included; below the first missing folder the path is taken as written. Empty for a loop of links.
QString physicalPath(const QString& path)
{
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path current(QFile::encodeName(path).toStdString());
    // As many links as the system itself follows in one path.
    for (int hops = 0; hops < 40; ++hops) {
        current = fs::weakly_canonical(current, error);
        if (error)
            return {};
        if (!fs::is_symlink(fs::symlink_status(current, error)))
            return QFile::decodeName(current.c_str());
        const fs::path target = fs::read_symlink(current, error);
        if (error)
            return {};
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    return {};
}

// Writes entries below one folder and remembers the paths it wrote, so a failed run can take them back.
class RootedWriter {
public:
    // The folder is created when missing and used with every link of its path resolved: libarchive
    // refuses to write through a link, so a folder below a linked home or data folder must be given so.
    static std::expected<RootedWriter, QString> open(const QString& folder)
    {
        if (!QDir().mkpath(folder))
            return std::unexpected(QCoreApplication::translate("TVSZip", "Could not create the folder %1").arg(folder));
        DiskWriter disk = ArchiveWriter::createDiskWriter();
        if (!disk)
            return std::unexpected(QCoreApplication::translate("TVSZip", "Could not create a writer for the folder %1").arg(folder));
        return RootedWriter(QFileInfo(folder).canonicalFilePath(), std::move(disk));
    }

    const QString& root() const { return m_root; }
    bool isInside(const QString& path) const { return m_rootUrl.isParentOf(QUrl::fromLocalFile(path)); }
    QStringList written() const { return m_written; }

    // The entry at targetPath, a path below the root; a link entry may not lead out of the root.
    // current is the walk's handle when entry is its current entry, whose data follows; null for an
    // entry without data kept from earlier in the walk.
    std::expected<void, QString> write(archive_entry* entry, ArchiveReader::File* current, const QString& targetPath)
    {
        // A new path is registered before anything is written, so a write failing half-way leaves
        // nothing behind; one that was there is ours only once the writer has taken it over.
        const bool existed = existsOnDisk(targetPath);
        // Folders are listed with their slash.
        const QString listed = fileType(entry) == AE_IFDIR ? targetPath + QLatin1Char('/') : targetPath;
        if (!existed)
            m_written.append(listed);
        if (auto header = ArchiveReader::File::writeHeader(m_disk.get(), entry, targetPath, m_root); !header)
            return header;
        if (existed)
            m_written.append(listed);
        if (isLinkEntry(entry))
            m_links.append(targetPath);
        return current ? current->writeData(m_disk.get(), false) : ArchiveReader::File::finishEntry(m_disk.get());
    }

    // The first link written that leads out of the root, counting the links it leads through: each
    // was checked by its own text, but together with others it may still climb out. Empty if none.
    QString linkLeavingRoot() const
    {
        for (const QString& path : m_links) {
            if (!isLinkOnDisk(path))
                continue;
            const QString leadsTo = physicalPath(path);
            if (leadsTo.isEmpty() || !isInside(leadsTo))
                return path;
        }
        return {};
    }

    void discard() const { FS::removeFiles(m_written); }

private:
    RootedWriter(QString root, DiskWriter disk) : m_root(std::move(root)), m_rootUrl(QUrl::fromLocalFile(m_root)), m_disk(std::move(disk))
    {
    }

    QString m_root;
    QUrl m_rootUrl;
    DiskWriter m_disk;
    QStringList m_written;
    QStringList m_links;
};

// One run of extractEntries, in a single walk. Entries without data that come before the first
// regular file wait for it: an archive without regular files counts as empty and writes nothing.
class Extraction {
public:
    Extraction(const QString& subFolder, const QString& target, const ExtractionHooks& hooks)
        : m_subFolder(subFolder), m_target(target), m_hooks(hooks)
    {
    }

    std::expected<void, QString> entry(ArchiveReader::File* file);
    std::expected<void, QString> checkLinks() const
    {
        const QString leaving = m_writer->linkLeavingRoot();
        if (leaving.isEmpty())
            return {};
        return std::unexpected(outside(QDir(m_writer->root()).relativeFilePath(leaving)));
    }
    // Null while no regular file was met.
    const RootedWriter* writer() const { return m_writer ? &*m_writer : nullptr; }

private:
    QString outside(const QString& name) const
    {
        return QCoreApplication::translate("TVSZip",
                                           "Extracting %1 was cancelled, because it was effectively outside of the target path %2")
            .arg(name, m_target);
    }
    std::expected<void, QString> start();
    std::expected<void, QString> place(archive_entry* entry, ArchiveReader::File* current);

    const QString& m_subFolder;
    const QString& m_target;
    const ExtractionHooks& m_hooks;
    std::optional<RootedWriter> m_writer;
    std::vector<OwnedEntry> m_waiting;
};

std::expected<void, QString> Extraction::entry(ArchiveReader::File* file)
{
    if (m_hooks.nextEntry) {
        if (auto go = m_hooks.nextEntry(); !go)
            return go;
    }
    if (!m_writer) {
        if (!file->isFile()) {
            m_waiting.emplace_back(archive_entry_clone(file->entry()));
            return file->skip();
        }
        if (auto started = start(); !started)
            return started;
    }
    return place(file->entry(), file);
}

std::expected<void, QString> Extraction::start()
{
    auto writer = RootedWriter::open(m_target);
    if (!writer)
        return std::unexpected(writer.error());
    m_writer.emplace(std::move(*writer));
    if (m_hooks.started)
        m_hooks.started();
    for (const OwnedEntry& waiting : m_waiting) {
        if (auto placed = place(waiting.get(), nullptr); !placed)
            return placed;
    }
    m_waiting.clear();
    return {};
}

std::expected<void, QString> Extraction::place(archive_entry* entry, ArchiveReader::File* current)
{
    const auto skip = [current]() -> std::expected<void, QString> {
        if (current)
            return current->skip();
        return {};
    };
    QString name = decodeLibArchivePath(entry, archive_entry_pathname_utf8, archive_entry_pathname);
    // It would name the target folder itself.
    if (name.isEmpty())
        return std::unexpected(QCoreApplication::translate("TVSZip", "The archive holds an entry without a name"));
    if (m_hooks.replaceInvalidChars)
        name = FS::RemoveInvalidPathChars(name, QLatin1Char('-'));
    if (!name.startsWith(m_subFolder))
        return skip();
    if (isSpecialEntry(entry)) {
        qCWarning(archiveLogC) << "Skipping special file" << name;
        return skip();
    }

    const QString reported = QDir::fromNativeSeparators(name.mid(m_subFolder.size()));
    if (m_hooks.unpacking)
        m_hooks.unpacking(reported);
    QString relative = normalizedName(reported);

    QString folderPart;
    if (relative.contains(QLatin1Char('/'))) {
        folderPart = relative.section(QLatin1Char('/'), 0, -2) + QLatin1Char('/');
        relative = relative.section(QLatin1Char('/'), -1);
    }
    const QString targetPath = FS::PathCombine(m_writer->root(), folderPart, relative);

    // The folder's own entry (the sub-folder's, or "./") has nothing to add; its owner and mode
    // stay the caller's. Anything else there would replace the folder.
    if (QDir::cleanPath(targetPath) == m_writer->root()) {
        if (fileType(entry) == AE_IFDIR)
            return skip();
        return std::unexpected(outside(relative));
    }
    if (!m_writer->isInside(targetPath))
        return std::unexpected(outside(relative));

    if (auto written = m_writer->write(entry, current, targetPath); !written) {
        if (!m_hooks.wrapWriteErrors)
            return written;
        return std::unexpected(
            QCoreApplication::translate("TVSZip", "Failed to extract file %1 to %2: %3").arg(reported, targetPath, written.error()));
    }
    qCDebug(archiveLogC) << "Extracted file" << relative << "to" << targetPath;
    return {};
}

bool isEmptyZip(const QString& archivePath)
{
    return QFileInfo(archivePath).size() == EmptyZipSize;
}

}  // namespace

std::expected<QStringList, QString> extractEntries(ArchiveReader& reader,
                                                   const QString& subFolder,
                                                   const QString& target,
                                                   const ExtractionHooks& hooks)
{
    qCDebug(archiveLogC) << "Extracting subdir" << subFolder << "from" << reader.getZipName() << "to" << target;
    Extraction run(subFolder, target, hooks);
    auto result = reader.parse(ArchiveReader::WalkCallback([&run](ArchiveReader::File* file) { return run.entry(file); }));
    if (result && !run.writer()) {
        if (hooks.empty)
            hooks.empty();
        else
            qCDebug(archiveLogC) << "Extracting empty archives seems odd...";
        return QStringList();
    }
    if (result)
        result = run.checkLinks();
    if (!result) {
        if (run.writer())
            run.writer()->discard();
        return std::unexpected(result.error());
    }
    return run.writer()->written();
}

std::expected<QStringList, QString> extractSubDir(ArchiveReader* reader, const QString& subFolder, const QString& target)
{
    ExtractionHooks hooks;
    hooks.replaceInvalidChars = true;
    return extractEntries(*reader, subFolder, target, hooks);
}

std::expected<QStringList, QString> extractDir(const QString& archivePath, const QString& target)
{
    return extractDir(archivePath, QString(), target);
}

std::expected<QStringList, QString> extractDir(const QString& archivePath, const QString& subFolder, const QString& target)
{
    if (isEmptyZip(archivePath))
        return QStringList();
    ArchiveReader reader(archivePath);
    return extractSubDir(&reader, subFolder, target);
}

std::expected<void, QString> extractFile(const QString& archivePath, const QString& entryPath, const QString& targetPath)
{
    if (isEmptyZip(archivePath))
        return {};
    ArchiveReader reader(archivePath);
    auto file = reader.goToFile(entryPath);
    if (!file)
        return std::unexpected(file.error());
    // A link entry may point anywhere: the target's folder is the root it may not leave.
    const QFileInfo targetInfo(targetPath);
    auto writer = RootedWriter::open(targetInfo.absolutePath());
    if (!writer)
        return std::unexpected(writer.error());
    auto written = writer->write((*file)->entry(), file->get(), QDir(writer->root()).filePath(targetInfo.fileName()));
    if (written && !writer->linkLeavingRoot().isEmpty())
        written = std::unexpected(QStringLiteral("File is outside root"));
    if (!written)
        writer->discard();
    return written;
}

}  // namespace TVSZip
