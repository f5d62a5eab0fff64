/*
 * Finds a free name by testing the plain path and then numbered ones; it creates nothing, so the
 * name is free only until something else takes it.
 */
#include "accounts/UniqueFile.h"

#include "filesystem/Paths.h"

#include <QFileInfo>

QString getUniqueFile(const QString& folder, const QString& fileName)
{
    const QString plain = FS::PathCombine(folder, fileName);
    if (!FS::entryExists(plain))
        return plain;
    const QFileInfo info(fileName);
    for (int n = 1; n <= 256; ++n) {
        const QString candidate = FS::PathCombine(folder, QStringLiteral("%1%2.%3").arg(info.completeBaseName()).arg(n).arg(info.suffix()));
        if (!FS::entryExists(candidate))
            return candidate;
    }
    return {};
}
