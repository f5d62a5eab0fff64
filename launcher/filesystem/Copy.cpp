#include "filesystem/Copy.h"

#include "filesystem/Links.h"
#include "filesystem/Paths.h"
#include "filesystem/StdPath.h"
#include "filesystem/platform/FileData.h"

#include <QDirIterator>
#include <QFile>

#include <sys/stat.h>
#include <cerrno>

namespace fs = std::filesystem;

namespace FS {

copy::copy(const QString& src, const QString& dst, QObject* parent) : QObject(parent), m_src(src), m_dst(dst) {}

bool copy::operator()(const QString& offset, bool dryRun)
{
    m_copiedCount = 0;
    m_failedPaths.clear();
    m_createdPaths.clear();
    m_linksToMake.clear();
    m_lastFolderMade.clear();

    const auto source = PathCombine(m_src.absolutePath(), offset);
    const auto destination = PathCombine(m_dst.absolutePath(), offset);
    const QDir sourceDir(source);

    // Links are listed by their target's kind, and links to folders are never descended into.
    const auto filters = m_includeFolders ? QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot
                                          : QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot;
    QDirIterator it(source, filters, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const auto info = it.fileInfo();
        processEntry(info, sourceDir.relativeFilePath(info.filePath()), destination, dryRun);
    }
    const QFileInfo sourceInfo(source);
    if (!sourceInfo.isDir())
        processEntry(sourceInfo, QString(), destination, dryRun);

    const bool linked = m_linksToMake.isEmpty() || makeLinks();
    return m_failedPaths.isEmpty() && linked;
}

void copy::processEntry(const QFileInfo& info, const QString& relative, const QString& destination, bool dryRun)
{
    if (m_filter && m_filter(relative) != m_whitelist)
        return;
    const auto target = PathCombine(destination, relative);
    if (dryRun) {
        ++m_copiedCount;
        emit fileCopied(relative);
        return;
    }

    // The listing already knows each entry's kind, so this asks the disk nothing more.
    const auto path = info.filePath();
    const bool isLink = info.isSymLink();
    const bool isDir = info.isDir();

    std::error_code error;
    if (isLink) {
        const auto stored = fs::read_symlink(toStdPath(path), error);
        if (!error)
            m_linksToMake.append({fromStdPath(stored), target});
    }
    if (isDir && !isLink)
        makeFolder(target);
    else
        makeFolder(QFileInfo(target).path());

    if (!error && !isDir && !isLink)
        error = Platform::copyFile(path, target, m_overwrite);

    if (error) {
        qWarning() << "Failed to copy files:" << errorText(error) << "for" << target;
        qDebug() << "Source file:" << path;
        qDebug() << "Destination file:" << target;
        m_failedPaths.append(target);
        emit copyFailed(relative);
        return;
    }
    if (!isDir && !isLink)
        m_createdPaths.append(target);
    ++m_copiedCount;
    emit fileCopied(relative);
}

// Creates the folder and its missing parents, remembering each one made. Files mostly come folder
// by folder, so the last folder made saves asking again.
void copy::makeFolder(const QString& path)
{
    if (path == m_lastFolderMade)
        return;
    const auto encoded = QFile::encodeName(path);
    if (::mkdir(encoded.constData(), 0777) == 0) {
        m_createdPaths.append(path);
    } else if (errno == ENOENT) {
        const auto parent = QFileInfo(path).path();
        if (parent != path) {
            makeFolder(parent);
            if (::mkdir(encoded.constData(), 0777) == 0)
                m_createdPaths.append(path);
        }
    }
    // Anything else (it exists, or cannot be made) shows when the entry is copied into it.
    m_lastFolderMade = path;
}

bool copy::makeLinks()
{
    qsizetype made = 0;
    const bool linked = remakeLinks(m_linksToMake, made);
    for (qsizetype i = 0; i < made; ++i)
        m_createdPaths.append(m_linksToMake.at(i).dst);
    return linked;
}

}  // namespace FS
