/*
 * Decides by layout alone whether an archive or a folder is a shader pack. process() offers a
 * reader for each of the two types; a reader marks the record valid once it finds a "shaders"
 * folder, or else returns a reason. validate() takes the same path with a temporary record, in the
 * caller's own thread.
 */
#include "resources/ShaderPackUtils.h"

#include <QCoreApplication>
#include <QDebug>

#include <algorithm>

#include "archive/ArchiveReader.h"
#include "filesystem/Paths.h"
#include "resources/PackFiles.h"
#include "resources/ShaderPack.h"

namespace ShaderPackUtils {

namespace {

PackFiles::ReadResult noShadersFolder()
{
    return std::unexpected(QCoreApplication::translate("ShaderPackUtils", "It holds no \"shaders\" folder."));
}

}  // namespace

PackFiles::ReadResult process(ShaderPack& pack)
{
    return PackFiles::readByType(
        pack.type(), [&] { return processZIP(pack); }, [&] { return processFolder(pack); }, "Invalid type for shader pack parse task!");
}

PackFiles::ReadResult processZIP(ShaderPack& pack)
{
    TVSZip::ArchiveReader archive(pack.fileinfo().filePath());
    // An archive that cannot be listed gets its own reason, apart from one that merely lacks the
    // folder.
    if (auto listed = archive.collectFiles(false); !listed)
        return std::unexpected(
            QCoreApplication::translate("ShaderPackUtils", "It could not be read as an archive: %1").arg(listed.error()));
    // An entry "Pack/shaders/a.fsh" contains "/shaders/". A top-level "shaders/a.fsh" has no slash
    // in front and relies on the exists() test.
    const QStringList entries = archive.getFiles();
    // Either test ignores letter case; the second finds packs whose top folder holds the shaders.
    const bool found = archive.exists(QStringLiteral("/shaders")) ||
                       std::any_of(entries.cbegin(), entries.cend(),
                                   [](const QString& entry) { return entry.contains(QLatin1String("/shaders/"), Qt::CaseInsensitive); });
    if (!found)
        return noShadersFolder();
    pack.setPackFormat(ShaderPackFormat::VALID);
    return {};
}

PackFiles::ReadResult processFolder(ShaderPack& pack)
{
    // isDir() is false both for a missing path and for a plain file named "shaders", so either is
    // refused.
    if (!QFileInfo(FS::PathCombine(pack.fileinfo().filePath(), QStringLiteral("shaders"))).isDir())
        return noShadersFolder();
    pack.setPackFormat(ShaderPackFormat::VALID);
    return {};
}

bool validate(QFileInfo file)
{
    ShaderPack pack(file);
    // The record starts out invalid, so valid() holds only if a reader has marked it.
    return process(pack) && pack.valid();
}

}  // namespace ShaderPackUtils
