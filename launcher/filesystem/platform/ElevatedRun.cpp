#include "filesystem/platform/ElevatedRun.h"

#include <QProcess>

namespace FS::Platform {

QString executableName(const QString& baseName)
{
    return baseName;
}

bool runElevatedAndWait(const QString& program, const QStringList& arguments)
{
    QProcess process;
    // The helper's log lines end up where the launcher's own console output goes.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted(-1))
        return false;
    process.waitForFinished(-1);
    return true;
}

}  // namespace FS::Platform
