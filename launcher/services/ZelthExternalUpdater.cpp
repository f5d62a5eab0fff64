/*
 * Runs an external updater as a child process, reads its exit code and output, and turns them into
 * prompts, saved preferences and the time of the next automatic check. A check blocks the calling
 * thread while the child runs, and whichever way it ends, the check time is stored and the timer
 * armed anew. A reported version passes a tag check, then the user's earlier skip choice, before
 * it is offered; accepting it starts the child again, detached, and asks the application to quit.
 * Preferences are held both in memory and in the settings file, and each setter updates the two
 * together.
 */
#include "services/ZelthExternalUpdater.h"

#include "services/UpdaterPrompts.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QTimer>

#include <limits>

namespace {

const QString preferencesFile = QStringLiteral("zelthlauncher_update.cfg");
// In seconds: one day, used when the preferences hold no whole number.
constexpr double defaultInterval = 86400;

// The tag becomes an argument of the updater program and a key of the preferences file.
bool isValidVersionTag(const QString& tag)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9._+][A-Za-z0-9._+-]{0,63}$"));
    return pattern.match(tag).hasMatch();
}

// The text after the line's first ": ", trimmed.
QString valueOf(const QString& line)
{
    // Later separators stay in the value: "Name: A: B" gives "A: B". A line without one gives an
    // empty string, and trimming also drops the carriage return of a Windows line end.
    const qsizetype colon = line.indexOf(QLatin1String(": "));
    return colon < 0 ? QString() : line.mid(colon + 2).trimmed();
}

// The text before the first line break, and the rest after it.
std::pair<QString, QString> splitLine(const QString& text)
{
    // Text without a line break is all first line with an empty rest, so splitting short output
    // repeatedly yields empty strings.
    const qsizetype end = text.indexOf(QLatin1Char('\n'));
    if (end < 0)
        return {text, QString()};
    return {text.left(end), text.mid(end + 1)};
}

}  // namespace

// The const methods of the class change this state freely, because constness doesn't reach through
// the pointer that holds it.
struct ZelthExternalUpdater::Private {
    QDir appDir;
    QDir dataDir;
    QTimer updateTimer;
    bool allowBeta = false;
    bool autoCheck = true;
    // In seconds; zero or less keeps the timer stopped.
    double updateInterval = defaultInterval;
    // Invalid until a check has ended or a stored time was parsed; the timer then waits 0 ms.
    QDateTime lastCheck;
    std::unique_ptr<QSettings> settings;
    UpdaterPrompts* prompts = nullptr;
    Setup setup;

    // Builds the process without starting it; with a null parent the caller owns it. The beta
    // switch is read on each call, so a changed setting counts from the next run.
    QProcess* process(const QStringList& arguments, QObject* parent) const
    {
        auto* updater = new QProcess(parent);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Makes Windows run the program with the launcher's own rights instead of asking for
        // elevation.
        environment.insert(QStringLiteral("__COMPAT_LAYER"), QStringLiteral("RUNASINVOKER"));
        updater->setProcessEnvironment(environment);
        updater->setProgram(appDir.absoluteFilePath(setup.programName));
        QStringList withBeta = arguments;
        if (allowBeta)
            withBeta.append(QStringLiteral("--pre-release"));
        updater->setArguments(withBeta);
        return updater;
    }
};

ZelthExternalUpdater::ZelthExternalUpdater(UpdaterPrompts* prompts, const QString& appDir, const QString& dataDir, Setup setup)
    : priv(std::make_unique<Private>())
{
    priv->appDir.setPath(appDir);
    priv->dataDir.setPath(dataDir);
    priv->setup = std::move(setup);
    priv->settings = std::make_unique<QSettings>(priv->dataDir.absoluteFilePath(preferencesFile), QSettings::IniFormat);
    priv->allowBeta = priv->settings->value(QStringLiteral("allow_beta"), false).toBool();
    priv->autoCheck = priv->settings->value(QStringLiteral("auto_check"), true).toBool();
    bool isInt = false;
    const int interval = priv->settings->value(QStringLiteral("update_interval")).toInt(&isInt);
    priv->updateInterval = isInt ? interval : defaultInterval;
    if (const QVariant lastCheck = priv->settings->value(QStringLiteral("last_check")); !lastCheck.isNull())
        priv->lastCheck = QDateTime::fromString(lastCheck.toString(), Qt::ISODate);
    priv->prompts = prompts;
    connectTimer();
    resetAutoCheckTimer();
    // The timer stays stopped for an interval of 0, so the single check runs right here, inside
    // the constructor. It uses the prompts, the setup and the settings, which must therefore be
    // assigned above.
    if (priv->updateInterval == 0)
        checkForUpdates(false);
}

ZelthExternalUpdater::~ZelthExternalUpdater()
{
    priv->updateTimer.stop();
    disconnectTimer();
    priv->settings->sync();
}

