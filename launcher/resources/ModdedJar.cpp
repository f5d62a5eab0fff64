/*
 * Builds a jar by writing the enabled mods from last to first and the game jar's own entries at
 * the end. The set of names already written travels through the whole fill, so what is merged
 * later gives way to what is there. Any error stops the fill, and the half-written target is
 * closed and discarded before the error is returned.
 */
#include "resources/ModdedJar.h"

#include "archive/ArchiveWriter.h"
#include "archive/ZipContents.h"
#include "resources/Mod.h"

#include <QDebug>
#include <QDir>
#include <QSet>

namespace TVSZip {

namespace {

// Adds one jar mod; names written by zip and single-file mods join added.
std::expected<void, QString> addMod(ArchiveWriter& jar, const Mod& mod, QSet<QString>& added)
{
    const QFileInfo info = mod.fileinfo();
    const auto failed = [&info](const QString& error) {
        return std::unexpected(QStringLiteral("Failed to add %1 to the jar: %2").arg(info.fileName(), error));
    };
    switch (mod.type()) {
        case ResourceType::ZIPFILE:
            if (auto merged = mergeZipFiles(jar, info, added); !merged)
                return failed(merged.error());
            return {};
        case ResourceType::SINGLEFILE:
            if (auto written = jar.addFile(info.absoluteFilePath(), info.fileName()); !written)
                return failed(written.error());
            added.insert(info.fileName());
            return {};
        case ResourceType::FOLDER: {
            const QString folder = info.absoluteFilePath();
            const QString parent = info.absolutePath();
            QList<QFileInfo> files;
            collectFileListRecursively(folder, QString(), &files);
            // Entries are named from the parent, so they begin with the folder's own name.
            const QDir parentDir(parent);
            // A folder "extra" holding "a/B.class" is compared as "extra/a/B.class", the same form
            // of name that the earlier mods put into the set.
            files.removeIf([&](const QFileInfo& file) { return added.contains(parentDir.relativeFilePath(file.absoluteFilePath())); });
            if (auto written = compressDirFiles(jar, parent, files); !written)
                return failed(written.error());
            qDebug() << "Adding folder" << info.fileName() << "from" << folder;
            return {};
        }
        case ResourceType::LITEMOD:
        case ResourceType::UNKNOWN:
            break;
    }
    return std::unexpected(QStringLiteral("Failed to add unknown mod type %1 to the jar.").arg(info.fileName()));
}

std::expected<void, QString> addContents(ArchiveWriter& jar, const QString& sourceJarPath, const QList<Mod*>& mods)
{
    QSet<QString> added;
    // Backwards, because the first writer of a name keeps it: if zip mods 1 and 2 both hold
    // "a.class", mod 2 is merged first and its copy stays.
    for (auto mod = mods.crbegin(); mod != mods.crend(); ++mod) {
        if (!(*mod)->enabled())
            continue;
        if (auto result = addMod(jar, **mod, added); !result)
            return result;
    }
    // Matches the text anywhere in the name, and only for the game jar; mod archives are merged
    // without this filter. The signature describes the original classes, so it could not hold for
    // a modified jar.
    const auto unsigned_ = [](const QString& name) { return !name.contains(QLatin1String("META-INF")); };
    if (auto merged = mergeZipFiles(jar, QFileInfo(sourceJarPath), added, unsigned_); !merged)
        return std::unexpected(QStringLiteral("Failed to insert minecraft.jar contents: %1").arg(merged.error()));
    return {};
}

}  // namespace

std::expected<void, QString> createModdedJar(const QString& sourceJarPath, const QString& targetJarPath, const QList<Mod*>& mods)
{
    ArchiveWriter jar(targetJarPath);
    if (auto opened = jar.open(); !opened) {
        std::ignore = jar.close();
        discardArchive(targetJarPath);
        return std::unexpected(QStringLiteral("Could not open minecraft.jar for modding: %1").arg(opened.error()));
    }
    if (auto filled = addContents(jar, sourceJarPath, mods); !filled) {
        // The fill error is the one the caller gets; an error from closing is only logged. Closing
        // comes before discarding so that the writer is done with the file.
        if (auto closed = jar.close(); !closed)
            qCritical() << "Discarding failed result:" << closed.error();
        discardArchive(targetJarPath);
        return filled;
    }
    // Closing can still fail after every entry was added, so success is reported only after it.
    if (auto closed = jar.close(); !closed) {
        discardArchive(targetJarPath);
        return std::unexpected(QStringLiteral("Failed to finalize minecraft.jar: %1").arg(closed.error()));
    }
    return {};
}

}  // namespace TVSZip
