/*
 * Gives a null string whatever path is passed.
 */
#include "filesystem/platform/PlatformPaths.h"

namespace FS::Platform {

QString shortPathName(const QString&)
{
    return QString();
}

}  // namespace FS::Platform
