#pragma once

#include "utils/MessageLevel.h"

#include <QProcess>
#include <QStringDecoder>
#include <QStringList>

#include <functional>

// A child process whose output arrives as whole lines tagged with the stream they came from, with a state
// of its own that tells a kill by the user apart from a crash and reports the end in words. It can leave
// the child running when it is destroyed.
class LoggedProcess : public QProcess {
    Q_OBJECT

public:
    enum State { NotRunning = 0, Starting = 1, FailedToStart = 2, Running = 3, Finished = 4, Crashed = 5, Aborted = 6 };
    Q_ENUM(State)

    // A line not ended after this many characters is passed on in pieces.
    static constexpr qsizetype maxHeldLine = 64 * 1024;
    // What replaces the secrets in a text, and the length of the longest secret.
    using Censor = std::function<QString(QString)>;

    explicit LoggedProcess(QStringConverter::Encoding encoding = QStringConverter::System, QObject* parent = nullptr);
    ~LoggedProcess() override;

    State state() const { return m_state; }
    // 0 until the process ends.
    int exitCode() const { return m_exitCode; }
    // Destroying the object leaves the child running.
    void setDetachable(bool detachable) { m_detachable = detachable; }
    // A line passed on in pieces is censored before it is cut, and the characters at the end of a piece
    // in which a secret could begin stay back for the next one, so that no secret survives a cut. Whole
    // lines are passed on as they came.
    void setCensor(Censor censor, qsizetype longestSecret);

public Q_SLOTS:
    // The user's kill, reported as such.
    void kill();

Q_SIGNALS:
    void log(QStringList lines, MessageLevel level);
    void stateChanged(LoggedProcess::State state);

private:
    // One output stream: its decoder and the text after its last line break.
    struct Stream {
        QStringDecoder decoder;
        QString tail;
    };

    void readStandardOutput();
    void readStandardError();
    void readStream(Stream& stream, const QByteArray& bytes, MessageLevel level);
    void flushTails();
    void onFinished(int exitCode, QProcess::ExitStatus status);
    void onError(QProcess::ProcessError error);
    void onProcessState(QProcess::ProcessState state);
    void changeState(State state);

    Stream m_out;
    Stream m_err;
    State m_state = NotRunning;
    int m_exitCode = 0;
    bool m_aborting = false;
    bool m_detachable = false;
    Censor m_censor;
    qsizetype m_longestSecret = 0;
};
