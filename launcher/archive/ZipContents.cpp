#include "archive/ZipContents.h"

#include "archive/ArchiveLogging.h"

#include <QDebug>
#include <QDir>
#include <QFile>

namespace TVSZip {

namespace {

// chain holds the canonical paths of the folders the walk is in, so a link back to one of them,
// which would repeat the walk without end, is passed over.
bool collectBelow(const QDir& root, const QString& folder, QList<QFileInfo>* files, const FileFilter& exclude, QStringList& chain)
{
    const QDir dir(folder);
    if (!dir.exists())
        return false;
    const QString canonical = dir.canonicalPath();
    if (chain.contains(canonical)) {
        qCDebug(archiveLogC) << "Skipping folder" << root.relativeFilePath(dir.absolutePath()) << "- it links back to a folder above it";
        return true;
    }
    chain.append(canonical);
    const auto popChain = qScopeGuard([&chain] { chain.removeLast(); });

    for (const QFileInfo& sub : dir.entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Unsorted)) {
        if (!collectBelow(root, sub.filePath(), files, exclude, chain))
            return false;
    }
    for (const QFileInfo& file : dir.entryInfoList(QDir::Files, QDir::Unsorted)) {
        if (exclude && exclude(file)) {
            qCDebug(archiveLogC) << "Skipping file" << root.relativeFilePath(file.absoluteFilePath());
            continue;
        }
        files->append(file);
    }
    return true;
}

}  // namespace

bool collectFileListRecursively(const QString& rootDir, const QString& subDir, QList<QFileInfo>* files, const FileFilter& excludeFilter)
{
    const QDir root(rootDir);
    if (!root.exists())
        return false;
    QStringList chain;
    return collectBelow(root, subDir.isEmpty() ? rootDir : subDir, files, excludeFilter, chain);
}

std::expected<void, QString> compressDirFiles(ArchiveWriter& archive, const QString& dir, const QList<QFileInfo>& files)
{
    const QDir folder(dir);
    if (!folder.exists())
        return std::unexpected(QStringLiteral("Directory does not exist"));
    for (const QFileInfo& file : files) {
        const QString path = file.absoluteFilePath();
        if (auto added = archive.addFile(path, folder.relativeFilePath(path)); !added)
            return added;
    }
    return {};
}

std::expected<void, QString> mergeZipFiles(ArchiveWriter& into,
                                           const QFileInfo& from,
                                           QSet<QString>& contained,
                                           const EntryNameFilter& filter)
{
    ArchiveReader reader(from.absoluteFilePath());
    return reader.parse(ArchiveReader::WalkCallback([&](ArchiveReader::File* file) -> std::expected<void, QString> {
        const QString name = file->filename();
        if (filter && !filter(name)) {
            qCDebug(archiveLogC) << "Skipping file" << name << "from" << from.fileName() << "- filtered";
            return file->skip();
        }
        if (contained.contains(name)) {
            qCDebug(archiveLogC) << "Skipping already contained file" << name << "from" << from.fileName();
            return file->skip();
        }
        contained.insert(name);
        return into.addFile(file);
    }));
}

void discardArchive(const QString& path)
{
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        return;
    QFile::remove(path);
}

}  // namespace TVSZip
