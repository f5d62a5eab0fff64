/*
 * Runs a launch's steps as a chain: executeTask enters onStepFinished, which starts the first
 * step, and each step's finished signal leads back there to start the next one or end the launch.
 * A started chain ends through finalizeSteps, which lets the steps clean up before the result is
 * emitted. m_state and m_currentStep decide what proceed and abort may do. Log lines take a second
 * path: game output goes through one parser per stream, other lines go straight on, and both meet
 * in appendLine, which censors them before they are stored.
 */
#include "launch/LaunchTask.h"

#include "instances/MinecraftInstance.h"
#include "launch/ConsoleSettings.h"
#include "launch/LogModel.h"
#include "utils/Commandline.h"

#include <algorithm>

shared_qobject_ptr<LaunchTask> LaunchTask::create(MinecraftInstance* instance)
{
    auto task = makeShared<LaunchTask>(instance);
    task->init();
    return task;
}

LaunchTask::LaunchTask(MinecraftInstance* instance) : m_instance(instance) {}

LaunchTask::~LaunchTask() = default;

void LaunchTask::init()
{
    // The ends of a launch take this mark back: emitSucceeded, emitFailed, and abort when nothing
    // has started yet.
    m_instance->setRunning(true);
}

void LaunchTask::appendStep(const shared_qobject_ptr<LaunchStep>& step)
{
    m_steps.append(step);
}

void LaunchTask::prependStep(const shared_qobject_ptr<LaunchStep>& step)
{
    m_steps.prepend(step);
}

void LaunchTask::executeTask()
{
    if (m_state == State::Aborted) {
        emitAborted();
        return;
    }
    m_instance->setCrashed(false);
    // Without steps there is nothing that could finish later, and onStepFinished would read past
    // the empty list.
    if (m_steps.isEmpty()) {
        m_state = State::Finished;
        emitSucceeded();
        return;
    }
    // Set before the first step starts, since a step may ask for the go-ahead or finish while its
    // start() is still running.
    m_state = State::Running;
    onStepFinished();
}

void LaunchTask::onStepFinished()
{
    // A step finishing outside a running launch (one started on its own) has nothing to go on to.
    if (!isRunning() || m_state == State::Finished)
        return;
    // -1 means that no step has started: this is the call from executeTask, not a step's signal.
    // The index is moved before start() here and below, because a step that finishes at once
    // re-enters this method and must find its own index.
    if (m_currentStep == -1) {
        m_currentStep = 0;
        m_steps.at(0)->start();
        return;
    }
    const auto& step = m_steps.at(m_currentStep);
    if (!step->wasSuccessful()) {
        finalizeSteps(false, step->failReason());
    } else if (m_currentStep == m_steps.size() - 1) {
        finalizeSteps(true, QString());
    } else {
        ++m_currentStep;
        m_steps.at(m_currentStep)->start();
    }
}

void LaunchTask::finalizeSteps(bool successful, const QString& error)
{
    // An aborted launch keeps its state, so that the failure its stopped step reports is not
    // logged as an error.
    const bool aborted = m_state == State::Aborted;
    if (!aborted)
        m_state = State::Finished;
    // Set before the steps are finalized, so that lines they report while cleaning up reach even a
    // paused console.
    m_ending = true;
    // Counts down from the current step: with five steps and a failure at index 2, steps 2, 1 and
    // 0 are finalized.
    for (int i = m_currentStep; i >= 0; --i)
        m_steps.at(i)->finalize();
    if (successful) {
        emitSucceeded();
        return;
    }
    if (!aborted)
        logFailure(error);
    emitFailed(error);
}

void LaunchTask::logFailure(const QString& reason)
{
    // The console ends with why the launch failed, unless the failed step's last line said it already.
    const QString line = reason.trimmed();
    if (line.isEmpty())
        return;
    LogModel& console = logModel();
    const int last = console.rowCount() - 1;
    if (last >= 0 && console.data(console.index(last), Qt::DisplayRole).toString().trimmed() == line)
        return;
    appendLine(MessageLevel::Fatal, line);
}

