#pragma once

// For test programs that link quor_tasks.

#include <QDirIterator>
#include <QSignalSpy>
#include <QStringList>

#include "tasks/Task.h"

namespace TestSupport {

// What an instance task left below the instances folder, apart from the staging area and the group file:
// empty after a task that failed cleanly.
inline QStringList leftInstanceFiles(const QString& instancesFolder)
{
    QDirIterator left(instancesFolder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    QStringList files;
    while (left.hasNext())
        files.append(left.next());
    files.removeIf(
        [](const QString& path) { return path.endsWith(QLatin1String("/.tmp")) || path.endsWith(QLatin1String("instgroups.json")); });
    return files;
}

// Starts the task and waits on this thread's event loop until it has finished; false when it did not
// within the time. A task that finishes inside start() counts as finished.
inline bool runToEnd(Task& task, int timeoutMs = 20000)
{
    QSignalSpy finished(&task, &Task::finished);
    task.start();
    return !finished.isEmpty() || finished.wait(timeoutMs);
}

}  // namespace TestSupport
