/*
 * Turns a command line into a child process and the end of that process into the step's result.
 * executeTask only starts the process and returns; the step ends later in onState, driven by the
 * process's state signal.
 */
#include "launch/LaunchCommand.h"

#include "instances/MinecraftInstance.h"
#include "launch/LaunchTask.h"

LaunchCommand::LaunchCommand(LaunchTask* parent, QString command, QString action)
    : LaunchStep(parent), m_process(QStringConverter::System), m_command(std::move(command)), m_action(std::move(action))
{
    // The environment is taken when the step is built, not when it runs.
    m_process.setProcessEnvironment(parent->instance()->createEnvironment());
    connect(&m_process, &LoggedProcess::log, this, &LaunchStep::logLines);
    connect(&m_process, &LoggedProcess::stateChanged, this, &LaunchCommand::onState);
}

void LaunchCommand::setWorkingDirectory(const QString& directory)
{
    m_process.setWorkingDirectory(directory);
}

void LaunchCommand::executeTask()
{
    QStringList arguments = m_parent->substituteVariables(m_command, false);
    emit logLine(tr("Running %1 command: %2").arg(m_action, arguments.join(u' ')), MessageLevel::Launcher);
    if (arguments.isEmpty()) {
        fail(tr("%1 command is empty, skipping.").arg(m_action));
        return;
    }
    // The first word is the program: "backup --all" starts "backup" with the one argument "--all".
    const QString program = arguments.takeFirst();
    m_process.start(program, arguments);
}

void LaunchCommand::onState(LoggedProcess::State state)
{
    const bool ended = state == LoggedProcess::FailedToStart || state == LoggedProcess::Crashed || state == LoggedProcess::Aborted ||
                       state == LoggedProcess::Finished;
    // Starting and running are reported here too and must not end the step.
    if (!ended)
        return;
    if (state == LoggedProcess::Finished && m_process.exitCode() == 0) {
        emit logLine(tr("%1 command ran successfully.\n\n").arg(m_action), MessageLevel::Launcher);
        emitSucceeded();
        return;
    }
    fail(tr("%1 command failed with code %2.\n\n").arg(m_action).arg(m_process.exitCode()));
}

void LaunchCommand::fail(const QString& message)
{
    emit logLine(message, MessageLevel::Fatal);
    emitFailed(message);
}

bool LaunchCommand::abort()
{
    const auto state = m_process.state();
    // The step is not ended here: the killed process changes state, and onState then fails the
    // step.
    if (state == LoggedProcess::Starting || state == LoggedProcess::Running)
        m_process.kill();
    return true;
}