void LaunchTask::emitSucceeded()
{
    m_instance->setRunning(false);
    Task::emitSucceeded();
}

void LaunchTask::emitFailed(QString reason)
{
    m_instance->setRunning(false);
    // Without a game process the game never ran: the launch itself failed.
    m_instance->setCrashed(true, m_pid <= 0);
    Task::emitFailed(reason);
}

void LaunchTask::onReadyForLaunch()
{
    // The state changes before the signal, because a receiver may call proceed at once, and
    // proceed does nothing outside Waiting.
    m_state = State::Waiting;
    emit readyForLaunch();
}

void LaunchTask::onProgressReportingRequested()
{
    m_state = State::Waiting;
    // sender() is the step whose signal is being delivered, so this slot has to be reached through
    // a signal, not called directly.
    emit requestProgress(qobject_cast<Task*>(sender()));
}

void LaunchTask::proceed()
{
    if (m_state != State::Waiting)
        return;
    m_steps.at(m_currentStep)->proceed();
}

bool LaunchTask::canAbort() const
{
    switch (m_state) {
        case State::NotStarted:
            return true;
        case State::Running:
        case State::Waiting:
            return m_steps.at(m_currentStep)->canAbort();
        case State::Aborted:
        case State::Finished:
            return false;
    }
    return false;
}

bool LaunchTask::abort()
{
    switch (m_state) {
        case State::Aborted:
        case State::Finished:
            return true;
        case State::NotStarted:
            m_state = State::Aborted;
            // A launch that never starts must not leave its instance marked running.
            m_instance->setRunning(false);
            endAborted();
            return true;
        case State::Running:
        case State::Waiting: {
            const auto step = m_steps.at(m_currentStep);
            if (!step->canAbort() || !step->abort())
                return false;
            // Only the request is recorded here; the launch ends when the stopped step reports its
            // finish to onStepFinished.
            m_state = State::Aborted;
            return true;
        }
    }
    return false;
}

