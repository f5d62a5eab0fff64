/*
 * Adds the exclusions common to the instance and modpack exports to a FileIgnoreProxy's lists,
 * keeping what these already hold.
 */
#include "ui/dialogs/ExportIgnores.h"

#include "filesystem/Paths.h"
#include "ui/framework/FileIgnoreProxy.h"

#include <QDir>

namespace ExportIgnores {

void addTo(FileIgnoreProxy& proxy, const QString& instanceRoot, const QString& gameRoot)
{
    // Paths count from the instance root: game folder /i/Pack/minecraft under /i/Pack gives
    // "minecraft", then "minecraft/logs".
    const QString game = QDir(instanceRoot).relativeFilePath(gameRoot);
    for (const char* path : {"logs", "crash-reports", ".cache", ".fabric", ".quilt"})
        proxy.ignoredPaths().insert(FS::PathCombine(game, QLatin1String(path)));
    proxy.ignoredFileNames() << QStringLiteral(".DS_Store") << QStringLiteral("thumbs.db") << QStringLiteral("Thumbs.db");
    proxy.ignoredNameEndings() << QStringLiteral(".heapdump") << QStringLiteral(".hprof");
}

}  // namespace ExportIgnores
