/*
 * Rotates the numbered log files, then routes Qt messages to the newest file, to standard error
 * and to a LogModel. A successful start() publishes the object in s_current, where the static
 * handle() finds it and passes each message to write(). Lines from threads other than the model's
 * wait in m_pendingLines until flushPendingLines() runs from the event loop. While writing,
 * m_mutex guards the file, that list and the switching of Qt's process-wide message pattern.
 * closeFile() ends only the file output, while stop() takes the handler away.
 */
#include "app/LauncherLog.h"

#include "app/LauncherPaths.h"
#include "utils/platform/Console.h"
#include "filesystem/FileOps.h"
#include "filesystem/Paths.h"
#include "launch/LogModel.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMutexLocker>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QThread>

namespace {

const QString g_defaultLogFormat = QStringLiteral(
    "%{time process} %{if-debug}Debug:%{endif}%{if-info}Info:%{endif}%{if-warning}Warning:%{endif}%{if-critical}Critical:%{endif}"
    "%{if-fatal}Fatal:%{endif} %{if-category}[%{category}] %{endif}%{message} (%{function}:%{line})");

#define QUOR_ESC "\x1b"
// The same fields as the plain format, with the level cut to one letter. Debug and info end with a
// full reset (0), so their text is uncoloured; the other levels end with 22, which drops only the
// bold, so the colour runs on through the message up to the reset after it.
const QString g_ansiLogFormat = QStringLiteral(QUOR_ESC "[2m%{time process}" QUOR_ESC
                                                        "[0m "
                                                        "%{if-debug}" QUOR_ESC "[1m" QUOR_ESC "[32mD:" QUOR_ESC
                                                        "[0m%{endif}"
                                                        "%{if-info}" QUOR_ESC "[1m" QUOR_ESC "[34mI:" QUOR_ESC
                                                        "[0m%{endif}"
                                                        "%{if-warning}" QUOR_ESC "[1m" QUOR_ESC "[33mW:" QUOR_ESC
                                                        "[22m%{endif}"
                                                        "%{if-critical}" QUOR_ESC "[1m" QUOR_ESC "[31mC:" QUOR_ESC
                                                        "[22m%{endif}"
                                                        "%{if-fatal}" QUOR_ESC "[1m" QUOR_ESC "[7m" QUOR_ESC "[31mF:" QUOR_ESC
                                                        "[22m%{endif}"
                                                        " %{if-category}" QUOR_ESC "[1m[%{category}]" QUOR_ESC
                                                        "[22m %{endif}"
                                                        "%{message} " QUOR_ESC "[0m" QUOR_ESC "[2m(%{function}:%{line})" QUOR_ESC "[0m");
#undef QUOR_ESC

// A log file that is not there has nothing to move; the move would only log its absence.
void moveIfPresent(const QString& source, const QString& destination)
{
    if (QFileInfo::exists(source))
        FS::move(source, destination);
}

// The path when a logging rules file lies there, else empty.
QString testedRulesPath(const QString& path)
{
    qInfo() << "Testing" << path << "...";
    return QFileInfo::exists(path) ? path : QString();
}

// A message keeps at most this many characters: a value read from a file or the system may be of any
// length (a settings line of 200 MB), and the log and the console get its start.
constexpr qsizetype g_longestMessage = 1000;

// A text of exactly 1000 characters passes unchanged; one of 1500 becomes its first 1000 followed
// by "... (cut at 1000 of 1500 characters)", so the result is slightly longer than the limit.
QString capped(const QString& message)
{
    if (message.size() <= g_longestMessage)
        return message;
    return message.left(g_longestMessage) + QStringLiteral("... (cut at %1 of %2 characters)").arg(g_longestMessage).arg(message.size());
}

// Fails with the system's reason when no file can be made in the folder.
std::expected<void, QString> canCreateFilesIn(const QString& folder)
{
    // Qt replaces the X's with a unique name, so no existing file is touched, and the destructor
    // removes the probe again.
    QTemporaryFile probe(FS::PathCombine(folder, QStringLiteral(".write-test-XXXXXX")));
    if (!probe.open())
        return std::unexpected(probe.errorString());
    return {};
}

// The log whose handler is installed.
LauncherLog* s_current = nullptr;

}  // namespace

LauncherLog::LauncherLog() : m_ansiConsole(console::isANSIColorConsole()) {}

// The handler has to go before the members do, because handle() reaches them through s_current.
LauncherLog::~LauncherLog()
{
    stop();
}

std::expected<void, QString> LauncherLog::start()
{
    // A relative path: the working directory must already be the data directory when this runs.
    const QString logsFolder = QStringLiteral("logs");
    const bool haveFolder = FS::ensureFolderPathExists(logsFolder);
    // A folder that takes no files would fail every move below, each with lines of its own, and then
    // the log file with the same cause: it is said once, before anything is moved.
    if (const auto writable = canCreateFilesIn(haveFolder ? logsFolder : QStringLiteral(".")); !writable)
        return writable;
    // Done before the shift below, so that an old file 0 first becomes number 0 in "logs" and then
    // moves on to 1 like any other.
    if (haveFolder) {
        // Older versions kept the logs in the data directory itself.
        for (int n = 0; n <= 4; ++n)
            moveIfPresent(LauncherPaths::logFilePath(QString(), n), LauncherPaths::logFilePath(logsFolder, n));
    }
    // Counts down so that 3 has gone to 4 before 2 takes its place, and so on to 0; counting up, 0
    // would land on 1 before 1 had moved.
    for (int n = 4; n >= 1; --n)
        moveIfPresent(LauncherPaths::logFilePath(logsFolder, n - 1), LauncherPaths::logFilePath(logsFolder, n));

    m_file = std::make_unique<QFile>(LauncherPaths::logFilePath(logsFolder, 0));
    if (!m_file->open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Truncate)) {
        // Copied first, since the reset destroys the file object that holds the text. The null
        // m_file then makes closeFile() do nothing.
        const QString error = m_file->errorString();
        m_file.reset();
        return std::unexpected(error);
    }
    // Set before the handler is installed, because handle() drops messages while it is null. Until
    // the model is created below, lines go to the file and the console only.
    s_current = this;
    qInstallMessageHandler(&LauncherLog::handle);
    qSetMessagePattern(g_defaultLogFormat);
    m_model = std::make_unique<LogModel>(this);
    return {};
}

