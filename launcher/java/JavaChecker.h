#pragma once

#include "tasks/Task.h"
#include "versionfiles/JavaVersion.h"

#include <QPointer>
#include <QProcess>
#include <QStringDecoder>
#include <QTimer>

#include <memory>

// Finds out what a Java executable is: runs the probe program "JavaCheck.jar" in it and reads the
// architecture, version and vendor it prints. Reports exactly one result through checkFinished and then
// succeeds, whatever the outcome; callers judge the Java by the result's validity. A probe that has not
// ended after 15 seconds is killed with every process it started, and fails saying so.
class JavaChecker : public Task {
    Q_OBJECT
public:
    using Ptr = shared_qobject_ptr<JavaChecker>;

    struct Result {
        enum class Validity { Failed = 0, InvalidOutput = 1, Valid = 2 };

        QString path;
        int id = 0;
        // "64" or "32"; empty unless Valid.
        QString bitness;
        // os.arch as printed; empty unless Valid.
        QString architecture;
        JavaVersion version;
        QString vendor;
        // Without carriage returns.
        QString standardOutput;
        // The process's error text when it could not be started, or what the time-out says.
        QString standardError;
        // The probe did not end in time and was stopped with everything it started.
        bool timedOut = false;
        bool is64Bit = false;
        Validity validity = Validity::Failed;
    };

    static constexpr int timeoutMs = 15000;

    // extraArguments is a command-line text; a memory size of 0 is not passed. The id comes back in the result.
    JavaChecker(QString javaPath, QString extraArguments, int minMemoryMiB, int maxMemoryMiB, int resultId);
    ~JavaChecker() override;

    // Probes that share the flag log the environment of a failed start once between them.
    void shareEnvironmentLog(std::shared_ptr<bool> logged) { m_environmentLogged = std::move(logged); }

    // The arguments of the probe, for the probe program at jarPath.
    QStringList arguments(const QString& jarPath) const;
    // The result that the probe's output and end make.
    static Result readOutput(const QString& output, int exitCode, QProcess::ExitStatus status);

Q_SIGNALS:
    void checkFinished(const JavaChecker::Result& result);

private Q_SLOTS:
    void timeout();
    void finished(int exitCode, QProcess::ExitStatus status);
    void error(QProcess::ProcessError error);
    void stdoutReady();
    void stderrReady();

protected:
    void executeTask() override;

private:
    // Emits the one result, then ends the task.
    void report(Result result);
    void logEnvironment(const QProcessEnvironment& environment);
    void discardProcess();

    QString m_javaPath;
    QString m_extraArguments;
    int m_minMemoryMiB = 0;
    int m_maxMemoryMiB = 0;
    int m_resultId = 0;

    QPointer<QProcess> m_process;
    QTimer m_timer;
    QStringDecoder m_outputDecoder{QStringConverter::System};
    QStringDecoder m_errorDecoder{QStringConverter::System};
    QString m_output;
    QString m_error;
    bool m_reported = false;
    bool m_timedOut = false;
    std::shared_ptr<bool> m_environmentLogged = std::make_shared<bool>(false);
};

Q_DECLARE_METATYPE(JavaChecker::Result)
