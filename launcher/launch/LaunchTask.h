#pragma once

#include "launch/LaunchStep.h"
#include "launch/LogParser.h"
#include "tasks/Task.h"
#include "utils/MessageLevel.h"
#include "utils/QObjectPtr.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <limits>
#include <utility>
#include <vector>

class LogModel;
class MinecraftInstance;

// The launch of an instance: its steps run one after another on the GUI thread, a step may hold the
// launch until the user interface lets it go on (proceed), and when the launch ends every started step is
// finalized, the last one first. Every line a step reports becomes a censored line of the launch's console
// model; the game's log4j events on its output streams are read into console lines on the way.
class LaunchTask : public Task {
    Q_OBJECT

public:
    enum class State { NotStarted, Running, Waiting, Aborted, Finished };

    // A new launch of the instance, which is marked running from now until the launch ends; the caller
    // is its owner.
    static shared_qobject_ptr<LaunchTask> create(MinecraftInstance* instance);
    // The instance is not owned. create() is how a launch is made; this leaves the instance alone.
    explicit LaunchTask(MinecraftInstance* instance);
    ~LaunchTask() override;

    MinecraftInstance* instance() const { return m_instance; }
    State launchState() const { return m_state; }

    // Before start only.
    void appendStep(const shared_qobject_ptr<LaunchStep>& step);
    void prependStep(const shared_qobject_ptr<LaunchStep>& step);
    QList<shared_qobject_ptr<LaunchStep>> steps() const { return m_steps; }

    // Private texts (session values) and what replaces them in the console.
    void setCensorFilter(const QMap<QString, QString>& filter);
    QString censorPrivateInfo(QString line) const;
    // The length of the longest private text; 0 without any.
    qsizetype longestCensoredText() const { return m_censorOrder.empty() ? 0 : m_censorOrder.front().first.size(); }

    // Made on first use, sized and set to stop on overflow as the instance's settings say.
    shared_qobject_ptr<LogModel> getLogModel();

    // The command split into arguments, variables expanded from the instance's launch environment (or,
    // without isLaunch, its plain environment). No shell is involved.
    QStringList substituteVariables(const QString& command, bool isLaunch) const;

    // Lets a waiting step continue; nothing unless the launch waits.
    void proceed();

    // The game process's id; -1 while none runs.
    void setPid(qint64 pid) { m_pid = pid; }
    qint64 pid() const { return m_pid; }
    // The game's process has ended: the launch's remaining lines (its end and why) reach the console even
    // while the user has paused it.
    void gameEnded() { m_ending = true; }

    bool canAbort() const override;

Q_SIGNALS:
    // A step waits for the go-ahead before the game starts.
    void readyForLaunch();
    // A step asks the user interface to show its progress.
    void requestProgress(Task* step);

public Q_SLOTS:
    bool abort() override;

    void onLogLine(QString line, MessageLevel level = MessageLevel::Launcher);
    void onLogLines(const QStringList& lines, MessageLevel level = MessageLevel::Launcher);
    void onReadyForLaunch();
    void onStepFinished();
    void onProgressReportingRequested();

protected:
    void executeTask() override;

protected Q_SLOTS:
    void emitSucceeded() override;
    void emitFailed(QString reason = QString()) override;

private:
    void init();
    void finalizeSteps(bool successful, const QString& error);
    void logFailure(const QString& reason);
    LogModel& logModel();
    void appendLine(MessageLevel level, const QString& line);
    // Reads a line of the game's output streams for log4j events; false for lines of other levels.
    bool parseGameOutput(const QString& line, MessageLevel level);
    // "HH:mm:ss" of the time in the local time zone.
    QString localTimeOfDay(const QDateTime& time);
    void appendPlainText(const QString& text);
    void appendPlainLine(QString line);

    MinecraftInstance* m_instance;
    QList<shared_qobject_ptr<LaunchStep>> m_steps;
    QMap<QString, QString> m_censorFilter;
    // The filter's entries with the longest texts first, so that no part of a longer secret is left.
    std::vector<std::pair<QString, QString>> m_censorOrder;
    shared_qobject_ptr<LogModel> m_logModel;
    LogParser m_stdoutParser;
    LogParser m_stderrParser;
    int m_currentStep = -1;
    State m_state = State::NotStarted;
    qint64 m_pid = -1;
    bool m_ending = false;
    // The local offset from UTC of one quarter hour, the one of the latest event.
    qint64 m_offsetBlock = std::numeric_limits<qint64>::min();
    int m_offsetSeconds = 0;
};
