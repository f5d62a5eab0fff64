#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>

#include <algorithm>

#include "tasks/Task.h"

// A task for tests that ends how and when the test says.
class ControlledTask : public Task {
public:
    // What the task does when it runs (None: it waits for the test).
    enum class Outcome { None, Succeed, Fail, AbortSelf };
    // How it answers abort(): as the base does, accept and end aborted, refuse and keep running,
    // fail while stopping, or accept and end only later.
    enum class AbortReply { Base, Accept, Refuse, FailInstead, AcceptLater };

    explicit ControlledTask(Outcome onStart = Outcome::None, const QString& reason = {}, bool showDebug = true)
        : Task(showDebug), m_onStart(onStart), m_reason(reason)
    {
    }

    void setAbortReply(AbortReply reply) { m_abortReply = reply; }
    int executions() const { return m_executions; }
    int abortCalls() const { return m_abortCalls; }

    void succeed() { emitSucceeded(); }
    void fail(const QString& reason) { emitFailed(reason); }
    void abortSelf() { emitAborted(); }
    void end(Outcome outcome, const QString& reason = {})
    {
        switch (outcome) {
            case Outcome::None:
                break;
            case Outcome::Succeed:
                succeed();
                break;
            case Outcome::Fail:
                fail(reason);
                break;
            case Outcome::AbortSelf:
                abortSelf();
                break;
        }
    }

    bool abort() override
    {
        m_abortCalls++;
        switch (m_abortReply) {
            case AbortReply::Base:
                return Task::abort();
            case AbortReply::Accept:
                if (isRunning())
                    emitAborted();
                return true;
            case AbortReply::Refuse:
                return false;
            case AbortReply::FailInstead:
                if (isRunning())
                    emitFailed(QStringLiteral("Stopped badly"));
                return true;
            case AbortReply::AcceptLater:
                return true;
        }
        return false;
    }

protected:
    void executeTask() override
    {
        m_executions++;
        end(m_onStart, m_reason);
    }

private:
    Outcome m_onStart;
    QString m_reason;
    AbortReply m_abortReply = AbortReply::Base;
    int m_executions = 0;
    int m_abortCalls = 0;
};

using ControlledTaskPtr = shared_qobject_ptr<ControlledTask>;

namespace TaskTests {

// Lets the queued scheduler calls and sub-task starts run.
inline void settle()
{
    for (int i = 0; i < 20; i++)
        QCoreApplication::processEvents();
}

// Queues `count` new sub-tasks that all do `onStart` when they run.
template <typename Composite>
QList<ControlledTaskPtr> fill(Composite& composite,
                              int count,
                              ControlledTask::Outcome onStart = ControlledTask::Outcome::None,
                              const QString& reason = {})
{
    QList<ControlledTaskPtr> tasks;
    for (int i = 0; i < count; i++) {
        tasks.append(makeShared<ControlledTask>(onStart, reason));
        composite.addTask(tasks.constLast());
    }
    return tasks;
}

inline int runningCount(const QList<ControlledTaskPtr>& tasks)
{
    return static_cast<int>(std::count_if(tasks.cbegin(), tasks.cend(), [](const auto& task) { return task->isRunning(); }));
}

}  // namespace TaskTests
