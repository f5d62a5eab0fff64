#include "worlds/WorldList.h"

#include "archive/ArchiveReader.h"
#include "archive/Extraction.h"
#include "filesystem/Copy.h"
#include "filesystem/FileOps.h"
#include "filesystem/Paths.h"

#include <QDebug>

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

WorldList::WorldList(const QString& dir, GameInstance* instance) : m_dir(dir), m_instance(instance)
{
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &WorldList::update);
    update();
}

int WorldList::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_worlds.size());
}

QVariant WorldList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_worlds.size() || role != Qt::DisplayRole)
        return {};
    return m_worlds.at(index.row()).name;
}

void WorldList::update()
{
    beginResetModel();
    m_worlds.clear();
    for (const QFileInfo& folder : m_dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QFileInfo level(QDir(folder.absoluteFilePath()).filePath(levelDat));
        if (level.isFile())
            m_worlds.append({folder.fileName(), GameType(), level.lastModified()});
    }
    endResetModel();
    if (m_dir.exists() && !m_watcher.directories().contains(m_dir.absolutePath()))
        m_watcher.addPath(m_dir.absolutePath());
}

bool WorldList::installWorld(const QFileInfo& source)
{
    qDebug() << "installing:" << source.absoluteFilePath();
    if (!m_dir.mkpath(QStringLiteral("."))) {
        qWarning() << "Cannot create the saves folder" << m_dir.absolutePath();
        return false;
    }
    const bool installed = source.isDir() ? copyWorldFolder(source) : source.isFile() && extractWorldArchive(source);
    update();
    return installed;
}

bool WorldList::copyWorldFolder(const QFileInfo& source)
{
    const QString target = targetFor(source.fileName());
    if (target.isEmpty())
        return false;
    FS::copy copy(source.absoluteFilePath(), target);
    copy.setIncludeFolders(true);
    if (copy())
        return true;
    qWarning() << "Copying the world" << source.absoluteFilePath() << "to" << target << "failed";
    FS::deletePath(target);
    return false;
}

bool WorldList::extractWorldArchive(const QFileInfo& source)
{
    TVSZip::ArchiveReader reader(source.absoluteFilePath());
    if (auto listed = reader.collectFiles(); !listed) {
        qWarning() << "Cannot read the world archive" << source.absoluteFilePath() << ":" << listed.error();
        return false;
    }
    const std::optional<QString> root = worldRootIn(reader.getFiles());
    if (!root) {
        qWarning() << "The archive" << source.absoluteFilePath() << "holds no world";
        return false;
    }
    // A world at the top of the archive is named after the archive, else after its folder.
    QString name = root->chopped(root->isEmpty() ? 0 : 1).section(QLatin1Char('/'), -1);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        name = source.completeBaseName();
    const QString target = targetFor(name);
    if (target.isEmpty())
        return false;
    const auto extracted = TVSZip::extractDir(source.absoluteFilePath(), *root, target);
    if (!extracted) {
        qWarning() << "Extracting the world" << source.absoluteFilePath() << "failed:" << extracted.error();
        FS::deletePath(target);
        return false;
    }
    // A world whose files were all passed over is no world installed.
    if (extracted->isEmpty()) {
        qWarning() << "Extracting the world" << source.absoluteFilePath() << "failed: no file of the world was extracted";
        FS::deletePath(target);
        return false;
    }
    return true;
}

QString WorldList::targetFor(const QString& worldName) const
{
    const QString folder = FS::DirNameFromString(worldName, {m_dir.absolutePath()});
    return folder.isEmpty() ? QString() : m_dir.absoluteFilePath(folder);
}
