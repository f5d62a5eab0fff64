#include "archive/Extraction.h"

#include "archive/ArchiveLogging.h"
#include "archive/ArchiveWriter.h"
#include "filesystem/FileOps.h"
#include "filesystem/Paths.h"
#include "filesystem/platform/FolderThread.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QUrl>

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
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

// The path below the target that an entry's name leads to: leading slashes dropped, then cleaned,
// which takes off repeated and trailing slashes and "." segments before any check (a link named "l/"
// is the link l, and every check and the writer must see it so; on disk, "l/" follows the link it
// names) and resolves "..". Empty or "." names the target itself; beginning with ".." lies outside.
QString pathBelow(const QString& name)
{
    qsizetype start = 0;
    while (start < name.size() && name.at(start) == QLatin1Char('/'))
        ++start;
    return QDir::cleanPath(name.mid(start));
}

// The folder holding the path below the target; empty for the target itself.
QString folderOf(const QString& below)
{
    return below.left(std::max<qsizetype>(below.lastIndexOf(QLatin1Char('/')), 0));
}

bool leavesFolder(const QString& below)
{
    return below == QLatin1String("..") || below.startsWith(QLatin1String("../"));
}

// What messages call an entry: the last name in its path, "." segments left out.
QString lastName(const QString& name)
{
    QStringList segments = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    segments.removeAll(QStringLiteral("."));
    return segments.isEmpty() ? QString() : segments.last();
}

bool existsOnDisk(const QString& path)
{
    return FS::entryExists(path);
}

bool isLinkOnDisk(const QString& path)
{
    return QFileInfo(path).isSymLink();
}

bool isRealFolder(const QString& path)
{
    const QFileInfo info(path);
    return info.isDir() && !info.isSymLink();
}