void ZelthExternalUpdater::connectTimer()
{
    connect(&priv->updateTimer, &QTimer::timeout, this, &ZelthExternalUpdater::autoCheckTimerFired);
}

void ZelthExternalUpdater::disconnectTimer()
{
    disconnect(&priv->updateTimer, &QTimer::timeout, this, &ZelthExternalUpdater::autoCheckTimerFired);
}

void ZelthExternalUpdater::checkForUpdates()
{
    checkForUpdates(true);
}

bool ZelthExternalUpdater::getAutomaticallyChecksForUpdates()
{
    return priv->autoCheck;
}

double ZelthExternalUpdater::getUpdateCheckInterval()
{
    return priv->updateInterval;
}

bool ZelthExternalUpdater::getBetaAllowed()
{
    return priv->allowBeta;
}

void ZelthExternalUpdater::setBetaAllowed(bool allowed)
{
    priv->allowBeta = allowed;
    priv->settings->setValue(QStringLiteral("allow_beta"), allowed);
    priv->settings->sync();
}

// Switching on counts from the last check, not from now, so an overdue check fires as soon as the
// event loop runs.
void ZelthExternalUpdater::setAutomaticallyChecksForUpdates(bool check)
{
    priv->autoCheck = check;
    priv->settings->setValue(QStringLiteral("auto_check"), check);
    priv->settings->sync();
    resetAutoCheckTimer();
}

void ZelthExternalUpdater::setUpdateCheckInterval(double seconds)
{
    priv->updateInterval = seconds;
    priv->settings->setValue(QStringLiteral("update_interval"), seconds);
    priv->settings->sync();
    resetAutoCheckTimer();
}

void ZelthExternalUpdater::resetAutoCheckTimer() const
{
    // Also reached after each check, so a timer that was running ends here once automatic checks
    // are off.
    if (!priv->autoCheck || priv->updateInterval <= 0) {
        if (priv->updateTimer.isActive())
            priv->updateTimer.stop();
        return;
    }
    qint64 waitMs = 0;
    if (priv->lastCheck.isValid()) {
        const qint64 elapsed = priv->lastCheck.secsTo(priv->setup.now());
        // With an interval of 86400 and a check 1000 seconds ago, 85400 seconds are left, so the
        // timer gets 85400000 ms. An overdue check gives 0 rather than a negative wait.
        const qint64 left = std::max<qint64>(0, qint64(priv->updateInterval - double(elapsed)));
        // QTimer takes an int of milliseconds, which ends near 24.8 days. A 30-day interval would
        // need 2592000000 ms and is cut to 2147483647, so that check comes early.
        waitMs = std::min<qint64>(left * 1000, std::numeric_limits<int>::max());
    }
    qDebug() << "Auto update timer starting," << waitMs / 1000 << "seconds left";
    priv->updateTimer.start(int(waitMs));
}

int ZelthExternalUpdater::autoCheckWaitMs() const
{
    // The full wait set when the timer was started, not the time remaining.
    return priv->updateTimer.isActive() ? priv->updateTimer.interval() : -1;
}

void ZelthExternalUpdater::autoCheckTimerFired() const
{
    qDebug() << "Auto update Timer fired";
    checkForUpdates(false);
}