void LaunchTask::setCensorFilter(const QMap<QString, QString>& filter)
{
    m_censorFilter = filter;
    m_censorOrder.clear();
    for (auto it = filter.cbegin(); it != filter.cend(); ++it) {
        // An empty text would be "found" between every two characters.
        if (!it.key().isEmpty())
            m_censorOrder.emplace_back(it.key(), it.value());
    }
    // With the texts "abc" and "abcdef", replacing the shorter one first would leave "def"
    // readable in the console.
    std::stable_sort(m_censorOrder.begin(), m_censorOrder.end(),
                     [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
}

QString LaunchTask::censorPrivateInfo(QString line) const
{
    for (const auto& [secret, placeholder] : m_censorOrder)
        line.replace(secret, placeholder);
    return line;
}

QStringList LaunchTask::substituteVariables(const QString& command, bool isLaunch) const
{
    const QProcessEnvironment environment = isLaunch ? m_instance->createLaunchEnvironment() : m_instance->createEnvironment();
    return Commandline::process(command, environment);
}

shared_qobject_ptr<LogModel> LaunchTask::getLogModel()
{
    if (!m_logModel) {
        m_logModel = makeShared<LogModel>();
        // A launch without an instance (a step tried on its own) keeps the model's defaults.
        if (SettingsObject* settings = m_instance ? m_instance->settings() : nullptr) {
            m_logModel->setMaxLines(getConsoleMaxLines(settings));
            m_logModel->setStopOnOverflow(shouldStopOnConsoleOverflow(settings));
        }
        // Comes after setMaxLines, because the text quotes the limit the model really took, which
        // may be clamped.
        m_logModel->setOverflowMessage(tr("Stopped watching the game log because the log length surpassed %1 lines.\n"
                                          "You may have to fix your mods because the game is still logging to files and "
                                          "likely wasting harddrive space at an alarming rate!")
                                           .arg(m_logModel->getMaxLines()));
    }
    return m_logModel;
}

LogModel& LaunchTask::logModel()
{
    if (!m_logModel)
        getLogModel();
    return *m_logModel;
}

void LaunchTask::appendLine(MessageLevel level, const QString& line)
{
    if (m_ending)
        logModel().appendEvenIfSuspended(level, censorPrivateInfo(line));
    else
        logModel().append(level, censorPrivateInfo(line));
}

void LaunchTask::onLogLines(const QStringList& lines, MessageLevel level)
{
    for (const QString& line : lines)
        onLogLine(line, level);
}

void LaunchTask::onLogLine(QString line, MessageLevel level)
{
    if (parseGameOutput(line, level))
        return;
    appendLine(level, line);
}

bool LaunchTask::parseGameOutput(const QString& line, MessageLevel level)
{
    if (level != MessageLevel::StdOut && level != MessageLevel::StdErr)
        return false;
    // Each stream has its own parser, so that an event spread over several lines is not mixed with
    // lines of the other stream.
    LogParser& parser = level == MessageLevel::StdErr ? m_stderrParser : m_stdoutParser;
    parser.appendLine(line);
    const QList<LogParser::ParsedItem> items = parser.parseAvailable();
    for (const LogParser::ParsedItem& item : items) {
        if (const auto* entry = std::get_if<LogParser::LogEntry>(&item)) {
            appendLine(entry->level,
                       QStringLiteral("[%1] [%2/%3] [%4]: %5")
                           .arg(localTimeOfDay(entry->timestamp), entry->thread, entry->levelText, entry->logger, entry->message));
        } else if (const auto* text = std::get_if<LogParser::PlainText>(&item)) {
            appendPlainText(text->message);
        }
    }
    if (const auto error = parser.getError()) {
        appendLine(MessageLevel::Error, tr("[Log4j Parse Error] Failed to parse log4j log event: %1").arg(error->errMessage));
        // The event is shown as it came and dropped, so that the stream's later lines do not repeat the error.
        for (const QString& held : parser.takeHeldText().split(u'\n'))
            appendLine(level, held);
    }
    // True also when the parser only holds the line as part of an unfinished event, so that it is
    // not printed raw as well.
    return true;
}

QString LaunchTask::localTimeOfDay(const QDateTime& time)
{
    if (!time.isValid())
        return QString();
    const qint64 ms = time.toMSecsSinceEpoch();
    // The arithmetic below stays far from the bounds of its type.
    if (!LogParser::isSaneTimestamp(ms))
        return QString();
    // Offsets from UTC change only at quarter hours.
    constexpr qint64 blockMs = 15 * 60 * 1000;
    // Rounds down for times before 1970 too: -1 ms gives (-1 - 900000 + 1) / 900000 = -1, where
    // plain division would give 0, the block after it.
    const qint64 block = ms >= 0 ? ms / blockMs : (ms - blockMs + 1) / blockMs;
    if (block != m_offsetBlock) {
        m_offsetBlock = block;
        m_offsetSeconds = QDateTime::fromMSecsSinceEpoch(block * blockMs).offsetFromUtc();
    }
    constexpr qint64 day = 24 * 60 * 60;
    // The extra day keeps the remainder from going negative: 1800 s with an offset of -3600 s
    // gives -1800, then 84600, shown as 23:30:00.
    const qint64 seconds = ((ms / 1000 + m_offsetSeconds) % day + day) % day;
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

void LaunchTask::appendPlainText(const QString& text)
{
    // Held text given up as an event comes back as one text of several lines.
    if (!text.contains(u'\n')) {
        appendPlainLine(text);
        return;
    }
    for (const QStringView piece : QStringView(text).split(u'\n'))
        appendPlainLine(piece.toString());
}

void LaunchTask::appendPlainLine(QString line)
{
    // A level marked in the line itself wins; otherwise it is guessed, with the last stored line's
    // level as context.
    MessageLevel level = MessageLevel::takeFromLine(line);
    if (level == MessageLevel::Unknown)
        level = LogParser::guessLevel(line, logModel().previousLevel());
    appendLine(level, line);
}
