#include "filesystem/platform/LocalSocketName.h"

#include <QDir>
#include <QFile>

#include <sys/un.h>

namespace FS::Platform {

QString localSocketName(const QString& name)
{
    // Qt binds in a temporary folder named after the socket before moving it into place.
    constexpr qsizetype reserve = 16;
    constexpr qsizetype limit = qsizetype(sizeof(sockaddr_un::sun_path)) - 1;
    for (const auto& folder : {QDir::tempPath(), QStringLiteral("/tmp")}) {
        const auto path = QDir(folder).absoluteFilePath(name);
        if (QFile::encodeName(path).size() + reserve <= limit)
            return path;
    }
    return name;
}

}  // namespace FS::Platform
