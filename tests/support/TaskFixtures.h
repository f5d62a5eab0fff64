#pragma once

// For test programs that link quor_tasks.

#include <QSignalSpy>

#include "tasks/Task.h"

namespace TestSupport {

// Starts the task and waits on this thread's event loop until it has finished; false when it did not
// within the time. A task that finishes inside start() counts as finished.
inline bool runToEnd(Task& task, int timeoutMs = 20000)
{
    QSignalSpy finished(&task, &Task::finished);
    task.start();
    return !finished.isEmpty() || finished.wait(timeoutMs);
}

}  // namespace TestSupport
