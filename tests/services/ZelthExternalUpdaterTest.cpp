/*
 * Runs the updater driver against a shell script put in place of the updater program, and checks
 * the command line, the prompts, the stored preferences and the request to quit. init() gives each
 * test row its own program and data folders; answer() then lays down the script's reply, updater()
 * builds the driver, and the test reads back what the script logged and what the prompts object
 * recorded. Time and quitting go through callbacks, so a test moves the clock by changing m_now
 * and finds exit codes in m_quits. The reply has to exist before the driver is built wherever a
 * check is expected during or soon after construction.
 */
#include "services/UpdaterPrompts.h"
#include "services/ZelthExternalUpdater.h"

#include "../tasks/LogCapture.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Records what the driver shows and answers the offer as told.
class ScriptedPrompts : public UpdaterPrompts {
public:
    // The flag equals the byUser argument of checkForUpdates(), so an automatic check is announced
    // with false.
    void checkStarted(bool visible) override { started.append(visible); }
    void checkEnded() override { ++ended; }
    void showOutcome(const Outcome& outcome) override { outcomes.append(outcome); }
    int offerUpdate(const QString& currentVersion, const QString& versionName, const QString& releaseNotes) override
    {
        offers.append({currentVersion, versionName, releaseNotes});
        return answer;
    }

    QList<bool> started;
    int ended = 0;
    QList<Outcome> outcomes;
    // One row per offer, in the order current version, offered name, release notes, so a test can
    // compare a whole offer at once.
    QList<QStringList> offers;
    // The offer is answered while checkForUpdates() is still running, so a test sets this before
    // it calls the driver.
    int answer = Closed;
};

// Records its arguments and "__COMPAT_LAYER", then answers with the output, delay and exit code the
// test put beside it.
const QByteArray fakeUpdater = R"sh(#!/bin/sh
here=$(dirname "$0")
printf '%s|' "$@" >> "$here/calls"
echo >> "$here/calls"
printf '%s' "$__COMPAT_LAYER" > "$here/compat"
[ -f "$here/delay" ] && sleep "$(cat "$here/delay")"
[ -f "$here/out" ] && cat "$here/out"
[ -f "$here/err" ] && cat "$here/err" >&2
exit "$(cat "$here/code" 2>/dev/null || echo 0)"
)sh";

// The reply for an available version, with %1 for the tag. Name and tag are separate fields: the
// name is what the prompt shows, the tag is what gets installed or skipped. What follows the D
// line is the release notes, blank line included.
const QString updateAnswer = QStringLiteral("N: 1.2\nT: %1\nD: 2025-01-02T03:04:05Z\n# Notes\n\n- faster\n");

}  // namespace

class ZelthExternalUpdaterTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_root;
    // Folder of the script, its reply files and its logs.
    QString m_app;
    // Folder of the preferences file, also passed to the program as --dir.
    QString m_data;
    ScriptedPrompts m_prompts;
    QList<int> m_quits;
    // The driver reads this through a callback at the time of use, so a change after construction
    // still reaches it.
    QDateTime m_now;

    // Replaces a file that exists, since WriteOnly truncates. The file is closed on return, so the
    // script finds the full content.
    bool put(const QString& name, const QByteArray& content) const
    {
        QFile file(QDir(m_app).filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
    }

    // A failing QVERIFY in here marks the test as failed but returns from this helper alone; the
    // calling test goes on. Empty output still creates the file, which replaces the text of an
    // earlier reply.
    void answer(int code, const QString& out = QString(), const QByteArray& err = QByteArray()) const
    {
        QVERIFY(put(QStringLiteral("code"), QByteArray::number(code)));
        QVERIFY(put(QStringLiteral("out"), out.toUtf8()));
        QVERIFY(put(QStringLiteral("err"), err));
    }

    // Gives one entry per run of the script, with a bar after each argument. No log file yet means
    // that the script has not run, which reads as an empty list.
    QStringList calls() const
    {
        QFile file(QDir(m_app).filePath(QStringLiteral("calls")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // QSettings cannot be copied, so this return works only as direct construction in the caller.
    // Objects on the same path share their state within the process, so a new one sees what the
    // driver has just stored.
    QSettings preferences() const
    {
        return QSettings(QDir(m_data).filePath(QStringLiteral("zelthlauncher_update.cfg")), QSettings::IniFormat);
    }

    // The driver keeps a pointer to m_prompts and callbacks that capture this object, so it must
    // not outlive the test object; the tests hold it in a local variable. Construction can already
    // run a check, see aZeroIntervalChecksOnceAtConstruction().
    std::unique_ptr<ZelthExternalUpdater> updater(int startLimitMs = 5000, int finishLimitMs = 60000)
    {
        ZelthExternalUpdater::Setup setup;
        setup.programName = QStringLiteral("quorlauncher_updater");
        setup.currentVersion = QStringLiteral("9.0");
        setup.startLimitMs = startLimitMs;
        setup.finishLimitMs = finishLimitMs;
        setup.now = [this] { return m_now; };
        // Records the code instead of ending the process, which would cut the test run short.
        setup.quit = [this](int code) { m_quits.append(code); };
        return std::make_unique<ZelthExternalUpdater>(&m_prompts, m_app, m_data, std::move(setup));
    }

    // The last bar comes from the script's own format. A release check gives
    // "--check-only|--dir|<data>|--debug|", and a beta check adds "--pre-release|" behind it. Both
    // places are filled in one arg() call, so a percent sign in the path is not taken for a place
    // marker.
    QString checkCall(bool beta = false) const
    {
        return QStringLiteral("--check-only|--dir|%1|--debug|%2")
            .arg(QDir(m_data).absolutePath(), beta ? QStringLiteral("--pre-release|") : QString());
    }

private Q_SLOTS:
    void init()
    {
        // Function name and row tag together make the folder unique, so no log, reply or
        // preference of an earlier row is found here.
        m_app = m_root.filePath(QStringLiteral("%1-%2/app").arg(QTest::currentTestFunction(), QTest::currentDataTag()));
        m_data = m_root.filePath(QStringLiteral("%1-%2/data").arg(QTest::currentTestFunction(), QTest::currentDataTag()));
        QVERIFY(QDir().mkpath(m_app) && QDir().mkpath(m_data));
        QVERIFY(put(QStringLiteral("quorlauncher_updater"), fakeUpdater));
        // A newly written file has no execute permission, and without it the script could not be
        // started.
        QVERIFY(QFile::setPermissions(QDir(m_app).filePath(QStringLiteral("quorlauncher_updater")),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // A new object also puts the answer back to Closed, which a previous test may have
        // changed.
        m_prompts = ScriptedPrompts();
        m_quits.clear();
        m_now = QDateTime(QDate(2026, 5, 1), QTime(12, 0), Qt::UTC);
        // Automatic checks wait a day after the last one, so that only the test's own checks run.
        QSettings prefs = preferences();
        prefs.setValue(QStringLiteral("last_check"), m_now.toString(Qt::ISODate));
        prefs.sync();
    }

    void aCheckRunsTheProgramWithItsArguments_data()
    {
        QTest::addColumn<bool>("beta");
        QTest::newRow("release") << false;
        QTest::newRow("pre-release") << true;
    }

    void aCheckRunsTheProgramWithItsArguments()
    {
        QFETCH(bool, beta);
        answer(0);
        auto driver = updater();
        driver->setBetaAllowed(beta);
        driver->checkForUpdates();
        // Comparing the whole list also shows that neither the constructor nor setBetaAllowed()
        // started a run of its own. The log can be read at once because checkForUpdates() returns
        // after the program has ended.
        QCOMPARE(calls(), QStringList{checkCall(beta)});
        QFile compat(QDir(m_app).filePath(QStringLiteral("compat")));
        QVERIFY(compat.open(QIODevice::ReadOnly));
        // Windows takes this value as the order to start a program with the caller's rights
        // instead of asking for elevation. The script sees it through the environment it inherits.
        QCOMPARE(compat.readAll(), QByteArray("RUNASINVOKER"));
        QCOMPARE(m_prompts.started, QList<bool>{true});
        QCOMPARE(m_prompts.ended, 1);
        QCOMPARE(preferences().value(QStringLiteral("allow_beta")).toBool(), beta);
    }

    void theExitCodeDecidesTheBox_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("byUser");
        // Empty when no box is expected at all.
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("details");
        QTest::newRow("latest, by the user") << 0 << true << "No Update Available"
                                             << "You are running the latest version."
                                             << "";
        QTest::newRow("latest, automatic") << 0 << false << ""
                                           << ""
                                           << "";
        // A failed check is shown even when it was automatic, and the details hold the error
        // output alone.
        QTest::newRow("check failed") << 1 << false << "Update Check Error"
                                      << "There was an error running the update check."
                                      << "no network";
        // For an exit code without a meaning of its own, the details carry both streams.
        QTest::newRow("unknown") << 7 << true << "Unknown Update Error"
                                 << "The updater exited with an unknown condition.\nExit Code: 7"
                                 << "StdOut: said\nStdErr: no network";
    }

    void theExitCodeDecidesTheBox()
    {
        QFETCH(int, code);
        QFETCH(bool, byUser);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(QString, details);
        answer(code, QStringLiteral("said"), "no network");
        auto driver = updater();
        // Moves the clock from 12:00 to 12:01 after the driver is built, so the stamp compared
        // below cannot be the one init() stored.
        m_now = m_now.addSecs(60);
        driver->checkForUpdates(byUser);
        QCOMPARE(m_prompts.outcomes.size(), title.isEmpty() ? 0 : 1);
        if (!title.isEmpty()) {
            QCOMPARE(m_prompts.outcomes.first().title, title);
            QCOMPARE(m_prompts.outcomes.first().text, text);
            QCOMPARE(m_prompts.outcomes.first().details, details);
        }
        QCOMPARE(m_prompts.started, QList<bool>{byUser});
        // The stamp is written for the failing codes 1 and 7 too, so a failed check also waits for
        // the next interval.
        QCOMPARE(preferences().value(QStringLiteral("last_check")).toString(), m_now.toString(Qt::ISODate));
        // No interval is stored here, so the default of one day applies. The last check was made
        // at the current time, which leaves the full 86400 s, or 86400000 ms.
        QCOMPARE(driver->autoCheckWaitMs(), 86400 * 1000);
    }

    void aProgramThatDoesNotStartOrEndIsGivenUp_data()
    {
        QTest::addColumn<bool>("missing");
        // Start of the expected text; the reason behind it comes from the system and is not
        // compared.
        QTest::addColumn<QString>("text");
        // The numbers in the two texts are fixed wording: they read 5 and 60 seconds although the
        // test sets limits of 200 and 300 ms.
        QTest::newRow("never starts") << true << "Failed to start after 5 seconds\nReason: ";
        QTest::newRow("never ends") << false << "Updater failed to close 60 seconds\nReason: ";
    }

    void aProgramThatDoesNotStartOrEndIsGivenUp()
    {
        QFETCH(bool, missing);
        QFETCH(QString, text);
        if (missing)
            QVERIFY(QFile::remove(QDir(m_app).filePath(QStringLiteral("quorlauncher_updater"))));
        // The script sleeps for 20 seconds before it prints anything, far beyond the finish limit
        // of 300 ms.
        QVERIFY(put(QStringLiteral("delay"), "20"));
        answer(0, QStringLiteral("half"));
        auto driver = updater(200, 300);
        QElapsedTimer clock;
        clock.start();
        driver->checkForUpdates();
        // Far less than the script's sleep, so passing means that the driver gave up on the
        // program, yet wide enough for a slow machine.
        QVERIFY(clock.elapsed() < 5000);
        QCOMPARE(m_prompts.outcomes.size(), 1);
        QCOMPARE(m_prompts.outcomes.first().title, QStringLiteral("Update Check Failed"));
        QVERIFY2(m_prompts.outcomes.first().text.startsWith(text), qPrintable(m_prompts.outcomes.first().text));
        QVERIFY(preferences().contains(QStringLiteral("last_check")));
    }

    void aNewVersionIsOfferedAndCanBeSkipped()
    {
        answer(100, updateAnswer.arg(QStringLiteral("v1.2")));
        auto driver = updater();
        m_prompts.answer = UpdaterPrompts::SkipVersion;
        driver->checkForUpdates();
        QCOMPARE(m_prompts.offers, (QList<QStringList>{{"9.0", "1.2", "# Notes\n\n- faster\n"}}));
        // The key is made from the tag "v1.2", not from the shown name "1.2".
        QVERIFY(preferences().value(QStringLiteral("skip/v1.2")).toBool());

        // An automatic check respects the skipped version, so the number of offers stays at one.
        driver->checkForUpdates(false);
        QCOMPARE(m_prompts.offers.size(), 1);
        m_prompts.answer = UpdaterPrompts::RemindLater;
        // A check asked for by the user offers a skipped version again, and any answer other than
        // skipping it here clears the stored key.
        driver->checkForUpdates(true);
        QCOMPARE(m_prompts.offers.size(), 2);
        QVERIFY(!preferences().contains(QStringLiteral("skip/v1.2")));
        QVERIFY(m_quits.isEmpty());
    }

    void installingStartsTheProgramAndQuits()
    {
        answer(100, updateAnswer.arg(QStringLiteral("v1.2")));
        auto driver = updater();
        driver->setBetaAllowed(false);
        m_prompts.answer = UpdaterPrompts::InstallNow;
        driver->checkForUpdates();
        QCOMPARE(m_quits, QList<int>{0});
        // The driver does not wait for the install run, so its log entry is polled for rather than
        // read once.
        QTRY_COMPARE(calls().size(), 2);
        QCOMPARE(calls().at(1), QStringLiteral("--dir|%1|--install-version|v1.2|").arg(QDir(m_data).absolutePath()));
        QVERIFY(!preferences().contains(QStringLiteral("skip/v1.2")));
    }

    void anInstallThatCannotStartStillQuits()
    {
        QVERIFY(QFile::remove(QDir(m_app).filePath(QStringLiteral("quorlauncher_updater"))));
        auto driver = updater();
        LogCapture log;
        driver->performUpdate(QStringLiteral("v1.2"));
        // With the program gone, the failure goes to the log, and the application is still told to
        // quit with code 0.
        QCOMPARE(log.count(QtDebugMsg, QStringLiteral("Failed to start updater:")), 1);
        QCOMPARE(m_quits, QList<int>{0});
    }

    // The tag becomes an argument of the updater program and a key of the preferences file.
    void onlyAPlainVersionTagIsOffered_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<bool>("offered");
        QTest::newRow("plain") << "v1.2" << true;
        QTest::newRow("semantic with build") << "1.2.3-rc.1+b5" << true;
        // With a leading dash the updater could take the tag for an option instead of a value.
        QTest::newRow("an option") << "--dir=/" << false;
        // In a QSettings key the slash separates groups, so this tag would not be stored as one
        // plain key.
        QTest::newRow("a path") << "a/b" << false;
        QTest::newRow("empty") << "" << false;
        // Made of 65 plain letters, so length alone is the reason for refusal.
        QTest::newRow("too long") << QString(65, QLatin1Char('a')) << false;
    }

    void onlyAPlainVersionTagIsOffered()
    {
        QFETCH(QString, tag);
        QFETCH(bool, offered);
        answer(100, updateAnswer.arg(tag));
        auto driver = updater();
        // Accepting at once makes a wrongly offered tag visible as a quit and a second run.
        m_prompts.answer = UpdaterPrompts::InstallNow;
        driver->checkForUpdates();
        QCOMPARE(m_prompts.offers.size(), offered ? 1 : 0);
        if (offered) {
            QTRY_COMPARE(calls().size(), 2);
            return;
        }
        QCOMPARE(m_prompts.outcomes.size(), 1);
        QCOMPARE(m_prompts.outcomes.first().title, QStringLiteral("Update Check Error"));
        QCOMPARE(m_prompts.outcomes.first().details, QStringLiteral("Invalid version tag: %1").arg(tag));
        QVERIFY(m_quits.isEmpty());
        // An install run would log with a delay, so it gets a moment to show up before the runs
        // are counted.
        QTest::qWait(100);
        QCOMPARE(calls().size(), 1);
        QSettings prefs = preferences();
        prefs.beginGroup(QStringLiteral("skip"));
        QCOMPARE(prefs.childKeys(), QStringList());
    }

    void theTimerFollowsThePreferences_data()
    {
        QTest::addColumn<QString>("lastCheck");
        QTest::addColumn<bool>("autoCheck");
        QTest::addColumn<double>("interval");
        QTest::addColumn<int>("wait");
        QTest::newRow("never checked") << "" << true << 3600.0 << 0;
        // At 12:00 half of the 3600 s have passed since 11:30, which leaves 1800 s.
        QTest::newRow("half the interval ago") << "2026-05-01T11:30:00Z" << true << 3600.0 << 1800 * 1000;
        // An overdue check gives 0, not a negative wait.
        QTest::newRow("long ago") << "2026-01-01T00:00:00Z" << true << 3600.0 << 0;
        // 1e7 s are 1e10 ms, more than an int can hold, so the wait stops at the largest int.
        QTest::newRow("above the cap") << "2026-05-01T12:00:00Z" << true << 1e7 << 2147483647;
        // With automatic checks off the wait is -1, even though no check was ever made.
        QTest::newRow("automatic checks off") << "" << false << 3600.0 << -1;
    }

    void theTimerFollowsThePreferences()
    {
        QFETCH(QString, lastCheck);
        QFETCH(bool, autoCheck);
        QFETCH(double, interval);
        QFETCH(int, wait);
        QSettings prefs = preferences();
        if (lastCheck.isEmpty())
            prefs.remove(QStringLiteral("last_check"));
        else
            prefs.setValue(QStringLiteral("last_check"), lastCheck);
        prefs.setValue(QStringLiteral("auto_check"), autoCheck);
        prefs.setValue(QStringLiteral("update_interval"), interval);
        prefs.sync();
        answer(0);
        auto driver = updater();
        QCOMPARE(driver->autoCheckWaitMs(), wait);
        QCOMPARE(driver->getUpdateCheckInterval(), interval);
        QCOMPARE(driver->getAutomaticallyChecksForUpdates(), autoCheck);
        // A wait of 0 still needs the event loop, which QTRY_COMPARE runs while it polls. Being up
        // to date after an automatic check opens no box.
        if (wait == 0) {
            QTRY_COMPARE(calls().size(), 1);
            QCOMPARE(m_prompts.outcomes.size(), 0);
        }
    }

    void aZeroIntervalChecksOnceAtConstruction()
    {
        QSettings prefs = preferences();
        prefs.setValue(QStringLiteral("auto_check"), false);
        prefs.setValue(QStringLiteral("update_interval"), 0);
        prefs.sync();
        answer(100, updateAnswer.arg(QStringLiteral("v1.2")));
        auto driver = updater();
        // No event loop has run since construction, so the check took place inside the
        // constructor, although automatic checks are off.
        QCOMPARE(calls().size(), 1);
        QCOMPARE(m_prompts.offers.size(), 1);
        QCOMPARE(driver->autoCheckWaitMs(), -1);
        driver->setUpdateCheckInterval(7200);
        driver->setAutomaticallyChecksForUpdates(true);
        QCOMPARE(preferences().value(QStringLiteral("update_interval")).toDouble(), 7200.0);
        // The check at construction stamped the current time, so the whole new interval of 7200 s
        // remains.
        QCOMPARE(driver->autoCheckWaitMs(), 7200 * 1000);
    }
};

// Supplies an application object without a GUI; its event loop serves the timer. The moc file is
// included below because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(ZelthExternalUpdaterTest)
#include "ZelthExternalUpdaterTest.moc"
