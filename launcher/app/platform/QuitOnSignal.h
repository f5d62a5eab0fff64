#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGINT and SIGTERM into a normal end of the event loop, so the quit hook writes and closes
// the log and the settings are left complete. The exit code is 128 plus the signal number, as
// shells report a program ended by that signal. A second signal ends the process at once.
class QuitOnSignal : public QObject {
    Q_OBJECT

public:
    explicit QuitOnSignal(QObject* parent = nullptr);
    ~QuitOnSignal() override;

private:
    void onSignal();

    QSocketNotifier* m_notifier = nullptr;
    int m_readFd = -1;
};
