#include "resources/PackFiles.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>

#include "archive/ArchiveReader.h"
#include "filesystem/Paths.h"

namespace PackFiles {

namespace {

// Decoded pictures larger than this (in MiB) are refused before any memory is taken for them.
constexpr int PictureAllocationLimit = 16;

}  // namespace

std::expected<QByteArray, QString> read(ResourceType type, const QString& packPath, const QString& name)
{
    if (type == ResourceType::ZIPFILE)
        return TVSZip::ArchiveReader(packPath).readFile(name, ReadLimit);
    if (type != ResourceType::FOLDER)
        return std::unexpected(QStringLiteral("not an archive or a folder"));
    const QString path = FS::PathCombine(packPath, name);
    if (!QFileInfo(path).isFile())
        return std::unexpected(QStringLiteral("%1 is not a file").arg(path));
    QFile file(path);
    if (file.size() > ReadLimit)
        return std::unexpected(QStringLiteral("%1 is too large").arg(path));
    if (!file.open(QIODevice::ReadOnly))
        return std::unexpected(file.errorString());
    return file.readAll();
}

bool hasFolder(ResourceType type, const QString& packPath, const QString& name)
{
    if (type == ResourceType::FOLDER)
        return QFileInfo(FS::PathCombine(packPath, name)).isDir();
    if (type != ResourceType::ZIPFILE)
        return false;
    TVSZip::ArchiveReader archive(packPath);
    if (!archive.collectFiles(false))
        return false;
    const QString prefix = name + QLatin1Char('/');
    const QStringList entries = archive.getFiles();
    return std::any_of(entries.cbegin(), entries.cend(),
                       [&prefix](const QString& entry) { return entry.startsWith(prefix, Qt::CaseInsensitive); });
}

QImage readPicture(ResourceType type, const QString& packPath)
{
    auto data = read(type, packPath, QStringLiteral("pack.png"));
    if (!data)
        return {};
    QBuffer buffer(&*data);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(PictureAllocationLimit);
    return reader.read();
}

void loadPicture(ResourceIconCache& cache, const Resource& pack)
{
    // Copies, so that the load never touches the record.
    cache.loadIcon([type = pack.type(), path = pack.fileinfo().absoluteFilePath()] { return readPicture(type, path); });
}

}  // namespace PackFiles
