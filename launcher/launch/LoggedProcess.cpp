/*
 * Turns the raw output of a child process into lists of lines, and its start and end into states.
 * The bytes of each stream go through readStream, which sends out the finished lines and keeps the
 * rest in that stream's tail until more arrives. When the child ends, onFinished flushes both
 * tails before it reports the outcome, so the closing words follow the output. State changes go
 * through changeState.
 */
#include "launch/LoggedProcess.h"

#include <QDebug>

#include <algorithm>

// Each stream has its own decoder because a decoder keeps state: the bytes of a character cut by
// the end of one read are completed by the next read of the same stream.
LoggedProcess::LoggedProcess(QStringConverter::Encoding encoding, QObject* parent)
    : QProcess(parent), m_out{QStringDecoder(encoding), {}}, m_err{QStringDecoder(encoding), {}}
{
    connect(this, &QProcess::readyReadStandardOutput, this, &LoggedProcess::readStandardOutput);
    connect(this, &QProcess::readyReadStandardError, this, &LoggedProcess::readStandardError);
    connect(this, &QProcess::finished, this, &LoggedProcess::onFinished);
    connect(this, &QProcess::errorOccurred, this, &LoggedProcess::onError);
    connect(this, &QProcess::stateChanged, this, &LoggedProcess::onProcessState);
}

LoggedProcess::~LoggedProcess()
{
    // QProcess kills a child it still counts as running; declaring it stopped lets it go on.
    if (m_detachable)
        setProcessState(QProcess::NotRunning);
}

// The flag is set before the kill, since onFinished reads it to tell this end from a crash.
void LoggedProcess::kill()
{
    m_aborting = true;
    QProcess::kill();
}

void LoggedProcess::readStandardOutput()
{
    readStream(m_out, readAllStandardOutput(), MessageLevel::StdOut);
}

void LoggedProcess::readStandardError()
{
    readStream(m_err, readAllStandardError(), MessageLevel::StdErr);
}

void LoggedProcess::readStream(Stream& stream, const QByteArray& bytes, MessageLevel level)
{
    QString text = std::exchange(stream.tail, QString());
    text += stream.decoder.decode(bytes);
    text.remove(u'\r');
    // With "ab" as the tail, a read of "c", a line break and "d" sends "abc" and keeps "d". Text
    // that ends in a line break leaves an empty tail.
    QStringList lines = text.split(u'\n');
    stream.tail = lines.takeLast();
    // A line that never ends is passed on in pieces rather than held without bound.
    if (stream.tail.size() > maxHeldLine) {
        QString piece = std::exchange(stream.tail, QString());
        if (m_censor) {
            piece = m_censor(std::move(piece));
            // A secret cut here would match in neither piece: what could begin one waits for the rest.
            const qsizetype keep = std::min(piece.size(), std::max<qsizetype>(0, m_longestSecret - 1));
            // With a longest secret of 10 characters, the last 9 stay back, as a secret that
            // begins there may still be unfinished.
            stream.tail = piece.right(keep);
            piece.chop(keep);
        }
        if (!piece.isEmpty())
            lines.append(std::move(piece));
    }
    emit log(lines, level);
}

void LoggedProcess::setCensor(Censor censor, qsizetype longestSecret)
{
    m_censor = std::move(censor);
    m_longestSecret = longestSecret;
}

void LoggedProcess::flushTails()
{
    // Output still unread, and what the child wrote last without a line break, belong before its end.
    const std::pair<Stream*, MessageLevel> streams[] = {{&m_out, MessageLevel::StdOut}, {&m_err, MessageLevel::StdErr}};
    for (const auto& [stream, level] : streams) {
        const QByteArray unread = level == MessageLevel::StdOut ? readAllStandardOutput() : readAllStandardError();
        if (!unread.isEmpty())
            readStream(*stream, unread, level);
        if (!stream->tail.isEmpty())
            emit log({std::exchange(stream->tail, QString())}, level);
    }
}

void LoggedProcess::onFinished(int exitCode, QProcess::ExitStatus status)
{
    // Stored before the state changes, so that a slot on stateChanged already reads the right
    // exitCode().
    m_exitCode = exitCode;
    flushTails();
    // Asked before the exit status, because a killed child can be reported as a crash too.
    if (m_aborting) {
        emit log({tr("Process was killed by user.")}, MessageLevel::Error);
        changeState(Aborted);
    } else if (status == QProcess::CrashExit) {
        const QString text = exitCode == -1 ? tr("Process crashed.") : tr("Process crashed with exitcode %1.").arg(exitCode);
        emit log({text}, MessageLevel::Launcher);
        changeState(Crashed);
    } else {
        emit log({tr("Process exited with code %1.").arg(exitCode)}, MessageLevel::Launcher);
        changeState(Finished);
    }
}

// QProcess emits no finished signal for a child that never started, so onFinished cannot report
// this end.
void LoggedProcess::onError(QProcess::ProcessError error)
{
    // A crash is told by the end of the process.
    if (error != QProcess::FailedToStart)
        return;
    emit log({tr("The process failed to start: %1").arg(errorString())}, MessageLevel::Fatal);
    changeState(FailedToStart);
}

// NotRunning is passed over, since onFinished or onError sets the final state. An unexpected order
// is only logged; the change is made all the same.
void LoggedProcess::onProcessState(QProcess::ProcessState state)
{
    if (state == QProcess::Starting) {
        if (m_state != NotRunning)
            qWarning() << "Wrong state change for process from state" << m_state << "to" << int(Starting);
        changeState(Starting);
    } else if (state == QProcess::Running) {
        if (m_state != Starting)
            qWarning() << "Wrong state change for process from state" << m_state << "to" << int(Running);
        changeState(Running);
    }
}

void LoggedProcess::changeState(State state)
{
    if (state == m_state)
        return;
    m_state = state;
    emit stateChanged(state);
}
