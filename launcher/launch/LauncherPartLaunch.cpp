/*
 * Starts Java on the launcher library and talks to it over standard input: the launch script once
 * the process runs, then a line that starts or cancels the game. executeTask gathers what can fail
 * before a process exists, and on_state carries the step from there to its end. m_mayProceed links
 * the two halves: on_state sets it when the script is out, and the first proceed or abort clears
 * it. The process's output is passed on as log lines to the launch task.
 */
#include "launch/LauncherPartLaunch.h"

#include "filesystem/Paths.h"
#include "instances/MinecraftInstance.h"
#include "java/JavaEnvironment.h"
#include "launch/LaunchEnvironment.h"
#include "launch/LaunchTask.h"
#include "settings/SettingsObject.h"

#include <QApplication>
#include <QDebug>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

// Read once, while the step is constructed, so the instance must know its Java version by then.
QStringConverter::Encoding gameEncoding(LaunchTask* parent)
{
    return parent->instance()->getJavaVersion().defaultsToUtf8() ? QStringConverter::Utf8 : QStringConverter::System;
}

QString jarPath(const QString& name)
{
    JavaEnvironment* environment = JavaEnvironment::current();
    return environment ? environment->getJarPath(name) : QString();
}

}  // namespace

LauncherPartLaunch::LauncherPartLaunch(LaunchTask* parent) : LaunchStep(parent), m_process(gameEncoding(parent))
{
    if (parent->instance()->settings()->get(QStringLiteral("CloseAfterLaunch")).toBool()) {
        m_closeWatcher = connect(&m_process, &LoggedProcess::log, this, [this](const QStringList& lines) {
            static const QRegularExpression userLine(QStringLiteral(".*Setting user.+"), QRegularExpression::CaseInsensitiveOption);
            // Some game versions print their session with this line, so the batch is censored first.
            qDebug().noquote() << m_parent->censorPrivateInfo(lines.join(u'\n'));
            for (const QString& line : lines) {
                if (userLine.match(line).hasMatch()) {
                    QApplication::closeAllWindows();
                    // One match is enough: with the watch still on, a later match would close
                    // windows opened since.
                    disconnect(m_closeWatcher);
                    return;
                }
            }
        });
    }
    connect(&m_process, &LoggedProcess::log, this, [this](const QStringList& lines, MessageLevel level) {
        // What comes once the process is gone is its end: its last output and how it ended.
        if (m_process.QProcess::state() == QProcess::NotRunning)
            m_parent->gameEnded();
        // Sent after gameEnded, so that this very batch already gets past a paused console.
        emit logLines(lines, level);
    });
    connect(&m_process, &LoggedProcess::stateChanged, this, &LauncherPartLaunch::on_state);
}

void LauncherPartLaunch::setWorkingDirectory(const QString& directory)
{
    m_process.setWorkingDirectory(directory);
}

// The console gets the first text and the task's failure the second. Where the two are equal,
// LaunchTask::logFailure finds the reason on the last console line and does not repeat it.
void LauncherPartLaunch::fail(const QString& console, const QString& reason)
{
    emit logLine(console, MessageLevel::Fatal);
    emitFailed(reason);
}

