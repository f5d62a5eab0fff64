/*
 * Builds the path of a cached file from its entry's fields.
 */
#include "net/MetaEntry.h"

#include "filesystem/Paths.h"

QString MetaEntry::getFullPath() const
{
    return FS::PathCombine(basePath, relativePath);
}
