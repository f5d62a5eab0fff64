/*
 * Runs a profiler's program as a child process and turns what becomes of it into the signal that
 * lets the launch go on or stops it. The process is held in m_profilerProcess from its start until
 * releaseProcess, which an abort, an exit and a failed start all go through.
 */
#include "launch/BaseProfiler.h"

void BaseProfiler::beginProfiling(LaunchTask* process)
{
    beginProfilingImpl(process);
}

void BaseProfiler::abortProfiling()
{
    abortProfilingImpl();
}

void BaseProfiler::abortProfilingImpl()
{
    if (!m_profilerProcess)
        return;
    m_profilerProcess->terminate();
    // Released before the signal, so the terminated process's own exit cannot report a second
    // abort.
    releaseProcess();
    emit abortLaunch(tr("Profiler aborted"));
}

void BaseProfiler::startProfilerProcess(const QString& program, const QStringList& arguments, const QString& startedMessage)
{
    auto* process = new QProcess(this);
    process->setProgram(program);
    process->setArguments(arguments);
    connect(process, &QProcess::started, this, [this, startedMessage] { emit readyToLaunch(startedMessage); });
    connect(process, &QProcess::finished, this, &BaseProfiler::profilerFinished);
    connect(process, &QProcess::errorOccurred, this, &BaseProfiler::profilerFailed);
    m_profilerProcess = process;
    process->start();
}

void BaseProfiler::profilerFinished(int, QProcess::ExitStatus status)
{
    // A normal exit leaves the launch alone, whatever its exit code.
    if (status == QProcess::CrashExit)
        emit abortLaunch(tr("Profiler aborted"));
    releaseProcess();
}

void BaseProfiler::profilerFailed(QProcess::ProcessError error)
{
    // Without a started profiler nothing would ever let the launch go on.
    if (error != QProcess::FailedToStart)
        return;
    releaseProcess();
    emit abortLaunch(tr("Profiler aborted"));
}

void BaseProfiler::releaseProcess()
{
    if (!m_profilerProcess)
        return;
    m_profilerProcess->disconnect(this);
    // Deferred, because this also runs in slots called by the process's own signals.
    m_profilerProcess->deleteLater();
    m_profilerProcess = nullptr;
}
