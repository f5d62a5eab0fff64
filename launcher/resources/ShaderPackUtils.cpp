#include "resources/ShaderPackUtils.h"

#include <QDebug>

#include <algorithm>

#include "archive/ArchiveReader.h"
#include "filesystem/Paths.h"
#include "resources/Resource.h"

namespace ShaderPackUtils {

namespace {

bool archiveHasShaders(const QString& path)
{
    TVSZip::ArchiveReader archive(path);
    if (!archive.collectFiles(false))
        return false;
    if (archive.exists(QStringLiteral("/shaders")))
        return true;
    // Packs whose top folder holds the shaders.
    const QStringList entries = archive.getFiles();
    return std::any_of(entries.cbegin(), entries.cend(),
                       [](const QString& entry) { return entry.contains(QLatin1String("/shaders/"), Qt::CaseInsensitive); });
}

}  // namespace

bool validate(const QFileInfo& file)
{
    const Resource pack(file);
    switch (pack.type()) {
        case ResourceType::ZIPFILE:
            return archiveHasShaders(file.filePath());
        case ResourceType::FOLDER:
            return QFileInfo(FS::PathCombine(file.filePath(), QStringLiteral("shaders"))).isDir();
        default:
            qWarning() << "Invalid type for shader pack parse task!";
            return false;
    }
}

}  // namespace ShaderPackUtils
