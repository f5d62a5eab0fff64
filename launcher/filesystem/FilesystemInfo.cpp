/*
 * Finds out which kind of filesystem holds a path and whether links or clones can be made there.
 * statFS reads the volume's data and turns its type name into a kind by fuzzy match; the path
 * overloads go through it to the kind overloads, which look the kind up in two fixed lists. An
 * unknown kind is treated in opposite ways: linking is allowed unless the kind is listed as
 * unable, cloning is refused unless the kind is listed as able.
 */
#include "filesystem/FilesystemInfo.h"

#include "filesystem/Paths.h"

#include <QStorageInfo>

namespace FS {

using enum FilesystemType;

const QMap<FilesystemType, QStringList> g_filesystem_type_names = {
    {FAT, {QStringLiteral("FAT")}},
    {NTFS, {QStringLiteral("NTFS")}},
    {REFS, {QStringLiteral("REFS")}},
    {EXT, {QStringLiteral("EXT")}},
    {EXT_2_OLD, {QStringLiteral("EXT_2_OLD"), QStringLiteral("EXT2_OLD")}},
    {EXT_2_3_4,
     {QStringLiteral("EXT2/3/4"), QStringLiteral("EXT_2_3_4"), QStringLiteral("EXT2"), QStringLiteral("EXT3"), QStringLiteral("EXT4")}},
    {XFS, {QStringLiteral("XFS")}},
    {BTRFS, {QStringLiteral("BTRFS")}},
    {NFS, {QStringLiteral("NFS")}},
    {ZFS, {QStringLiteral("ZFS")}},
    {APFS, {QStringLiteral("APFS")}},
    {HFS, {QStringLiteral("HFS")}},
    {HFSPLUS, {QStringLiteral("HFSPLUS")}},
    {HFSX, {QStringLiteral("HFSX")}},
    {FUSEBLK, {QStringLiteral("FUSEBLK")}},
    {F2FS, {QStringLiteral("F2FS")}},
    {BCACHEFS, {QStringLiteral("BCACHEFS")}},
    {UNKNOWN, {QStringLiteral("UNKNOWN")}},
};

const QList<FilesystemType> g_clone_filesystems = {BTRFS, APFS, ZFS, XFS, REFS, BCACHEFS};
const QList<FilesystemType> g_non_link_filesystems = {FAT};

FilesystemInfo statFS(const QString& path)
{
    FilesystemInfo info;
    const QStorageInfo storage(nearestExistentAncestor(path));
    info.fsTypeName = QString::fromUtf8(storage.fileSystemType());
    info.fsType = getFilesystemTypeFuzzy(info.fsTypeName);
    info.blockSize = storage.blockSize();
    info.bytesAvailable = storage.bytesAvailable();
    info.bytesFree = storage.bytesFree();
    info.bytesTotal = storage.bytesTotal();
    info.name = storage.name();
    info.rootPath = storage.rootPath();
    return info;
}

FilesystemType getFilesystemType(const QString& name)
{
    const auto upper = name.toUpper();
    for (auto it = g_filesystem_type_names.cbegin(); it != g_filesystem_type_names.cend(); ++it) {
        // The whole name must match: "ext4" gives EXT_2_3_4, while "exfat" gives UNKNOWN. Just the
        // given name is upper-cased, so a name in the table has to be upper-case to be found.
        if (it.value().contains(upper, Qt::CaseSensitive))
            return it.key();
    }
    return UNKNOWN;
}

FilesystemType getFilesystemTypeFuzzy(const QString& name)
{
    const auto upper = name.toUpper();
    for (auto it = g_filesystem_type_names.cbegin(); it != g_filesystem_type_names.cend(); ++it) {
        for (const auto& candidate : it.value()) {
            // An occurrence anywhere is enough, and the kind declared first wins: "vfat" and
            // "exfat" give FAT, and "ext4" gives EXT, which stands before EXT_2_3_4.
            if (upper.contains(candidate.toUpper()))
                return it.key();
        }
    }
    return UNKNOWN;
}

QString getFilesystemTypeName(FilesystemType type)
{
    const auto it = g_filesystem_type_names.constFind(type);
    if (it == g_filesystem_type_names.cend())
        return g_filesystem_type_names.value(UNKNOWN).first();
    return it.value().first();
}

bool canLinkOnFS(FilesystemType type)
{
    return !g_non_link_filesystems.contains(type);
}

bool canLinkOnFS(const QString& path)
{
    return canLinkOnFS(statFS(path));
}

bool canLinkOnFS(const FilesystemInfo& info)
{
    return canLinkOnFS(info.fsType);
}

bool canCloneOnFS(FilesystemType type)
{
    return g_clone_filesystems.contains(type);
}

bool canCloneOnFS(const QString& path)
{
    return canCloneOnFS(statFS(path));
}

bool canCloneOnFS(const FilesystemInfo& info)
{
    return canCloneOnFS(info.fsType);
}

bool canLink(const QString& source, const QString& destination)
{
    // Both ends are judged by their kind alone; unlike in canClone, they may lie on different
    // volumes.
    if (!canLinkOnFS(source))
        return false;
    return canLinkOnFS(destination);
}

bool canClone(const QString& source, const QString& destination)
{
    const auto sourceInfo = statFS(source);
    const auto destinationInfo = statFS(destination);
    // Equal kinds are not enough: with BTRFS mounted at "/" and again at "/home", a clone from one
    // to the other is refused.
    if (sourceInfo.rootPath != destinationInfo.rootPath)
        return false;
    return canCloneOnFS(sourceInfo) && canCloneOnFS(destinationInfo);
}

}  // namespace FS
