/*
 * Links the contents of a nested Java home into the runtime folder, so that bin and its executable
 * are found directly below it. The task runs through in one go: it looks for the executable in
 * place, then in the nested layout, and links the entries of the home it found.
 */
#include "java/SymlinkTask.h"

#include "filesystem/Links.h"
#include "filesystem/Paths.h"
#include "java/JavaUtils.h"

#include <QDir>
#include <QFileInfo>

#include <system_error>

namespace Java {

SymlinkTask::SymlinkTask(QString path) : Task(true), m_path(std::move(path)) {}

void SymlinkTask::executeTask()
{
    setStatus(tr("Checking for Java binary path"));
    const QString binaryPath = FS::PathCombine(QStringLiteral("bin"), JavaUtils::javaExecutable);
    if (QFileInfo::exists(FS::PathCombine(m_path, binaryPath))) {
        emitSucceeded();
        return;
    }

    setStatus(tr("Searching for Java binary path"));
    // The runtime folder's own Contents/Home is tried first, then that of each folder directly
    // inside it.
    const QString found = findBinPath(m_path, FS::PathCombine(QStringLiteral("Contents"), QStringLiteral("Home"), binaryPath));
    if (found.isEmpty()) {
        emitFailed(tr("Failed to find Java binary path"));
        return;
    }
    // The found path ends in binaryPath, so cutting off that many characters leaves the Java home:
    // ".../Contents/Home/bin/java" becomes ".../Contents/Home/".
    const QString javaHome = found.chopped(binaryPath.size());

    setStatus(tr("Collecting folders to symlink"));
    const QFileInfoList entries =
        QDir(javaHome).entryInfoList(QDir::Dirs | QDir::Files | QDir::Drives | QDir::NoDotAndDotDot, QDir::Unsorted);
    setProgress(0, entries.size());
    QList<FS::LinkPair> links;
    // Only the top level is linked; a linked folder such as bin brings its contents along.
    for (const QFileInfo& entry : entries)
        links.append({entry.absoluteFilePath(), FS::PathCombine(m_path, entry.fileName())});

    setStatus(tr("Symlinking Java binary path"));
    FS::create_link linker(links);
    connect(&linker, &FS::create_link::fileLinked, this, [this] { setProgress(getProgress() + 1, getTotalProgress()); });
    if (!linker()) {
        emitFailed(QString::fromStdString(linker.lastError().message()));
        return;
    }
    emitSucceeded();
}

QString findBinPath(const QString& root, const QString& relativePath)
{
    const QString direct = FS::PathCombine(root, relativePath);
    if (QFileInfo::exists(direct))
        return direct;
    // Unsorted: when several folders match, the one the file system lists first wins. Deeper
    // levels are not searched.
    for (const QFileInfo& folder : QDir(root).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted)) {
        const QString candidate = FS::PathCombine(folder.absoluteFilePath(), relativePath);
        if (QFileInfo::exists(candidate))
            return candidate;
    }
    return QString();
}

}  // namespace Java
