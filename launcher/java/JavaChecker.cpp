/*
 * Finds out what a Java executable is by running a small checker jar with it and reading the
 * properties it prints. executeTask() starts the process and a timer; the output slots collect
 * text until the process ends, fails to start or is killed by the timer. finished() and error()
 * then build a result, and report() sends it out once per run. The task itself succeeds even when
 * the probe does not, so listeners must look at the result's validity.
 */
#include "java/JavaChecker.h"

#include "filesystem/Paths.h"
#include "java/JavaUtils.h"
#include "java/platform/ProbeProcess.h"
#include "utils/CleanEnviroment.h"
#include "utils/Commandline.h"

#include <QDebug>
#include <QMap>

namespace {

// Names outside this list, such as "x86" or "i386", count as 32-bit in readOutput().
bool is64BitArchitecture(const QString& architecture)
{
    static const QStringList names{QStringLiteral("x86_64"),  QStringLiteral("amd64"),   QStringLiteral("aarch64"), QStringLiteral("arm64"),
                                   QStringLiteral("riscv64"), QStringLiteral("ppc64le"), QStringLiteral("ppc64")};
    return names.contains(architecture);
}

// One "name=value" per line; a line that is not exactly that is skipped, and a later name wins.
QMap<QString, QString> readProperties(const QString& output)
{
    QMap<QString, QString> properties;
    for (const QString& rawLine : output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString line = rawLine.trimmed();
        // A line some sandboxed systems add to every program's output.
        if (line.contains(QLatin1String("/bedrock/strata")))
            continue;
        // "java.version=17.0.1" gives a pair. "a=b=c" has three parts and "java.vendor=" only one,
        // as empty parts are dropped, so both are skipped.
        const QStringList parts = line.split(QLatin1Char('='), Qt::SkipEmptyParts);
        if (parts.size() == 2)
            properties.insert(parts[0], parts[1]);
    }
    return properties;
}

QStringList namesOf(const QProcessEnvironment& environment)
{
    QStringList names = environment.keys();
    names.sort();
    return names;
}

}  // namespace

JavaChecker::JavaChecker(QString javaPath, QString extraArguments, int minMemoryMiB, int maxMemoryMiB, int resultId)
    : Task(true),
      m_javaPath(std::move(javaPath)),
      m_extraArguments(std::move(extraArguments)),
      m_minMemoryMiB(minMemoryMiB),
      m_maxMemoryMiB(maxMemoryMiB),
      m_resultId(resultId)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &JavaChecker::timeout);
}

JavaChecker::~JavaChecker() = default;

// A memory value of 0 leaves its option out, so Java's own default applies; 512 as the minimum
// gives "-Xms512m". The jar comes last because Java passes whatever follows it to the program
// instead of reading it as an option.
QStringList JavaChecker::arguments(const QString& jarPath) const
{
    QStringList arguments;
    if (!m_extraArguments.isEmpty())
        arguments += Commandline::splitArgs(m_extraArguments);
    if (m_minMemoryMiB != 0)
        arguments.append(QStringLiteral("-Xms%1m").arg(m_minMemoryMiB));
    if (m_maxMemoryMiB != 0)
        arguments.append(QStringLiteral("-Xmx%1m").arg(m_maxMemoryMiB));
    arguments << QStringLiteral("-jar") << FS::getPathNameInLocal8bit(jarPath);
    return arguments;
}

void JavaChecker::executeTask()
{
    // Cleared for each run, otherwise report() would stay silent when the task is started again.
    m_reported = false;
    const QString jarPath = JavaUtils::getJavaCheckPath();
    if (jarPath.isEmpty()) {
        const QString message = tr("Java checker library could not be found. Please check your installation.");
        qWarning() << message;
        Result result;
        result.standardError = message;
        report(result);
        return;
    }

    // Leftovers of an earlier run are dropped, including a half-decoded character in either
    // decoder, so they cannot mix with the new output.
    discardProcess();
    m_output.clear();
    m_error.clear();
    m_outputDecoder.resetState();
    m_errorDecoder.resetState();

    const QStringList args = arguments(jarPath);
    m_process = new QProcess(this);
    m_process->setProgram(m_javaPath);
    m_process->setArguments(args);
    // Kept apart so that warnings on the error channel do not end up among the properties that are
    // parsed.
    m_process->setProcessChannelMode(QProcess::SeparateChannels);
    m_process->setProcessEnvironment(CleanEnviroment());
    qDebug() << "Running java checker:" << m_javaPath << args.join(QLatin1Char(' '));

    connect(m_process, &QProcess::finished, this, &JavaChecker::finished);
    connect(m_process, &QProcess::errorOccurred, this, &JavaChecker::error);
    connect(m_process, &QProcess::readyReadStandardOutput, this, &JavaChecker::stdoutReady);
    connect(m_process, &QProcess::readyReadStandardError, this, &JavaChecker::stderrReady);

    // Must come before start(), since it sets how the process is launched; timeout() relies on the
    // group to end the probe's children too.
    ProbeProcess::startInOwnGroup(*m_process);
    m_timedOut = false;
    m_timer.start(timeoutMs);
    m_process->start(QIODevice::ReadWrite);
}