bool isEmptyFolder(const QString& path)
{
    return QDir(path).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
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
// The folders that files and folder entries go into are made here and remembered, each checked once
// to be a real folder, so that most entries need no look at the disk beyond libarchive's own.
class RootedWriter {
public:
    // The folder is created when missing and used with every link of its path resolved: libarchive
    // refuses to write through a link, so a folder below a linked home or data folder must be given so.
    // A thread given enters it, and libarchive is handed paths relative to it: its check that no link
    // lies on the way then walks the path below the folder only.
    static std::expected<RootedWriter, QString> open(const QString& folder, FS::Platform::FolderThread* thread = nullptr)
    {
        if (!QDir().mkpath(folder))
            return std::unexpected(QCoreApplication::translate("TVSZip", "Could not create the folder %1").arg(folder));
        DiskWriter disk = ArchiveWriter::createDiskWriter();
        if (!disk)
            return std::unexpected(QCoreApplication::translate("TVSZip", "Could not create a writer for the folder %1").arg(folder));
        const QString root = QFileInfo(folder).canonicalFilePath();
        const bool relative = thread && thread->enter(root);
        return RootedWriter(root, relative ? QString() : root + QLatin1Char('/'), isEmptyFolder(root), std::move(disk));
    }

    const QString& root() const { return m_root; }
    QString pathOf(const QString& below) const { return m_root + QLatin1Char('/') + below; }
    bool isInside(const QString& path) const { return m_rootUrl.isParentOf(QUrl::fromLocalFile(path)); }
    QStringList written() const { return m_written; }

    // The entry at below, a path below the root; a link entry may not lead out of the root. current
    // is the walk's handle when entry is its current entry, whose data follows; null for an entry
    // without data kept from earlier in the walk.
    std::expected<void, QString> write(archive_entry* entry, ArchiveReader::File* current, const QString& below)
    {
        const bool isFolder = fileType(entry) == AE_IFDIR;
        const bool isLink = isLinkEntry(entry);
        const QString targetPath = pathOf(below);
        // A new path is registered before anything is written, so a write failing half-way leaves
        // nothing behind; one that was there is ours only once the writer has taken it over. Nothing
        // is made for a link before its checks.
        const bool existed = isLink ? existsOnDisk(targetPath) : existedBefore(below);
        // Anything but a folder takes the place of what was there.
        if (!isFolder)
            forgetFolder(below);
        // Folders are listed with their slash.
        const QString listed = isFolder ? targetPath + QLatin1Char('/') : targetPath;
        if (!existed)
            m_written.append(listed);
        // The entry is the walk's or one's own: renamed in place rather than copied.
        ArchiveReader::File::rename(entry, m_base + below, m_root);
        if (auto header = ArchiveReader::File::writeHeader(m_disk.get(), entry, QString(), m_root); !header)
            return header;
        if (existed)
            m_written.append(listed);
        m_writtenBelow.insert(below);
        if (isFolder && !existed)
            m_folders.insert(below, true);
        if (isLink)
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
    RootedWriter(QString root, QString base, bool emptyRoot, DiskWriter disk)
        : m_root(std::move(root)),
          m_base(std::move(base)),
          m_rootUrl(QUrl::fromLocalFile(m_root)),
          m_emptyRoot(emptyRoot),
          m_disk(std::move(disk))
    {
    }

    // Whether something was at the path below the root before its entry; its folder is made on the way.
    // In a folder that held nothing when the run began, only what the run wrote itself.
    bool existedBefore(const QString& below)
    {
        if (m_folders.contains(below))
            return true;
        const std::optional<bool> fresh = makeFolder(folderOf(below));
        if (fresh && *fresh)
            return m_writtenBelow.contains(below);
        return existsOnDisk(pathOf(below));
    }

    // Makes the folder below the root with its missing parents, each checked to be a real folder and
    // not a link. True when it held nothing before this run, false when it did, nothing when it is
    // not a real folder (libarchive refuses or reports what is in the way).
    std::optional<bool> makeFolder(const QString& folder)
    {
        if (folder.isEmpty())
            return m_emptyRoot;
        if (const auto known = m_folders.constFind(folder); known != m_folders.cend())
            return *known;
        if (!makeFolder(folderOf(folder)))
            return std::nullopt;
        const QString path = pathOf(folder);
        bool fresh = true;
        if (!QDir().mkdir(path)) {
            if (!isRealFolder(path))
                return std::nullopt;
            fresh = false;
        }
        m_folders.insert(folder, fresh);
        return fresh;
    }

    // What was known of the folder at below and the folders in it no longer holds once an entry takes its place.
    void forgetFolder(const QString& below)
    {
        if (!m_folders.remove(below))
            return;
        const QString inside = below + QLatin1Char('/');
        m_folders.removeIf([&inside](const auto& folder) { return folder.key().startsWith(inside); });
    }

    QString m_root;
    // What libarchive's paths begin with: empty when the thread works in the root.
    QString m_base;
    QUrl m_rootUrl;
    bool m_emptyRoot;
    DiskWriter m_disk;
    QStringList m_written;
    QSet<QString> m_writtenBelow;
    // The real folders below the root known to this run: true for those that held nothing before it.
    QHash<QString, bool> m_folders;
    QStringList m_links;
};

// One run of extractEntries, in a single walk. Entries without data that come before the first
// regular file wait for it: an archive without regular files counts as empty and writes nothing.
class Extraction {
public:
    Extraction(const QString& subFolder, const QString& target, const ExtractionHooks& hooks, FS::Platform::FolderThread& thread)
        // Names are compared with the sub-folder in the form they are given in.
        : m_subFolder(hooks.replaceInvalidChars ? FS::RemoveInvalidPathChars(subFolder, QLatin1Char('-')) : subFolder),
          m_target(target),
          m_hooks(hooks),
          m_thread(thread)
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
        if (!m_hooks.outsideMessage.isEmpty())
            return m_hooks.outsideMessage;
        return QCoreApplication::translate("TVSZip",
                                           "Extracting %1 was cancelled, because it was effectively outside of the target path %2")
            .arg(name, m_target);
    }
    std::expected<void, QString> start();
    std::expected<void, QString> place(archive_entry* entry, ArchiveReader::File* current);

    const QString m_subFolder;
    const QString& m_target;
    const ExtractionHooks& m_hooks;
    FS::Platform::FolderThread& m_thread;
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
    auto writer = RootedWriter::open(m_target, &m_thread);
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
    if (m_hooks.rename)
        name = m_hooks.rename(name);
    if (m_hooks.replaceInvalidChars)
        name = FS::RemoveInvalidPathChars(name, QLatin1Char('-'));
    if (!name.startsWith(m_subFolder))
        return skip();
    if (isSpecialEntry(entry)) {
        qCWarning(archiveLogC) << "Skipping special file" << name;
        return skip();
    }

    const QString reported = QDir::fromNativeSeparators(name.mid(m_subFolder.size()));
    const QString below = pathBelow(reported);

    // The folder's own entry (the sub-folder's, or "./") has nothing to add; its owner and mode
    // stay the caller's. Anything else there would replace the folder.
    if (below.isEmpty() || below == QLatin1String(".")) {
        if (fileType(entry) == AE_IFDIR)
            return skip();
        return std::unexpected(outside(lastName(reported)));
    }
    if (leavesFolder(below))
        return std::unexpected(outside(lastName(reported)));
    if (m_hooks.keep && !m_hooks.keep(below))
        return skip();
    if (m_hooks.unpacking)
        m_hooks.unpacking(reported);

    if (auto written = m_writer->write(entry, current, below); !written) {
        if (!m_hooks.wrapWriteErrors)
            return written;
        return std::unexpected(QCoreApplication::translate("TVSZip", "Failed to extract file %1 to %2: %3")
                                   .arg(reported, m_writer->pathOf(below), written.error()));
    }
    qCDebug(archiveLogC) << "Extracted file" << lastName(reported) << "to" << m_writer->pathOf(below);
    return {};
}

// extractEntries on the thread given.
std::expected<QStringList, QString> extractOn(FS::Platform::FolderThread& thread,
                                              ArchiveReader& reader,
                                              const QString& subFolder,
                                              const QString& target,
                                              const ExtractionHooks& hooks)
{
    Extraction run(subFolder, target, hooks, thread);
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
    // The walk runs on a thread that takes the target as its working folder: the archive's path must
    // not depend on the working folder.
    ArchiveReader walked(QFileInfo(reader.getZipName()).absoluteFilePath());
    std::expected<QStringList, QString> result;
    FS::Platform::FolderThread::run(
        [&](FS::Platform::FolderThread& thread) { result = extractOn(thread, walked, subFolder, target, hooks); }, hooks.meanwhile);
    return result;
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
    auto written = writer->write((*file)->entry(), file->get(), targetInfo.fileName());
    if (written && !writer->linkLeavingRoot().isEmpty())
        written = std::unexpected(QStringLiteral("File is outside root"));
    if (!written)
        writer->discard();
    return written;
}

}  // namespace TVSZip