void LauncherLog::loadRules(const QString& dataPath, const QString& rootPath, bool perUserDataDirectory)
{
    const QString fileName = QStringLiteral("qtlogging.ini");
    QString rulesPath = testedRulesPath(FS::PathCombine(dataPath, fileName));
    if (rulesPath.isEmpty() && perUserDataDirectory) {
        // The "../" makes Qt look one level above each application-data location; the result is
        // empty when none has the file.
        rulesPath = QStandardPaths::locate(QStandardPaths::AppDataLocation, QStringLiteral("../") + fileName);
        if (!rulesPath.isEmpty())
            qInfo() << "Found" << rulesPath << "...";
    }
    if (rulesPath.isEmpty())
        rulesPath = testedRulesPath(FS::PathCombine(rootPath, fileName));
    if (rulesPath.isEmpty())
        return;

    qInfo() << "Loading logging rules from:" << rulesPath;
    QSettings file(rulesPath, QSettings::IniFormat);
    file.beginGroup(QStringLiteral("Rules"));
    QStringList rules;
    qInfo() << "Setting log rules:";
    for (const QString& key : file.childKeys()) {
        // A key "app.net.debug" with the value "true" becomes the rule "app.net.debug=true".
        const QString rule = QStringLiteral("%1=%2").arg(key, file.value(key).toString());
        qInfo().noquote() << "    " + rule;
        rules.append(rule);
    }
    // One call with all the rules, one to a line, because each call replaces the rules set by the
    // one before.
    QLoggingCategory::setFilterRules(rules.join(QLatin1Char('\n')));
}

// The lock keeps a line being written by another thread whole. The closed file object stays, and
// write() checks isOpen(), so later messages still reach the console and the model.
void LauncherLog::closeFile()
{
    QMutexLocker locker(&m_mutex);
    if (!m_file)
        return;
    m_file->flush();
    m_file->close();
}

void LauncherLog::stop()
{
    // Makes a second call, or a call on a log that never started, harmless to a handler installed
    // by another log.
    if (s_current != this)
        return;
    qInstallMessageHandler(nullptr);
    s_current = nullptr;
    // write() leaves the coloured pattern set on an ANSI console, and Qt's own handler would go on
    // using it.
    qSetMessagePattern(g_defaultLogFormat);
}

LogModel* LauncherLog::model() const
{
    return m_model.get();
}

// Static because Qt takes a plain function pointer; s_current leads back to the object.
void LauncherLog::handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (LauncherLog* log = s_current)
        log->write(type, context, message);
}

void LauncherLog::write(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    QList<std::pair<MessageLevel, QString>> modelLines;
    {
        QMutexLocker locker(&m_mutex);
        // The pattern is global and the previous call left the coloured one in place, so it is set
        // back before the line for the file and the model is formatted.
        if (m_ansiConsole)
            qSetMessagePattern(g_defaultLogFormat);
        const QString shown = capped(message);
        const QString line = qFormatLogMessage(type, context, shown);

        // The model lives on the GUI thread; lines from other threads reach it in order through a queue.
        if (m_model) {
            // On the model's own thread the waiting lines are taken along first, so that older
            // lines from other threads stay ahead of this one. A flush already queued then finds
            // an empty list.
            if (QThread::currentThread() == m_model->thread()) {
                modelLines.swap(m_pendingLines);
                modelLines.append({MessageLevel::fromQtMsgType(type), line});
            } else {
                m_pendingLines.append({MessageLevel::fromQtMsgType(type), line});
                // One queued call serves all the lines that gather before it runs: 50 lines from a
                // worker cost one event, not 50.
                if (!m_flushQueued) {
                    m_flushQueued = true;
                    QMetaObject::invokeMethod(this, &LauncherLog::flushPendingLines, Qt::QueuedConnection);
                }
            }
        }

        if (m_file && m_file->isOpen()) {
            m_file->write((line + QLatin1Char('\n')).toUtf8());
            // Flushed after each line, so that the last messages before a crash are not lost in
            // the buffer.
            m_file->flush();
        }

        QString consoleLine = line;
        if (m_ansiConsole) {
            qSetMessagePattern(g_ansiLogFormat);
            consoleLine = qFormatLogMessage(type, context, shown);
        }
        console::writeToStandardError(consoleLine + QLatin1Char('\n'));
    }
    // Appended after the lock is released, so other threads can keep logging while the model
    // updates.
    for (auto& [level, line] : modelLines)
        m_model->append(level, std::move(line));
}

void LauncherLog::flushPendingLines()
{
    QList<std::pair<MessageLevel, QString>> lines;
    {
        QMutexLocker locker(&m_mutex);
        lines.swap(m_pendingLines);
        // Cleared under the same lock as the swap: a line added afterwards sees false and queues a
        // new flush, so none is left waiting.
        m_flushQueued = false;
    }
    if (!m_model)
        return;
    // Outside the lock, because a message logged during the append comes back into write(), which
    // takes the same non-recursive mutex.
    for (auto& [level, line] : lines)
        m_model->append(level, std::move(line));
}