void LauncherPartLaunch::executeTask()
{
    MinecraftInstance* instance = m_parent->instance();
    const QString launcherJar = jarPath(QStringLiteral("NewLaunch.jar"));
    if (launcherJar.isEmpty()) {
        fail(tr("Launcher library could not be found. Please check your installation."),
             QStringLiteral("Launcher library could not be found. Please check your installation."));
        return;
    }
    QString legacyJar;
    if (instance->getLauncher() == QLatin1String("legacy") || instance->shouldApplyOnlineFixes()) {
        legacyJar = jarPath(QStringLiteral("NewLaunchLegacy.jar"));
        if (legacyJar.isEmpty()) {
            fail(tr("Legacy launcher library could not be found. Please check your installation."),
                 QStringLiteral("Legacy launcher library could not be found. Please check your installation."));
            return;
        }
    }
    // Made before the process starts, so that an error here ends the step with nothing to stop;
    // the text waits in m_launchScript until the process runs.
    auto script = instance->createLaunchScript(m_session, m_target);
    if (!script) {
        fail(script.error(), script.error());
        return;
    }
    m_launchScript = *script;

    QStringList args = instance->javaArguments();
    // Only the instance's own arguments are shown here; the class path and native path added below
    // go to the debug output alone.
    emit logLine(QStringLiteral("Java arguments:\n  ") + m_parent->censorPrivateInfo(args.join(u' ')) + QStringLiteral("\n"),
                 MessageLevel::Launcher);
    const QString java = FS::ResolveExecutable(instance->settings()->get(QStringLiteral("JavaPath")).toString());
    if (const QStringList rejected = instance->rejectedEnvironmentNames(); !rejected.isEmpty()) {
        QStringList quoted;
        for (const QString& name : rejected)
            quoted.append(QLatin1Char('"') + name + QLatin1Char('"'));
        emit logLine(QStringLiteral("Left out environment variables whose names cannot be passed to the game: %1")
                         .arg(quoted.join(QStringLiteral(", "))),
                     MessageLevel::Warning);
    }
    m_process.setProcessEnvironment(instance->createLaunchEnvironment());
    m_process.setDetachable(true);
    // A long line comes in pieces: censored whole, so that no cut between two pieces lets a session value through.
    m_process.setCensor([this](QString text) { return m_parent->censorPrivateInfo(std::move(text)); }, m_parent->longestCensoredText());

    QStringList classPath = instance->getClassPath();
    // Prepending twice leaves the legacy jar first, then the launcher jar, then the instance's
    // entries; Java takes a class from the first entry that has it.
    classPath.prepend(launcherJar);
    if (!legacyJar.isEmpty())
        classPath.prepend(legacyJar);
    for (QString& entry : classPath)
        entry = FS::getPathNameInLocal8bit(entry);
    // The main class goes last, because java hands whatever follows it to the program instead of
    // reading it as an option.
    args << QStringLiteral("-Djava.library.path=") + FS::getPathNameInLocal8bit(instance->getNativePath()) << QStringLiteral("-cp")
         << classPath.join(u':') << QStringLiteral("org.zelthlauncher.EntryPoint");
    qDebug().noquote() << m_parent->censorPrivateInfo(args.join(u' '));

    const QString wrapper = instance->getWrapperCommand().trimmed();
    if (wrapper.isEmpty()) {
        m_process.start(java, args);
        return;
    }
    QStringList words = m_parent->substituteVariables(wrapper, false);
    // A wrapper can be non-empty and still expand to no words; the empty program then fails below
    // as not found.
    const QString program = words.isEmpty() ? QString() : words.takeFirst();
    // Started by the path found, so the program that was checked is the one that runs.
    const QString found = program.isEmpty() ? QString() : QStandardPaths::findExecutable(program);
    if (found.isEmpty()) {
        fail(tr("The wrapper command \"%1\" couldn't be found.").arg(program),
             QStringLiteral("The wrapper command \"%1\" couldn't be found.").arg(program));
        return;
    }
    emit logLine(QStringLiteral("Wrapper command is:\n") + wrapper + QStringLiteral("\n\n"), MessageLevel::Launcher);
    // The wrapper's own arguments come before Java: "nice -n 5" runs nice with -n, 5, the Java
    // path and then Java's arguments.
    m_process.start(found, words << java << args);
}

void LauncherPartLaunch::on_state(LoggedProcess::State state)
{
    switch (state) {
        case LoggedProcess::FailedToStart:
            // No endGame here, since neither the process id nor the running mark was set.
            fail(tr("Could not launch Minecraft: %1").arg(m_process.errorString()),
                 QStringLiteral("Could not launch Minecraft: %1").arg(m_process.errorString()));
            return;
        case LoggedProcess::Running:
            emit logLine(tr("Minecraft process ID: %1\n\n").arg(m_process.processId()), MessageLevel::Launcher);
            m_parent->setPid(m_process.processId());
            m_process.write(m_launchScript.toUtf8());
            // Set before the signal, because the go-ahead can come back within it; proceed would
            // otherwise ignore it and the game would wait on.
            m_mayProceed = true;
            emit readyForLaunch();
            return;
        case LoggedProcess::Finished:
            if (m_parent->instance()->settings()->get(QStringLiteral("CloseAfterLaunch")).toBool()) {
                if (LaunchEnvironment* environment = LaunchEnvironment::current())
                    environment->showMainWindow();
            }
            endGame();
            if (m_process.exitCode() == 0)
                emitSucceeded();
            else
                emitFailed(QStringLiteral("Game crashed."));
            return;
        case LoggedProcess::Crashed:
        case LoggedProcess::Aborted:
            endGame();
            emitFailed(QStringLiteral("Game crashed."));
            return;
        default:
            return;
    }
}

void LauncherPartLaunch::endGame()
{
    m_parent->setPid(-1);
    m_parent->instance()->setMinecraftRunning(false);
}

void LauncherPartLaunch::proceed()
{
    if (!m_mayProceed)
        return;
    m_parent->instance()->setMinecraftRunning(true);
    m_process.write("launch\n");
    m_mayProceed = false;
}

// While the process waits for the go-ahead it is told to quit; otherwise a starting or running one
// is killed. The result is true even with no process, so LaunchTask::abort marks the launch
// aborted; the step itself ends later through on_state.
bool LauncherPartLaunch::abort()
{
    if (m_mayProceed) {
        m_mayProceed = false;
        m_process.write("abort\n");
    } else if (m_process.state() == LoggedProcess::Starting || m_process.state() == LoggedProcess::Running) {
        m_process.kill();
    }
    return true;
}