void ZelthExternalUpdater::checkForUpdates(bool triggeredByUser) const
{
    // Runs on every return below, failures included, so a failing updater is retried after the
    // full interval and not at once. It runs after the prompts have been answered.
    const auto finish = qScopeGuard([this] { finishCheck(); });
    priv->prompts->checkStarted(triggeredByUser);
    // The waits below block the event loop, so the busy indicator gets its chance to appear here.
    QCoreApplication::processEvents();

    std::unique_ptr<QProcess> updater(priv->process(
        {QStringLiteral("--check-only"), QStringLiteral("--dir"), priv->dataDir.absolutePath(), QStringLiteral("--debug")}, nullptr));
    updater->start(QIODevice::ReadWrite);
    if (!updater->waitForStarted(priv->setup.startLimitMs)) {
        qDebug() << "Failed to start updater after 5 seconds."
                 << "reason:" << updater->error() << updater->errorString();
        priv->prompts->checkEnded();
        priv->prompts->showOutcome({UpdaterPrompts::Icon::Information, tr("Update Check Failed"),
                                    tr("Failed to start after 5 seconds\nReason: %1.").arg(updater->errorString()), QString()});
        return;
    }
    QCoreApplication::processEvents();
    if (!updater->waitForFinished(priv->setup.finishLimitMs)) {
        // The short wait lets the killed process end, so that what it had printed can be shown as
        // details.
        updater->kill();
        updater->waitForFinished(1000);
        const QString rest = QString::fromUtf8(updater->readAllStandardOutput());
        qDebug() << "Updater failed to close after 60 seconds."
                 << "reason:" << updater->error() << updater->errorString();
        priv->prompts->checkEnded();
        priv->prompts->showOutcome({UpdaterPrompts::Icon::Information, tr("Update Check Failed"),
                                    tr("Updater failed to close 60 seconds\nReason: %1.").arg(updater->errorString()), rest});
        return;
    }

    const int exitCode = updater->exitCode();
    const QByteArray out = updater->readAllStandardOutput();
    const QByteArray err = updater->readAllStandardError();
    // The busy indicator ends before a modal box or the offer opens; the failure paths above keep
    // the same order.
    priv->prompts->checkEnded();
    QCoreApplication::processEvents();

    // The exit code is the updater's answer: 0 for nothing new, 1 for an error, 100 for a newer
    // version. Only the "nothing new" result is kept from the user in an automatic check; errors
    // are shown in both kinds.
    switch (exitCode) {
        case 0:
            if (triggeredByUser) {
                qDebug() << "No update available";
                priv->prompts->showOutcome(
                    {UpdaterPrompts::Icon::Information, tr("No Update Available"), tr("You are running the latest version."), QString()});
            }
            break;
        case 1:
            qDebug() << "Updater subprocess error" << QString::fromUtf8(err);
            priv->prompts->showOutcome({UpdaterPrompts::Icon::Warning, tr("Update Check Error"),
                                        tr("There was an error running the update check."), QString::fromUtf8(err)});
            break;
        // Standard output holds the name, the tag and the release date on its first three lines,
        // and the notes after them. The lines are told apart by position; their labels are not
        // compared.
        case 100: {
            const auto [line1, rest1] = splitLine(QString::fromUtf8(out));
            const auto [line2, rest2] = splitLine(rest1);
            const auto [line3, notes] = splitLine(rest2);
            const QString name = valueOf(line1);
            const QString tag = valueOf(line2);
            // Used only in the log, so an unreadable date does not hold back the offer.
            const QDateTime released = QDateTime::fromString(valueOf(line3), Qt::ISODate);
            qDebug() << "Update available:" << name << tag << released;
            qDebug() << "Update release notes:" << notes;
            if (!isValidVersionTag(tag)) {
                priv->prompts->showOutcome({UpdaterPrompts::Icon::Warning, tr("Update Check Error"),
                                            tr("There was an error running the update check."), tr("Invalid version tag: %1").arg(tag)});
                break;
            }
            offerUpdate(name, tag, notes, triggeredByUser);
            break;
        }
        default:
            qDebug() << "Updater exited with unknown code" << exitCode;
            priv->prompts->showOutcome({UpdaterPrompts::Icon::Information, tr("Unknown Update Error"),
                                        tr("The updater exited with an unknown condition.\nExit Code: %1").arg(exitCode),
                                        tr("StdOut: %1\nStdErr: %2").arg(QString::fromUtf8(out), QString::fromUtf8(err))});
    }
}

void ZelthExternalUpdater::finishCheck() const
{
    // Must precede the timer reset, which computes the wait from it: with an interval of 3600 the
    // next check is then due a full 3600 seconds from now.
    priv->lastCheck = priv->setup.now();
    priv->settings->setValue(QStringLiteral("last_check"), priv->lastCheck.toString(Qt::ISODate));
    priv->settings->sync();
    resetAutoCheckTimer();
}

void ZelthExternalUpdater::offerUpdate(const QString& versionName,
                                       const QString& versionTag,
                                       const QString& releaseNotes,
                                       bool ignoreSkip) const
{
    // Skips are stored per tag, so skipping one version does not silence the next.
    const QString skipKey = QStringLiteral("skip/") + versionTag;
    if (!ignoreSkip && priv->settings->value(skipKey, false).toBool())
        return;
    const int result = priv->prompts->offerUpdate(priv->setup.currentVersion, versionName, releaseNotes);
    qDebug() << "offer dlg result" << result;
    if (result == UpdaterPrompts::SkipVersion) {
        priv->settings->setValue(skipKey, true);
    } else {
        if (result == UpdaterPrompts::InstallNow)
            performUpdate(versionTag);
        // Each answer other than skipping, even closing the dialog, clears an earlier skip, so
        // later automatic checks offer this version again.
        priv->settings->remove(skipKey);
    }
    priv->settings->sync();
}

void ZelthExternalUpdater::performUpdate(const QString& versionTag) const
{
    std::unique_ptr<QProcess> updater(
        priv->process({QStringLiteral("--dir"), priv->dataDir.absolutePath(), QStringLiteral("--install-version"), versionTag}, nullptr));
    // Detached, the updater outlives both this QProcess object and the launcher.
    if (!updater->startDetached())
        qDebug() << "Failed to start updater:" << updater->error() << updater->errorString();
    // The setup's own quit function takes precedence. QCoreApplication::exit only tells the event
    // loop to end and returns, so the caller still saves its settings.
    if (priv->setup.quit)
        priv->setup.quit(0);
    else
        QCoreApplication::exit(0);
}
