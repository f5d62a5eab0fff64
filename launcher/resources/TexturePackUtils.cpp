#include "resources/TexturePackUtils.h"

#include <QDebug>

#include "resources/PackFiles.h"
#include "resources/TexturePack.h"

namespace TexturePackUtils {

bool process(TexturePack& pack)
{
    if (pack.type() != ResourceType::ZIPFILE && pack.type() != ResourceType::FOLDER) {
        qWarning() << "Invalid type for resource pack parse task!";
        return false;
    }
    auto data = PackFiles::read(pack.type(), pack.fileinfo().filePath(), QStringLiteral("pack.txt"));
    if (!data) {
        if (pack.type() == ResourceType::ZIPFILE)
            qWarning() << "Could not read pack.txt from texture pack at" << pack.fileinfo().filePath() << "-" << data.error();
        return false;
    }
    pack.setDescription(QString::fromUtf8(*data));
    return true;
}

bool validate(const QFileInfo& file)
{
    TexturePack pack(file);
    return process(pack) && pack.valid();
}

}  // namespace TexturePackUtils
