#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace FS {

enum class FilesystemType : std::uint8_t {
    FAT,
    NTFS,
    REFS,
    EXT,
    EXT_2_OLD,
    EXT_2_3_4,
    XFS,
    BTRFS,
    NFS,
    ZFS,
    APFS,
    HFS,
    HFSPLUS,
    HFSX,
    FUSEBLK,
    F2FS,
    BCACHEFS,
    UNKNOWN
};

// Upper-case names of each kind, walked in kind order; the first name is the display name.
extern const QMap<FilesystemType, QStringList> g_filesystem_type_names;
extern const QList<FilesystemType> g_clone_filesystems;
extern const QList<FilesystemType> g_non_link_filesystems;

// The volume that holds a path.
struct FilesystemInfo {
    FilesystemType fsType = FilesystemType::UNKNOWN;
    QString fsTypeName;
    int blockSize = 0;
    qint64 bytesAvailable = 0;
    qint64 bytesFree = 0;
    qint64 bytesTotal = 0;
    QString name;
    QString rootPath;
};

// A path that does not exist yet is judged by its nearest existing ancestor.
FilesystemInfo statFS(const QString& path);

FilesystemType getFilesystemType(const QString& name);
// The first kind (in kind order) one of whose names occurs in the given name.
FilesystemType getFilesystemTypeFuzzy(const QString& name);
QString getFilesystemTypeName(FilesystemType type);

bool canLinkOnFS(FilesystemType type);
bool canLinkOnFS(const QString& path);
bool canLinkOnFS(const FilesystemInfo& info);
bool canCloneOnFS(FilesystemType type);
bool canCloneOnFS(const QString& path);
bool canCloneOnFS(const FilesystemInfo& info);

bool canLink(const QString& source, const QString& destination);
// Both on one volume whose kind can clone.
bool canClone(const QString& source, const QString& destination);

}  // namespace FS
