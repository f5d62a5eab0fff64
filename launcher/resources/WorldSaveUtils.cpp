#include "resources/WorldSaveUtils.h"

#include <QDebug>
#include <QDir>

#include <tuple>

#include "archive/ArchiveReader.h"
#include "filesystem/Paths.h"
#include "resources/PackFiles.h"
#include "resources/WorldSave.h"

namespace WorldSaveUtils {

namespace {

const QString LevelDat = QStringLiteral("level.dat");
const QString Saves = QStringLiteral("saves");

void store(WorldSave& save, const QString& name, bool inSaves)
{
    save.setSaveDirName(name);
    save.setSaveFormat(inSaves ? WorldSaveFormat::MULTI : WorldSaveFormat::SINGLE);
}

// (the saves flag it was called with, found, the world folder's name). The listing holds "." and "..",
// so a folder that holds "level.dat" itself is found as ".", and one whose parent does as "..".
std::tuple<bool, bool, QString> contains_level_dat(const QDir& folder, bool saves)
{
    for (const QFileInfo& entry : folder.entryInfoList()) {
        if (!entry.isDir())
            continue;
        // "saves" decides alone, whatever it holds.
        if (!saves && entry.fileName() == Saves)
            return contains_level_dat(QDir(entry.filePath()), true);
        if (QFileInfo(FS::PathCombine(entry.filePath(), LevelDat)).isFile())
            return {saves, true, entry.fileName()};
    }
    return {saves, false, QString()};
}

}  // namespace

bool process(WorldSave& save)
{
    return PackFiles::readByType(
        save.type(), [&] { return processZIP(save); }, [&] { return processFolder(save); }, "Invalid type for world save parse task!");
}

bool processZIP(WorldSave& save)
{
    TVSZip::ArchiveReader archive(save.fileinfo().filePath());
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
        // Only a "level.dat" directly inside a first-level folder, in that letter case.
        const qsizetype slash = entry.indexOf(QLatin1Char('/'));
        if (slash <= 0 || entry.mid(slash + 1) != LevelDat)
            continue;
        store(save, entry.left(slash), savesLayout);
        return true;
    }
    return false;
}

bool processFolder(WorldSave& save)
{
    const auto [inSaves, found, name] = contains_level_dat(QDir(save.fileinfo().filePath()), false);
    if (!found)
        return false;
    store(save, name, inSaves);
    return true;
}

bool validate(QFileInfo file)
{
    WorldSave save(file);
    return process(save) && save.valid();
}

}  // namespace WorldSaveUtils
