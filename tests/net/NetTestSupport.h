#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QStringList>

#include "tasks/Task.h"

namespace NetTests {

// Starts the task and waits until it has finished; false when it did not within the time.
inline bool runToEnd(Task& task, int timeoutMs = 10000)
{
    QSignalSpy finished(&task, &Task::finished);
    task.start();
    return !finished.isEmpty() || finished.wait(timeoutMs);
}

inline bool writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every entry of the folder, hidden ones included (left-over temporary files show up here).
inline QStringList folderEntries(const QString& path)
{
    return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace NetTests
