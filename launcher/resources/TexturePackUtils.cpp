#include "resources/TexturePackUtils.h"

#include <QDebug>

#include "resources/PackFiles.h"
#include "resources/TexturePack.h"

namespace TexturePackUtils {

namespace {

const QString PackTxt = QStringLiteral("pack.txt");

}  // namespace

bool process(TexturePack& pack)
{
    return PackFiles::readByType(
        pack.type(), [&] { return processZIP(pack); }, [&] { return processFolder(pack); }, "Invalid type for resource pack parse task!");
}

bool processZIP(TexturePack& pack)
{
    const QString path = pack.fileinfo().filePath();
    auto data = PackFiles::read(ResourceType::ZIPFILE, path, PackTxt, PackFiles::TextLimit);
    if (!data) {
        qWarning() << "Could not read pack.txt from texture pack at" << path << "-" << data.error();
        return false;
    }
    return processPackTXT(pack, std::move(*data));
}

bool processFolder(TexturePack& pack)
{
    auto data = PackFiles::read(ResourceType::FOLDER, pack.fileinfo().filePath(), PackTxt, PackFiles::TextLimit);
    return data && processPackTXT(pack, std::move(*data));
}

bool processPackTXT(TexturePack& pack, QByteArray&& data)
{
    pack.setDescription(QString::fromUtf8(data));
    return true;
}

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
