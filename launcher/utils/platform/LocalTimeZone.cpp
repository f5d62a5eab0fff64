#include "utils/platform/LocalTimeZone.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>
#include <ctime>

namespace LocalTimeZone {

QByteArray zoneNameOf(const QString& localtimePath, const QString& zoneFolder)
{
    const QFileInfo localtime(localtimePath);
    const QDir zones(zoneFolder);
    if (!localtime.isSymLink() || !localtime.exists() || !zones.exists())
        return {};
    const QString name = zones.relativeFilePath(localtime.symLinkTarget());
    if (name.isEmpty() || QDir::isAbsolutePath(name) || name.startsWith(QLatin1String("..")))
        return {};
    // The C library reads the zone from its own folder: it must be the very file the link names.
    if (QFileInfo(zones.filePath(name)).canonicalFilePath() != localtime.canonicalFilePath())
        return {};
    return QFile::encodeName(name);
}

void nameOnce()
{
    if (qEnvironmentVariableIsSet("TZ"))
        return;
    // A name rather than ":/etc/localtime": the programs we start inherit TZ, and Java reads a path
    // there as an unknown zone.
    const QString zoneFolder = qEnvironmentVariable("TZDIR", QStringLiteral("/usr/share/zoneinfo"));
    const QByteArray name = zoneNameOf(QStringLiteral("/etc/localtime"), zoneFolder);
    if (name.isEmpty())
        return;
    setenv("TZ", name.constData(), 0);
    tzset();
}

}  // namespace LocalTimeZone
