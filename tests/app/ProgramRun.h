#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// The real program started the way a user starts it, headless. Every wait keeps this process's event
// loop running, so a test can serve the program over sockets meanwhile.
class ProgramRun {
public:
    struct Result {
        int exitCode = -1;
        QProcess::ExitStatus exitStatus = QProcess::CrashExit;
        QString out;
        QString err;
    };

    static QString programPath();
    // A copy of the program in a folder of its own, so files beside it can be arranged.
    static QString copyProgramTo(const QString& folder);
    // The newest log (or an older one) of a data directory.
    static QString logOf(const QString& dataDir, int number = 0);
    // The text shown once the main window is up.
    static inline const QString mainWindowShown = QStringLiteral("<> Main window shown.");

    ProgramRun(const QStringList& arguments, const QString& workDir, const QString& program = programPath());

    void setEnvironment(const QString& name, const QString& value);
    void unsetEnvironment(const QString& name);
    void setStandardErrorTerminal(int terminal);
    // Run as that user and group, which a test run by root needs to meet permissions.
    void setUser(int uid, int gid);
    // The program counts as up once its console, or this log file, shows the ready text.
    void setReadyLog(const QString& path);
    void setReadyText(const QString& text);

    bool start();
    // False when the program ended, or the deadline passed, before it was up.
    bool waitUntilUp(int milliseconds = 30000);
    void sendSignal(int signal);
    qint64 processId() const;
    // Waits for the end, killing the program after the deadline.
    Result finish(int milliseconds = 30000);
    // Starts the program; with a signal, sends it once the program is up; then waits for the end.
    Result run(int signal = 0);

private:
    void collect();
    bool isUp();

    QProcess m_process;
    QProcessEnvironment m_environment = QProcessEnvironment::systemEnvironment();
    QByteArray m_out;
    QByteArray m_err;
    int m_terminal = -1;
    int m_uid = -1;
    int m_gid = -1;
    QString m_readyLog;
    QString m_readyText = mainWindowShown;
};
