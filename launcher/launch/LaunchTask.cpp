#include "launch/LaunchTask.h"

#include <QDebug>

LaunchTask::LaunchTask(MinecraftInstance* instance) : m_instance(instance) {}

void LaunchTask::appendStep(const shared_qobject_ptr<LaunchStep>& step)
{
    m_steps.append(step);
}

void LaunchTask::prependStep(const shared_qobject_ptr<LaunchStep>& step)
{
    m_steps.prepend(step);
}

void LaunchTask::onLogLine(QString line, MessageLevel level)
{
    qDebug().noquote() << "Launch line" << int(level) << line;
}

void LaunchTask::onLogLines(const QStringList& lines, MessageLevel level)
{
    for (const QString& line : lines)
        onLogLine(line, level);
}

void LaunchTask::onReadyForLaunch()
{
    emit readyForLaunch();
}

void LaunchTask::onStepFinished() {}

void LaunchTask::onProgressReportingRequested()
{
    emit requestProgress(qobject_cast<Task*>(sender()));
}

void LaunchTask::executeTask()
{
    emitFailed(tr("Launching is not available yet."));
}
