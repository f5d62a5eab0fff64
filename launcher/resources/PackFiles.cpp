/*
 * Reads single files out of a pack, choosing the archive or the folder way by the pack's type.
 * readPicture() decodes what read() returns, while both readByType() overloads share one dispatch
 * template and differ in their result type and refusal value. Failures come back as a reason text,
 * a null image or false.
 */
#include "resources/PackFiles.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDebug>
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

std::expected<QByteArray, QString> readFolderFile(const QString& path, qsizetype limit)
{
    // Refuses a folder or a pipe of that name before it is opened, since reading a pipe could
    // block.
    if (!QFileInfo(path).isFile())
        return std::unexpected(QStringLiteral("%1 is not a file").arg(path));
    QFile file(path);
    if (file.size() > limit)
        return std::unexpected(QStringLiteral("%1 is larger than %2 bytes").arg(path).arg(limit));
    if (!file.open(QIODevice::ReadOnly))
        return std::unexpected(file.errorString());
    // One byte more than allowed tells a file that grew since its size was asked.
    QByteArray data = file.read(limit + 1);
    // With a limit of 1024, a file of 1024 bytes passes, and one that yields 1025 is refused
    // rather than cut short.
    if (data.size() > limit)
        return std::unexpected(QStringLiteral("%1 is larger than %2 bytes").arg(path).arg(limit));
    return data;
}

template <typename Result>
Result dispatchByType(ResourceType type,
                      const std::function<Result()>& readArchive,
                      const std::function<Result()>& readFolder,
                      const char* typeWarning,
                      Result refused)
{
    switch (type) {
        case ResourceType::ZIPFILE:
            return readArchive();
        case ResourceType::FOLDER:
            return readFolder();
        default:
            qWarning() << typeWarning;
            return refused;
    }
}

}  // namespace

std::expected<QByteArray, QString> read(ResourceType type, const QString& packPath, const QString& name, qsizetype limit)
{
    if (type == ResourceType::ZIPFILE)
        return TVSZip::ArchiveReader(packPath).readFile(name, limit);
    if (type == ResourceType::FOLDER)
        return readFolderFile(FS::PathCombine(packPath, name), limit);
    return std::unexpected(QStringLiteral("not an archive or a folder"));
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
    // The slash keeps "shaders" from matching "shaders2/a.fsh". Matching by prefix also finds a
    // folder that has no entry of its own and shows up only in the paths of its files.
    const QString prefix = name + QLatin1Char('/');
    const QStringList entries = archive.getFiles();
    return std::any_of(entries.cbegin(), entries.cend(),
                       [&prefix](const QString& entry) { return entry.startsWith(prefix, Qt::CaseInsensitive); });
}

QImage readPicture(ResourceType type, const QString& packPath, const char* owner, const char* typeWarning)
{
    // read() would refuse such a type too, but then the missing picture would be logged instead of
    // the type warning.
    if (type != ResourceType::ZIPFILE && type != ResourceType::FOLDER) {
        qWarning() << typeWarning;
        return {};
    }
    auto data = read(type, packPath, QStringLiteral("pack.png"), PictureLimit);
    QImage picture;
    if (data) {
        // The buffer works on the array in place, so the data must outlive the reader.
        QBuffer buffer(&*data);
        QImageReader reader(&buffer);
        // A small file can announce huge dimensions: 4096 x 4096 pixels at 4 bytes each need 64
        // MiB, so decoding fails and the image stays null.
        reader.setAllocationLimit(PictureAllocationLimit);
        picture = reader.read();
    }
    if (picture.isNull())
        qWarning() << owner << packPath << "does not have a valid pack.png";
    return picture;
}

bool readByType(ResourceType type,
                const std::function<bool()>& readArchive,
                const std::function<bool()>& readFolder,
                const char* typeWarning)
{
    return dispatchByType<bool>(type, readArchive, readFolder, typeWarning, false);
}

ReadResult readByType(ResourceType type,
                      const std::function<ReadResult()>& readArchive,
                      const std::function<ReadResult()>& readFolder,
                      const char* typeWarning)
{
    return dispatchByType<ReadResult>(type, readArchive, readFolder, typeWarning,
                                      std::unexpected(QCoreApplication::translate("PackFiles", "It is neither an archive nor a folder.")));
}

}  // namespace PackFiles
