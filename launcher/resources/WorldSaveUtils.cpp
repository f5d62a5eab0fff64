#include "resources/WorldSaveUtils.h"

#include <QDebug>
#include <QDir>

#include "archive/ArchiveReader.h"
#include "filesystem/Paths.h"
#include "resources/Resource.h"

namespace WorldSaveUtils {

namespace {

const QString LevelDat = QStringLiteral("level.dat");
const QString Saves = QStringLiteral("saves");

// A world folder is one level below the archive's top, or below its "saves" folder.
bool archiveHoldsWorld(const QString& path)
{
    TVSZip::ArchiveReader archive(path);
    if (!archive.collectFiles(true))
        return false;
    const bool savesLayout = archive.exists(QLatin1Char('/') + Saves);
    const QString savesPrefix = Saves + QLatin1Char('/');
    for (QString entry : archive.getFiles()) {
        if (savesLayout) {
            if (!entry.startsWith(savesPrefix, Qt::CaseInsensitive))
                continue;
            entry.remove(0, savesPrefix.size());
        }
        if (!entry.endsWith(QLatin1Char('/') + LevelDat, Qt::CaseInsensitive))
            continue;
        const qsizetype slash = entry.indexOf(QLatin1Char('/'));
        if (slash > 0 && entry.mid(slash + 1) == LevelDat)
            return true;
    }
    return false;
}

// The folder itself (its "." entry) and its sub-folders in name order; "saves" decides alone.
bool folderHoldsWorld(const QString& path, bool inSaves)
{
    const QDir folder(path);
    const QFileInfoList entries = folder.entryInfoList(QDir::AllEntries | QDir::NoDotDot | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& entry : entries) {
        if (!entry.isDir())
            continue;
        if (!inSaves && entry.fileName() == Saves)
            return folderHoldsWorld(entry.filePath(), true);
        if (QFileInfo(FS::PathCombine(entry.filePath(), LevelDat)).isFile())
            return true;
    }
    return false;
}

}  // namespace

bool validate(const QFileInfo& file)
{
    const Resource candidate(file);
    switch (candidate.type()) {
        case ResourceType::ZIPFILE:
            return archiveHoldsWorld(file.filePath());
        case ResourceType::FOLDER:
            return folderHoldsWorld(file.filePath(), false);
        default:
            qWarning() << "Invalid type for world save parse task!";
            return false;
    }
}

}  // namespace WorldSaveUtils
