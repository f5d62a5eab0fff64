#pragma once

#include "launch/LaunchStep.h"
#include "tasks/Task.h"
#include "utils/MessageLevel.h"
#include "utils/QObjectPtr.h"

#include <QList>
#include <QString>
#include <QStringList>

class MinecraftInstance;

// Stand-in for the launch of an instance: it holds its steps and takes what they report (console lines
// go to the log, readiness and progress requests are passed on), but it runs none of them and fails when
// started. Running the steps, the console log model and pausing come with the launch pipeline.
class LaunchTask : public Task {
    Q_OBJECT

public:
    // The instance is not owned.
    explicit LaunchTask(MinecraftInstance* instance);

    MinecraftInstance* instance() const { return m_instance; }
    void appendStep(const shared_qobject_ptr<LaunchStep>& step);
    void prependStep(const shared_qobject_ptr<LaunchStep>& step);
    QList<shared_qobject_ptr<LaunchStep>> steps() const { return m_steps; }

Q_SIGNALS:
    // A step waits for the go-ahead before the game starts.
    void readyForLaunch();
    // A step asks the user interface to show its progress.
    void requestProgress(Task* step);

public Q_SLOTS:
    void onLogLine(QString line, MessageLevel level = MessageLevel::Launcher);
    void onLogLines(const QStringList& lines, MessageLevel level = MessageLevel::Launcher);
    void onReadyForLaunch();
    void onStepFinished();
    void onProgressReportingRequested();

protected:
    void executeTask() override;

private:
    MinecraftInstance* m_instance;
    QList<shared_qobject_ptr<LaunchStep>> m_steps;
};
