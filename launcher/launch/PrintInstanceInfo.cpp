/*
 * Logs the facts about the machine as one block, then the instance's own description for the
 * session and join target, and succeeds without waiting for anything.
 */
#include "launch/PrintInstanceInfo.h"

#include "instances/MinecraftInstance.h"
#include "launch/LaunchTask.h"
#include "utils/HardwareInfo.h"

#include <QSysInfo>

void PrintInstanceInfo::executeTask()
{
    // The empty strings at both ends set the block off with blank lines.
    QStringList lines{QString()};
    lines << QStringLiteral("OS: %1 | %2 | %3").arg(QSysInfo::prettyProductName(), QSysInfo::kernelType(), QSysInfo::kernelVersion());
    lines << QStringLiteral("CPU: ") + HardwareInfo::cpuInfo();
    lines << QStringLiteral("RAM: %1 MiB (available: %2 MiB)").arg(HardwareInfo::totalRamMiB()).arg(HardwareInfo::availableRamMiB());
    lines << HardwareInfo::gpuInfo() << QString();
    emit logLines(lines, MessageLevel::Launcher);
    emit logLines(m_parent->instance()->verboseDescription(m_session, m_targetToJoin), MessageLevel::Launcher);
    emitSucceeded();
}
