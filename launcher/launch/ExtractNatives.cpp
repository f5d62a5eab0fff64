#include "launch/ExtractNatives.h"

#include "archive/ArchiveReader.h"
#include "archive/ArchiveWriter.h"
#include "filesystem/FileOps.h"
#include "filesystem/Paths.h"
#include "instances/MinecraftInstance.h"
#include "launch/LaunchTask.h"

#include <QDir>

namespace {

std::expected<void, QString> extractJar(const QString& jar, const QString& folder, bool fixJniLib)
{
    const QString root = QDir(folder).canonicalPath().isEmpty() ? folder : QDir(folder).canonicalPath();
    TVSZip::DiskWriter writer = TVSZip::ArchiveWriter::createDiskWriter();
    if (!writer)
        return std::unexpected(QStringLiteral("Couldn't create a disk writer"));
    TVSZip::ArchiveReader reader(jar);
    return reader.parse([&](TVSZip::ArchiveReader::File* file) -> std::expected<void, QString> {
        QString name = file->filename();
        if (fixJniLib && name.endsWith(QLatin1String(".jnilib")))
            name = name.chopped(7) + QStringLiteral(".dylib");
        const QString target = QDir::cleanPath(QDir(root).filePath(name));
        if (!target.startsWith(QDir::cleanPath(root) + QLatin1Char('/')))
            return std::unexpected(QStringLiteral("File is outside root"));
        return file->writeFile(writer.get(), target, root, false);
    });
}

}  // namespace

void ExtractNatives::executeTask()
{
    MinecraftInstance* instance = m_parent->instance();
    const QStringList jars = instance->getNativeJars();
    if (jars.isEmpty()) {
        emitSucceeded();
        return;
    }
    const QString folder = instance->getNativePath();
    FS::ensureFolderPathExists(folder);
    const bool fixJniLib = instance->getJavaVersion().major() > 7;
    for (const QString& jar : jars) {
        if (auto result = extractJar(jar, folder, fixJniLib); !result) {
            const QString text = QStringLiteral("Couldn't extract native jar '%1' to destination '%2': %3");
            emit logLine(text.arg(jar, folder, result.error()), MessageLevel::Fatal);
            emitFailed(tr("Couldn't extract native jar '%1' to destination '%2': %3").arg(jar, folder, result.error()));
            return;
        }
    }
    emitSucceeded();
}

void ExtractNatives::finalize()
{
    FS::deletePath(m_parent->instance()->getNativePath());
}
