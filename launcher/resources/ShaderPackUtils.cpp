#include "resources/ShaderPackUtils.h"

#include <QDebug>

#include <algorithm>

#include "archive/ArchiveReader.h"
#include "filesystem/Paths.h"
#include "resources/PackFiles.h"
#include "resources/ShaderPack.h"

namespace ShaderPackUtils {

bool process(ShaderPack& pack)
{
    return PackFiles::readByType(
        pack.type(), [&] { return processZIP(pack); }, [&] { return processFolder(pack); }, "Invalid type for shader pack parse task!");
}

bool processZIP(ShaderPack& pack)
{
    TVSZip::ArchiveReader archive(pack.fileinfo().filePath());
    if (!archive.collectFiles(false))
        return false;
    const QStringList entries = archive.getFiles();
    // Either test ignores letter case; the second finds packs whose top folder holds the shaders.
    const bool found = archive.exists(QStringLiteral("/shaders")) ||
                       std::any_of(entries.cbegin(), entries.cend(),
                                   [](const QString& entry) { return entry.contains(QLatin1String("/shaders/"), Qt::CaseInsensitive); });
    if (found)
        pack.setPackFormat(ShaderPackFormat::VALID);
    return found;
}

bool processFolder(ShaderPack& pack)
{
    if (!QFileInfo(FS::PathCombine(pack.fileinfo().filePath(), QStringLiteral("shaders"))).isDir())
        return false;
    pack.setPackFormat(ShaderPackFormat::VALID);
    return true;
}

bool validate(QFileInfo file)
{
    ShaderPack pack(file);
    return process(pack) && pack.valid();
}

}  // namespace ShaderPackUtils
