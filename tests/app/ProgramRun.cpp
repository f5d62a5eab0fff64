/*
 * Runs the launcher binary as a child process and gathers what it prints until it ends. The
 * setters for environment, terminal and user only record values, which start() hands to QProcess,
 * so they must be called before it. Output is appended by collect() to two buffers that isUp()
 * searches and finish() returns.
 */
#include "ProgramRun.h"

#include "FileFixtures.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTest>

#include <grp.h>
#include <unistd.h>
#include <csignal>

QString ProgramRun::programPath()
{
    return QDir(qEnvironmentVariable("QUOR_BINARY_DIR")).filePath(QStringLiteral("quorlauncher"));
}

QString ProgramRun::copyProgramTo(const QString& folder)
{
    QDir().mkpath(folder);
    const QString copy = QDir(folder).filePath(QStringLiteral("quorlauncher"));
    QFile::copy(programPath(), copy);
    // The program finds its libraries in lib/ beside itself, as an installed tree does.
    QFile::link(QDir(qEnvironmentVariable("QUOR_BINARY_DIR")).filePath(QStringLiteral("lib")), QDir(folder).filePath(QStringLiteral("lib")));
    return copy;
}

QString ProgramRun::logOf(const QString& dataDir, int number)
{
    return QString::fromUtf8(TestSupport::readFile(QDir(dataDir).filePath(QStringLiteral("logs/QuorLauncher-%1.log").arg(number))));
}

ProgramRun::ProgramRun(const QStringList& arguments, const QString& workDir, const QString& program)
{
    m_process.setProgram(program);
    m_process.setArguments(arguments);
    m_process.setWorkingDirectory(workDir);
    // Dropped from the inherited environment, so a run sees this variable only when
    // setEnvironment() puts it back.
    m_environment.remove(QStringLiteral("QUORLAUNCHER_DATA_DIR"));
}

void ProgramRun::setEnvironment(const QString& name, const QString& value)
{
    m_environment.insert(name, value);
}

void ProgramRun::unsetEnvironment(const QString& name)
{
    m_environment.remove(name);
}

void ProgramRun::setStandardErrorTerminal(int terminal)
{
    m_terminal = terminal;
}

void ProgramRun::setUser(int uid, int gid)
{
    m_uid = uid;
    m_gid = gid;
}

void ProgramRun::setReadyLog(const QString& path)
{
    m_readyLog = path;
}

void ProgramRun::setReadyText(const QString& text)
{
    m_readyText = text;
}

bool ProgramRun::start()
{
    m_process.setProcessEnvironment(m_environment);
    // This runs in the child between fork and exec, so it holds copies of the values and makes
    // only system calls.
    m_process.setChildProcessModifier([terminal = m_terminal, uid = m_uid, gid = m_gid] {
        if (terminal >= 0)
            ::dup2(terminal, STDERR_FILENO);
        // The groups go first, because after setuid() the process may no longer change them. A
        // failure exits with 127 instead of running the program as the wrong user.
        if (uid >= 0 && (::setgroups(0, nullptr) != 0 || ::setgid(gid_t(gid)) != 0 || ::setuid(uid_t(uid)) != 0))
            ::_exit(127);
    });
    m_process.start();
    return m_process.waitForStarted();
}

bool ProgramRun::waitUntilUp(int milliseconds)
{
    QDeadlineTimer deadline(milliseconds);
    while (!isUp()) {
        if (m_process.state() != QProcess::Running || deadline.hasExpired())
            return false;
        QTest::qWait(10);
    }
    return true;
}

void ProgramRun::sendSignal(int signal)
{
    if (m_process.state() == QProcess::Running)
        ::kill(pid_t(m_process.processId()), signal);
}

qint64 ProgramRun::processId() const
{
    return m_process.processId();
}

ProgramRun::Result ProgramRun::finish(int milliseconds)
{
    QDeadlineTimer deadline(milliseconds);
    while (m_process.state() != QProcess::NotRunning && !deadline.hasExpired())
        QTest::qWait(10);
    if (m_process.state() != QProcess::NotRunning) {
        // A killed program is still waited for, so that the exit status and the last output are
        // there to be read.
        m_process.kill();
        m_process.waitForFinished();
    }
    collect();
    return {m_process.exitCode(), m_process.exitStatus(), QString::fromLocal8Bit(m_out), QString::fromLocal8Bit(m_err)};
}

ProgramRun::Result ProgramRun::run(int signal)
{
    // A failed start gives the default result: exit code -1 and CrashExit.
    if (!start())
        return {};
    if (signal != 0) {
        waitUntilUp();
        sendSignal(signal);
    }
    return finish();
}

void ProgramRun::collect()
{
    m_out += m_process.readAllStandardOutput();
    m_err += m_process.readAllStandardError();
}

bool ProgramRun::isUp()
{
    collect();
    // The whole buffer is searched, not just the newest piece, so a ready text that arrives split
    // over two reads is found.
    return m_err.contains(m_readyText.toUtf8()) ||
           (!m_readyLog.isEmpty() && QString::fromUtf8(TestSupport::readFile(m_readyLog)).contains(m_readyText));
}
