#pragma once

#include <QMutex>
#include <QObject>

#include <atomic>
#include <functional>
#include <memory>

class QThread;

// Turns SIGINT and SIGTERM into a normal end of the event loop, so the quit hook writes and closes
// the log and the settings are left complete. The exit code is 128 plus the signal number, as
// shells report a program ended by that signal. A second signal ends the process at once.
//
// While start-up runs, the event loop does not, and a signal ends the process at once instead: start-up
// leaves nothing half done, since every file it writes is written whole or not at all.
class QuitOnSignal : public QObject {
    Q_OBJECT

public:
    explicit QuitOnSignal(QObject* parent = nullptr);
    ~QuitOnSignal() override;

    void setStartingUp(bool startingUp);
    // Runs, on a thread of its own, right before a signal ends the process during start-up.
    void setLastWords(std::function<void()> lastWords);

private:
    // On the watching thread: waits for the signals the handler passes on.
    void watch();

    int m_readFd = -1;
    std::unique_ptr<QThread> m_watcher;
    std::atomic<bool> m_startingUp{false};
    QMutex m_lastWordsMutex;
    std::function<void()> m_lastWords;
};
