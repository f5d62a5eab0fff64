#pragma once

#include "launch/BaseExternalTool.h"

#include <QProcess>

class LaunchTask;

// A profiler that a launch waits for just before the game starts: once it is attached to the game's
// process it lets the launch go on (readyToLaunch), or it stops the launch (abortLaunch).
class BaseProfiler : public BaseExternalTool {
    Q_OBJECT

public:
    using BaseExternalTool::BaseExternalTool;

public Q_SLOTS:
    // The launch's game process has started (LaunchTask::pid).
    void beginProfiling(LaunchTask* process);
    void abortProfiling();

Q_SIGNALS:
    void readyToLaunch(const QString& message);
    void abortLaunch(const QString& message);

protected:
    virtual void beginProfilingImpl(LaunchTask* process) = 0;
    virtual void abortProfilingImpl();

    // Starts the profiler's program: once it runs the launch goes on with startedMessage; a program that
    // cannot be started or crashes stops the launch.
    void startProfilerProcess(const QString& program, const QStringList& arguments, const QString& startedMessage);

private:
    void profilerFinished(int exitCode, QProcess::ExitStatus status);
    void profilerFailed(QProcess::ProcessError error);
    void releaseProcess();

    QProcess* m_profilerProcess = nullptr;
};
