#include "worlds/World.h"

#include "archive/ArchiveReader.h"
#include "archive/Extraction.h"
#include "filesystem/Copy.h"
#include "filesystem/FileOps.h"
#include "filesystem/Paths.h"

#include <QDebug>
#include <QDir>

#include <optional>

namespace {

const QString levelDat = QStringLiteral("level.dat");

// The folder prefix ("" or ending in "/") of the archive's top-most "level.dat"; none without one.
std::optional<QString> worldRootIn(const QStringList& names)
{
    std::optional<QString> root;
    for (const QString& name : names) {
        if (name != levelDat && !name.endsWith(QLatin1Char('/') + levelDat))
            continue;
        const QString prefix = name.chopped(levelDat.size());
        if (!root || prefix.count(QLatin1Char('/')) < root->count(QLatin1Char('/')))
            root = prefix;
    }
    return root;
}

}  // namespace

World::World(const QFileInfo& file) : m_file(file)
{
    if (m_file.isDir()) {
        m_name = m_file.fileName();
        m_valid = QFileInfo(QDir(m_file.absoluteFilePath()).filePath(levelDat)).isFile();
        return;
    }
    m_name = m_file.completeBaseName();
    if (!m_file.isFile())
        return;
    TVSZip::ArchiveReader reader(m_file.absoluteFilePath());
    if (auto listed = reader.collectFiles(); !listed) {
        qWarning() << "Cannot read the world archive" << m_file.absoluteFilePath() << ":" << listed.error();
        return;
    }
    const std::optional<QString> root = worldRootIn(reader.getFiles());
    if (!root)
        return;
    m_valid = true;
    m_archiveRoot = *root;
    // A world at the top of the archive is named after the archive, else after its folder.
    const QString folder = root->chopped(root->isEmpty() ? 0 : 1).section(QLatin1Char('/'), -1);
    if (!folder.isEmpty() && folder != QLatin1String(".") && folder != QLatin1String(".."))
        m_name = folder;
}

bool World::install(const QString& to, const QString& name) const
{
    qDebug() << "installing:" << m_file.absoluteFilePath();
    QDir saves(to);
    if (!saves.mkpath(QStringLiteral("."))) {
        qWarning() << "Cannot create the saves folder" << saves.absolutePath();
        return false;
    }
    const QString folder = FS::DirNameFromString(name.isEmpty() ? m_name : name, {saves.absolutePath()});
    if (folder.isEmpty())
        return false;
    const QString target = saves.absoluteFilePath(folder);
    if (m_file.isDir())
        return copyFolder(target);
    return m_file.isFile() && extractArchive(target);
}

bool World::copyFolder(const QString& target) const
{
    FS::copy copy(m_file.absoluteFilePath(), target);
    copy.setIncludeFolders(true);
    if (copy())
        return true;
    qWarning() << "Copying the world" << m_file.absoluteFilePath() << "to" << target << "failed";
    FS::deletePath(target);
    return false;
}

bool World::extractArchive(const QString& target) const
{
    if (!m_valid) {
        qWarning() << "The archive" << m_file.absoluteFilePath() << "holds no world";
        return false;
    }
    const auto extracted = TVSZip::extractDir(m_file.absoluteFilePath(), m_archiveRoot, target);
    if (!extracted) {
        qWarning() << "Extracting the world" << m_file.absoluteFilePath() << "failed:" << extracted.error();
        FS::deletePath(target);
        return false;
    }
    // A world whose files were all passed over is no world installed.
    if (extracted->isEmpty()) {
        qWarning() << "Extracting the world" << m_file.absoluteFilePath() << "failed: no file of the world was extracted";
        FS::deletePath(target);
        return false;
    }
    return true;
}
