#pragma once

#include "components/GameType.h"

#include <QByteArray>
#include <QDateTime>
#include <QFileInfo>
#include <QString>

// One world of an instance: a world folder, or a zip archive holding one. A plain value: cheap to
// build (it only looks at the path); the level data is read later by loadMetadata, usually on a
// pool thread. It also renames, installs, deletes and resets the icon of the world it points at.
class World {
public:
    explicit World(const QFileInfo& location);

    // Points the record at a location and re-derives what the path tells.
    void repath(const QFileInfo& location);
    // Reads the level data once.
    void loadMetadata();
    void readFromFS(const QFileInfo& folder);
    void readFromZip(const QFileInfo& archive);
    // Fills the level summary from compressed level data.
    void loadFromLevelDat(const QByteArray& compressed);

    // Stores the new level name in "level.dat", then renames the folder after it. False when the
    // level data cannot be read or written (nothing changes then) or the folder rename failed.
    bool rename(const QString& newName);
    // Puts a copy into the saves folder `to`, under a new level name when `name` is set.
    bool install(const QString& to, const QString& name = QString());
    // To the trash when possible, else removed; a link is removed as a link.
    bool destroy();
    bool resetIcon();

    // Whether the location or a folder on the way to it is a symbolic link.
    bool isSymLinkUnder(const QString& instanceFolder) const;
    bool isMoreThanOneHardLink() const;

    bool isValid() const { return m_valid; }
    bool metadataRead() const { return m_metadataRead; }
    const QFileInfo& location() const { return m_location; }
    // Inside the archive, the folder holding "level.dat", ending in "/" (empty at the root).
    const QString& archivePrefix() const { return m_archivePrefix; }
    const QString& entryName() const { return m_entryName; }
    const QString& levelName() const { return m_levelName; }
    const QString& iconPath() const { return m_iconPath; }
    const QDateTime& fileTime() const { return m_fileTime; }
    const QDateTime& lastPlayedTime() const { return m_lastPlayedTime; }
    qint64 diskSize() const { return m_diskSize; }
    qint64 seed() const { return m_seed; }
    const GameType& gameMode() const { return m_gameMode; }

    void setSize(qint64 size) { m_diskSize = size; }

    // The same entry name and validity.
    bool operator==(const World& other) const;

    // A folder name for a world of the level name that is free in the saves folder: characters a folder
    // name may not hold and leading dots, which would hide the folder from the list, replaced. Empty
    // when no name is free.
    static QString folderNameFor(const QString& levelName, const QString& savesFolder);

private:
    bool isArchive() const;
    // The level-name half of rename (with loadFromLevelDat in LevelData.cpp, beside the helpers they share).
    bool storeLevelName(const QString& newName);
    bool renameFolder();

    bool m_metadataRead = false;
    QFileInfo m_location;
    QString m_archivePrefix;
    QString m_entryName;
    QString m_levelName;
    QString m_iconPath;
    QDateTime m_fileTime;
    QDateTime m_lastPlayedTime;
    qint64 m_diskSize = 0;
    qint64 m_seed = 0;
    GameType m_gameMode;
    bool m_valid = false;
};