void JavaChecker::stdoutReady()
{
    // The decoder keeps its state between calls, so a multi-byte character split over two reads is
    // still decoded correctly. Carriage returns are removed, which turns "\r\n" into "\n".
    if (m_process)
        m_output += QString(m_outputDecoder.decode(m_process->readAllStandardOutput())).remove(QLatin1Char('\r'));
}

void JavaChecker::stderrReady()
{
    if (m_process)
        m_error += QString(m_errorDecoder.decode(m_process->readAllStandardError())).remove(QLatin1Char('\r'));
}

void JavaChecker::timeout()
{
    if (!m_process)
        return;
    qWarning() << "Java checker has been killed by timeout.";
    // Set before the kill, so that finished() can tell a timeout from an ordinary crash.
    m_timedOut = true;
    // Whatever the probe started goes with it; the kill ends the process as crashed, which finished() reports.
    ProbeProcess::killGroup(*m_process);
}

void JavaChecker::error(QProcess::ProcessError error)
{
    // Every other error is followed by the process's end, which finished() reports.
    if (error != QProcess::FailedToStart || !m_process)
        return;
    // Read before discardProcess(), which sets m_process to null.
    const QString reason = m_process->errorString();
    qWarning() << "Java checker has failed to start:" << reason;
    logEnvironment(m_process->processEnvironment());
    m_timer.stop();
    discardProcess();

    Result result;
    result.standardError = reason;
    report(result);
}

void JavaChecker::finished(int exitCode, QProcess::ExitStatus status)
{
    m_timer.stop();
    // What is still buffered when the process ends.
    stdoutReady();
    stderrReady();
    // Only after the last reads, because the slots do nothing without a process.
    discardProcess();

    qDebug() << "STDOUT" << m_output;
    if (!m_error.isEmpty())
        qWarning() << "STDERR" << m_error;
    qDebug() << "Java checker finished with status" << (status == QProcess::NormalExit ? "NormalExit" : "CrashExit") << "exit code"
             << exitCode;

    Result result = readOutput(m_output, exitCode, status);
    result.standardError = m_error;
    // A timeout overrides what the output says: a probe that printed all properties but never
    // ended still counts as failed. Its own error text follows the timeout message on a new line.
    if (m_timedOut) {
        result.validity = Result::Validity::Failed;
        result.timedOut = true;
        // Said where the probe's errors are shown, not only in the launcher's log.
        result.standardError =
            tr("The Java probe of \"%1\" did not end within %2 seconds and was stopped.").arg(m_javaPath).arg(timeoutMs / 1000);
        if (!m_error.isEmpty())
            result.standardError += QLatin1Char('\n') + m_error;
    }
    if (result.validity == Result::Validity::Valid)
        qDebug() << "Java checker succeeded.";
    report(result);
}

JavaChecker::Result JavaChecker::readOutput(const QString& output, int exitCode, QProcess::ExitStatus status)
{
    Result result;
    result.standardOutput = output;
    // After a crash or exit code 1 the output is not parsed, and the result carries only the raw
    // text.
    if (status == QProcess::CrashExit || exitCode == 1)
        return result;

    // Another exit code is not judged by itself: the output decides.
    const QMap<QString, QString> properties = readProperties(output);
    // value() gives a null string for a missing name, so isNull() below means that "os.arch" was
    // not printed. All three properties are required.
    const QString architecture = properties.value(QStringLiteral("os.arch"));
    if (architecture.isNull() || !properties.contains(QStringLiteral("java.version")) ||
        !properties.contains(QStringLiteral("java.vendor"))) {
        result.validity = Result::Validity::InvalidOutput;
        return result;
    }
    result.architecture = architecture;
    result.is64Bit = is64BitArchitecture(architecture);
    result.bitness = result.is64Bit ? QStringLiteral("64") : QStringLiteral("32");
    result.version = properties.value(QStringLiteral("java.version"));
    result.vendor = properties.value(QStringLiteral("java.vendor"));
    result.validity = Result::Validity::Valid;
    return result;
}

// Every way a run can end passes through here, and the guard lets only the first one count. The
// path and id are filled in here so that each result can be matched to its request. checkFinished
// goes out before the task reports success, so the result is delivered first.
void JavaChecker::report(Result result)
{
    if (m_reported)
        return;
    m_reported = true;
    result.path = m_javaPath;
    result.id = m_resultId;
    Q_EMIT checkFinished(result);
    emitSucceeded();
}

// Names only: values can hold credentials, and logs are uploaded.
void JavaChecker::logEnvironment(const QProcessEnvironment& environment)
{
    // Once the flag is set, later start failures skip both lists.
    if (*m_environmentLogged)
        return;
    *m_environmentLogged = true;
    qWarning() << "Process environment:" << namesOf(environment);
    qWarning() << "Native environment:" << namesOf(QProcessEnvironment::systemEnvironment());
}

void JavaChecker::discardProcess()
{
    if (!m_process)
        return;
    // Not deleted here: it may still be delivering the notification that led here.
    m_process->disconnect(this);
    m_process->deleteLater();
    m_process = nullptr;
}
