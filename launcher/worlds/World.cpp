#include "worlds/World.h"

#include "archive/ArchiveReader.h"
#include "archive/Extraction.h"
#include "filesystem/Copy.h"
#include "filesystem/FileOps.h"
#include "filesystem/Links.h"
#include "filesystem/Paths.h"
#include "worlds/LevelData.h"

#include <QDebug>
#include <QDir>
#include <QFile>

namespace {

const QString levelDatName = QStringLiteral("level.dat");
const QString iconName = QStringLiteral("icon.png");

// A compressed "level.dat" entry is read whole; real ones are kilobytes.
constexpr qsizetype MaxLevelDatEntry = 64 * 1024 * 1024;

// The folder of an archive's "level.dat" becomes the extraction's sub-folder: one that climbs or
// starts at the root names no world inside the archive.
bool isSafePrefix(const QString& prefix)
{
    const QString path = QString(prefix).replace(QLatin1Char('\\'), QLatin1Char('/'));
    return !path.startsWith(QLatin1Char('/')) && !path.split(QLatin1Char('/')).contains(QStringLiteral(".."));
}

}  // namespace

World::World(const QFileInfo& location)
{
    repath(location);
}

bool World::isArchive() const
{
    return m_location.isFile() && m_location.suffix() == QLatin1String("zip");
}

void World::repath(const QFileInfo& location)
{
    m_location = location;
    m_entryName = location.fileName();
    m_metadataRead = false;
    if (isArchive()) {
        m_iconPath.clear();
        m_valid = true;
        return;
    }
    if (location.isDir()) {
        const QDir folder(location.absoluteFilePath());
        if (folder.exists(iconName))
            m_iconPath = folder.absoluteFilePath(iconName);
        m_valid = folder.exists(levelDatName);
        return;
    }
    m_valid = false;
}

void World::loadMetadata()
{
    if (m_metadataRead)
        return;
    if (isArchive())
        readFromZip(m_location);
    else if (m_location.isDir())
        readFromFS(m_location);
    m_metadataRead = true;
}

void World::readFromFS(const QFileInfo& folder)
{
    const QByteArray levelData = getLevelDatDataFromFS(folder);
    if (levelData.isEmpty()) {
        m_valid = false;
        return;
    }
    m_fileTime = folder.lastModified();
    loadFromLevelDat(levelData);
    // Newer worlds keep their seed in a file of its own.
    if (m_seed == 0) {
        const QByteArray worldGen = getWorldGenDataFromFS(folder);
        if (!worldGen.isEmpty())
            m_seed = loadSeed(worldGen);
    }
}

void World::readFromZip(const QFileInfo& archive)
{
    m_valid = false;
    TVSZip::ArchiveReader reader(archive.absoluteFilePath());
    const auto walked = reader.parse([this](TVSZip::ArchiveReader::File* entry) -> std::expected<bool, QString> {
        const QString path = entry->filename();
        if (path.section(QLatin1Char('/'), -1).compare(levelDatName, Qt::CaseInsensitive) != 0)
            return false;
        const QString prefix = path.chopped(levelDatName.size());
        if (!isSafePrefix(prefix)) {
            qWarning() << "The world archive's level.dat lies outside the archive:" << path;
            m_valid = false;
            return true;
        }
        // The top-most "level.dat" is the world's; deeper ones belong to its dimensions or backups.
        if (m_valid && prefix.count(QLatin1Char('/')) >= m_archivePrefix.count(QLatin1Char('/')))
            return false;
        m_archivePrefix = prefix;
        m_fileTime = entry->dateTime();
        const auto levelData = entry->readAll(MaxLevelDatEntry);
        if (!levelData)
            return std::unexpected(levelData.error());
        loadFromLevelDat(*levelData);
        // An archive holding "level.dat" is a world even when the data does not parse.
        m_valid = true;
        return false;
    });
    if (!walked)
        qWarning() << "Failed to read world from zip:" << walked.error();
}

bool World::rename(const QString& newName)
{
    if (!storeLevelName(newName))
        return false;
    m_levelName = newName;
    // The record keeps its location: the world list sees the new folder through its watcher.
    return renameFolder();
}

bool World::renameFolder()
{
    QDir parent = m_location.absoluteDir();
    const QString folderName = folderNameFor(m_levelName, parent.absolutePath());
    if (folderName.isEmpty() || !parent.rename(m_location.absoluteFilePath(), folderName)) {
        qWarning() << "Could not rename the world folder" << m_location.absoluteFilePath() << "to" << folderName;
        return false;
    }
    return true;
}

bool World::install(const QString& to, const QString& name)
{
    if (!m_metadataRead)
        loadMetadata();
    // Only a world is installed: an archive without "level.dat" would otherwise be unpacked whole.
    if (!m_valid)
        return false;
    const QString folderName = folderNameFor(m_levelName, to);
    if (folderName.isEmpty())
        return false;
    const QString target = FS::PathCombine(to, folderName);
    if (!FS::ensureFolderPathExists(target))
        return false;

    bool installed = false;
    if (isArchive()) {
        TVSZip::ArchiveReader reader(m_location.absoluteFilePath());
        const auto extracted = TVSZip::extractSubDir(&reader, m_archivePrefix, target);
        if (!extracted)
            qWarning() << "Could not extract the world" << m_location.absoluteFilePath() << ":" << extracted.error();
        installed = extracted && !extracted->isEmpty();
    } else if (m_location.isDir()) {
        // Links are copied as links, folders included, and never followed out of the world.
        FS::copy copy(m_location.absoluteFilePath(), target);
        copy.setIncludeFolders(true);
        installed = copy();
    }
    // The target was free before: whatever is in it now is this failed install's.
    if (!installed) {
        FS::deletePath(target);
        return false;
    }

    if (!name.isEmpty() && name != m_levelName) {
        World copied{QFileInfo(target)};
        if (copied.isValid())
            copied.rename(name);
    }
    return true;
}

QString World::folderNameFor(const QString& levelName, const QString& savesFolder)
{
    QString name = levelName;
    for (qsizetype i = 0; i < name.size() && name.at(i) == u'.'; ++i)
        name[i] = u'-';
    return FS::DirNameFromString(name, {savesFolder});
}

bool World::destroy()
{
    if (!m_valid)
        return false;
    // The path as given, not its link target: a linked world goes as the link.
    const QString path = m_location.absoluteFilePath();
    if (FS::trash(path))
        return true;
    return FS::deletePath(path);
}

bool World::resetIcon()
{
    if (m_iconPath.isEmpty())
        return false;
    if (!QFile::remove(m_iconPath))
        return false;
    m_iconPath.clear();
    return true;
}

bool World::isSymLinkUnder(const QString& instanceFolder) const
{
    if (m_location.isSymLink())
        return true;
    const QDir instance(instanceFolder);
    return instance.relativeFilePath(m_location.absoluteFilePath()) != instance.relativeFilePath(m_location.canonicalFilePath());
}

bool World::isMoreThanOneHardLink() const
{
    if (m_location.isDir())
        return FS::hardLinkCount(QDir(m_location.absoluteFilePath()).filePath(levelDatName)) > 1;
    return FS::hardLinkCount(m_location.absoluteFilePath()) > 1;
}

bool World::operator==(const World& other) const
{
    return m_valid == other.m_valid && m_entryName == other.m_entryName;
}
