#include "net/MetaEntry.h"

#include <QDir>

QString MetaEntry::getFullPath() const
{
    if (basePath.isEmpty())
        return QDir::cleanPath(relativePath);
    if (relativePath.isEmpty())
        return QDir::cleanPath(basePath);
    return QDir::cleanPath(basePath + QLatin1Char('/') + relativePath);
}
