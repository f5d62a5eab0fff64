/*
 * Reads a texture pack's "pack.txt" into its record and its picture into an image, from an archive
 * or a folder. process() offers a reader for each of the two types, and both end in
 * processPackTXT(). An empty "pack.txt" still counts as a successful read, which is why validate()
 * also asks the record whether it holds any text.
 */
#include "resources/TexturePackUtils.h"

#include <QCoreApplication>
#include <QDebug>

#include "resources/PackFiles.h"
#include "resources/TexturePack.h"

namespace TexturePackUtils {

namespace {

const QString PackTxt = QStringLiteral("pack.txt");

PackFiles::ReadResult unreadablePackTxt(const QString& error)
{
    return std::unexpected(QCoreApplication::translate("TexturePackUtils", "Its pack.txt could not be read: %1").arg(error));
}

}  // namespace

PackFiles::ReadResult process(TexturePack& pack)
{
    return PackFiles::readByType(
        pack.type(), [&] { return processZIP(pack); }, [&] { return processFolder(pack); }, "Invalid type for resource pack parse task!");
}

PackFiles::ReadResult processZIP(TexturePack& pack)
{
    const QString path = pack.fileinfo().filePath();
    auto data = PackFiles::read(ResourceType::ZIPFILE, path, PackTxt, PackFiles::TextLimit);
    if (!data) {
        qWarning() << "Could not read pack.txt from texture pack at" << path << "-" << data.error();
        return unreadablePackTxt(data.error());
    }
    return processPackTXT(pack, std::move(*data));
}

PackFiles::ReadResult processFolder(TexturePack& pack)
{
    auto data = PackFiles::read(ResourceType::FOLDER, pack.fileinfo().filePath(), PackTxt, PackFiles::TextLimit);
    return data ? processPackTXT(pack, std::move(*data)) : unreadablePackTxt(data.error());
}

PackFiles::ReadResult processPackTXT(TexturePack& pack, QByteArray&& data)
{
    // Bytes that are not valid UTF-8 become replacement characters instead of failing the read.
    pack.setDescription(QString::fromUtf8(data));
    return {};
}

// Takes a type and a path instead of a record, because TexturePack::loadIcon() has it run on a
// pool thread.
QImage processPackPNG(ResourceType type, const QString& path)
{
    return PackFiles::readPicture(type, path, "Texture pack at", "Invalid type for resource pack parse task!");
}

bool validate(QFileInfo file)
{
    TexturePack pack(file);
    return process(pack) && pack.valid();
}

}  // namespace TexturePackUtils
