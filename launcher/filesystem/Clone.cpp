/*
 * Clones a tree by walking the source and passing each listed file to cloneOne, which clones
 * regular files at once through clone_file but only queues symbolic links. The queue goes to
 * remakeLinks after the walk. Failures from both steps collect in m_failedClones, which decides
 * the result. The counters, the queue and the last folder are members reset at the start of a run,
 * so one object handles one run at a time.
 */
#include "filesystem/Clone.h"

#include "filesystem/FilesystemInfo.h"
#include "filesystem/Links.h"
#include "filesystem/Paths.h"
#include "filesystem/StdPath.h"
#include "filesystem/platform/FileData.h"

#include <QDirIterator>

namespace FS {

clone::clone(const QString& src, const QString& dst, QObject* parent) : QObject(parent), m_src(src), m_dst(dst) {}

bool clone::operator()(const QString& offset, bool dryRun)
{
    const auto sourceRoot = m_src.absolutePath();
    const auto destinationRoot = m_dst.absolutePath();
    // Tested once on the two roots before any entry is touched, and for a dry run as well, so a
    // dry run also tells whether cloning is possible here.
    if (!canClone(sourceRoot, destinationRoot)) {
        qWarning() << "Can not clone: not same device or not clone/reflink filesystem";
        qDebug() << "Source path:" << sourceRoot;
        qDebug() << "Destination path:" << destinationRoot;
        emit cloneFailed(sourceRoot, destinationRoot);
        return false;
    }

    m_clonedCount = 0;
    m_failedClones.clear();
    m_linksToMake.clear();
    m_lastFolder.clear();
    const auto source = PathCombine(sourceRoot, offset);
    const auto destination = PathCombine(destinationRoot, offset);
    const QDir sourceDir(source);

    // QDir::Files leaves folders out of the listing: a folder appears at the destination only when
    // something listed below it is cloned, and an empty one is not re-created.
    QDirIterator it(source, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const auto path = it.next();
        cloneOne(it.fileInfo(), sourceDir.relativeFilePath(path), destination, dryRun);
    }
    // The walk finds nothing when the source is a single file, so it is handled here. Its relative
    // path is empty, and that is what the filter is asked about.
    if (const QFileInfo sourceInfo(source); !sourceInfo.isDir())
        cloneOne(sourceInfo, QString(), destination, dryRun);
    qsizetype linked = 0;
    if (!m_linksToMake.isEmpty() && !remakeLinks(m_linksToMake, linked)) {
        // linked holds how many links were made before the failure. With five queued and linked at
        // 2, the entries at 2, 3 and 4 are reported as failed. The src reported for them is the
        // target text stored in the link, not the link's own path.
        for (const auto& link : m_linksToMake.mid(linked)) {
            m_failedClones.append({link.src, link.dst});
            emit cloneFailed(link.src, link.dst);
        }
    }
    return m_failedClones.isEmpty();
}

void clone::cloneOne(const QFileInfo& info, const QString& relative, const QString& destination, bool dryRun)
{
    const auto source = info.filePath();
    // With the flag at its default false, a filter that answers true skips the file; with the flag
    // true, an answer of false skips it. Skipped files are neither counted nor announced.
    if (m_pathFilter && m_pathFilter(relative) != m_keepOnlyMatches)
        return;
    const auto target = PathCombine(destination, relative);
    std::error_code error;
    // The link itself, not what it points to, which may lie outside the tree or on another volume.
    if (!dryRun && info.isSymLink()) {
        // read_symlink gives the text stored in the link without resolving it, so a relative
        // target stays relative.
        const auto stored = std::filesystem::read_symlink(toStdPath(source), error);
        if (!error)
            m_linksToMake.append({fromStdPath(stored), target});
    } else if (!dryRun) {
        // Files come folder by folder: make each folder once.
        const auto folder = QFileInfo(target).path();
        // The folder is remembered only on success, so after a failure the next file in it tries
        // again. The failure itself surfaces through clone_file.
        if (folder != m_lastFolder && ensureFilePathExists(target))
            m_lastFolder = folder;
        clone_file(source, target, error);
    }
    if (error) {
        qDebug() << "Failed to clone files: error" << error.value() << "message" << errorText(error);
        qDebug() << "Source file:" << source;
        qDebug() << "Destination file:" << target;
        m_failedClones.append({source, target});
        emit cloneFailed(source, target);
        return;
    }
    // In a dry run error is never set, so each file that passes the filter is counted and
    // announced without touching the disk.
    ++m_clonedCount;
    emit fileCloned(source, target);
}

bool clone_file(const QString& src, const QString& dst, std::error_code& error)
{
    const auto source = QFileInfo(src).absoluteFilePath();
    const auto destination = QFileInfo(dst).absoluteFilePath();
    // Blocks can be shared only within one file system. The error must be set here as well as
    // returning false, because cloneOne ignores the return value and looks at error alone.
    if (!Platform::sameFileSystem(source, destination)) {
        error = std::make_error_code(std::errc::not_supported);
        qWarning() << "reflink/clone must be to the same device and filesystem! src and dst root filesystems do not match.";
        return false;
    }
    error = Platform::cloneFile(source, destination);
    if (error) {
        qDebug() << "failed ioctl clone";
        qWarning() << "clone/reflink not supported on this file system:" << errorText(error) << "for" << destination;
        return false;
    }
    return true;
}

}  // namespace FS
