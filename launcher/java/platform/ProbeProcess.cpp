#include "java/platform/ProbeProcess.h"

#include <QProcess>

#include <signal.h>
#include <unistd.h>

namespace ProbeProcess {

void startInOwnGroup(QProcess& process)
{
    // Runs in the child between fork and exec: only async-signal-safe calls.
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
}

void killGroup(QProcess& process)
{
    const qint64 pid = process.processId();
    if (pid > 0)
        ::kill(-pid_t(pid), SIGKILL);
    // The leader's end is told through QProcess, which also reaps it.
    process.kill();
}

}  // namespace ProbeProcess
