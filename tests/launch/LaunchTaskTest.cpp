/*
 * Drives LaunchTask with small recording steps and hand-fed console lines, without starting a game
 * process. Before each test the fixture makes a fresh instance; the test then creates a launch on
 * it, appends steps or passes lines to onLogLine(), and reads the outcome from the launch's state,
 * the instance's flags and the rows of the log model. The recording steps finish inside start(),
 * so their results are checked right after it without waiting. The time zone is process-wide
 * state: it is fixed to UTC for the whole run, and the one test that changes it puts it back.
 */
#include "launch/LaunchTask.h"
#include "launch/LogModel.h"
#include "launch/QuitAfterGameStop.h"
#include "launch/TextPrint.h"
#include "settings/SettingsObject.h"

#include "LaunchTestSupport.h"

#include <QSignalSpy>
#include <QTest>

#include <time.h>

using LaunchTests::consoleLevels;
using LaunchTests::consoleLines;

namespace {

// A step that prints its lines, or fails with its reason, and notes when it is finalized.
class RecordingStep : public TextPrint {
    Q_OBJECT

public:
    // The base class is initialized before the members, so it still gets the full name; only then
    // is the name moved into m_name.
    RecordingStep(LaunchTask* parent, QString name, QStringList* finalized, QString failure = QString())
        : TextPrint(parent, name, MessageLevel::Launcher), m_name(std::move(name)), m_finalized(finalized), m_failure(std::move(failure))
    {
    }
    // Appends the name to the list shared by all steps of a test, so the list's order is the order
    // of finalization.
    void finalize() override { m_finalized->append(m_name); }

protected:
    void executeTask() override
    {
        // Without a reason the base class prints the name and ends the step. The return keeps such
        // a step from failing as well.
        if (m_failure.isEmpty()) {
            TextPrint::executeTask();
            return;
        }
        // The reason is logged before the step fails, so it is already in the console when the
        // launch ends.
        emit logLine(m_failure, MessageLevel::Fatal);
        emitFailed(m_failure);
    }

private:
    QString m_name;
    // Not owned: it points to a list local to the test function, which has to outlive the launch.
    QStringList* m_finalized;
    // Empty for a step that succeeds.
    QString m_failure;
};

}  // namespace

class LaunchTaskTest : public QObject {
    Q_OBJECT

    LaunchTests::InstanceFixture m_fixture;

    // Creating the launch is enough to mark the instance as running, before start() is called.
    shared_qobject_ptr<LaunchTask> newLaunch() { return LaunchTask::create(m_fixture.instance.get()); }

private Q_SLOTS:
    void initTestCase()
    {
        // Event times are shown in local time.
        qputenv("TZ", "UTC");
        // Makes the C library read the changed TZ; setting the variable alone need not affect
        // later conversions to local time.
        tzset();
    }
    // Qt Test calls this before every test function and every data row, so crash flags and console
    // settings of one never reach the next.
    void init() { QVERIFY(m_fixture.prepare()); }

    void stepsRunInOrderAndFinalizeInReverse()
    {
        // Declared before the launch, and so destroyed after it: the steps keep a pointer to this
        // list.
        QStringList finalized;
        auto launch = newLaunch();
        QVERIFY(m_fixture.instance->isRunning());
        for (const char* name : {"one", "two", "three"})
            launch->appendStep(makeShared<RecordingStep>(launch.get(), QString::fromLatin1(name), &finalized));
        launch->start();
        QVERIFY(launch->wasSuccessful());
        QCOMPARE(consoleLines(*launch), (QStringList{"one", "two", "three"}));
        // Steps are finalized only after the last one has run, last first, so a later step can
        // still rely on what an earlier one set up.
        QCOMPARE(finalized, (QStringList{"three", "two", "one"}));
        QVERIFY(!m_fixture.instance->isRunning());
        QVERIFY(!m_fixture.instance->hasCrashed());
    }

    // Steps 0 and 1 succeed, 2 fails and 3 is never reached. The failing step is finalized too,
    // along with those before it, but a step that did not start is not.
    void failingStepEndsTheLaunch()
    {
        QStringList finalized;
        auto launch = newLaunch();
        launch->appendStep(makeShared<RecordingStep>(launch.get(), "0", &finalized));
        launch->appendStep(makeShared<RecordingStep>(launch.get(), "1", &finalized));
        launch->appendStep(makeShared<RecordingStep>(launch.get(), "2", &finalized, QStringLiteral("step two broke")));
        launch->appendStep(makeShared<RecordingStep>(launch.get(), "3", &finalized));
        launch->start();
        QVERIFY(launch->isFinished());
        QVERIFY(!launch->wasSuccessful());
        QCOMPARE(launch->failReason(), QStringLiteral("step two broke"));
        QCOMPARE(finalized, (QStringList{"2", "1", "0"}));
        QVERIFY(!m_fixture.instance->isRunning());
        QVERIFY(m_fixture.instance->hasCrashed());
        QCOMPARE(consoleLines(*launch).last(), QStringLiteral("step two broke"));
    }

    // Only a launch whose game process had started counts as the game's crash.
    void failureBeforeTheGameIsNoCrash_data()
    {
        QTest::addColumn<bool>("gameStarted");
        QTest::newRow("no game process") << false;
        QTest::newRow("game process started") << true;
    }
    // The instance is marked as crashed in both rows. Only failedBeforeGame() tells them apart,
    // and it depends on whether the launch was given a process id.
    void failureBeforeTheGameIsNoCrash()
    {
        QFETCH(bool, gameStarted);
        QStringList finalized;
        auto launch = newLaunch();
        // The step fails in both rows with the same reason, so the process id is the only
        // difference between them.
        launch->appendStep(makeShared<RecordingStep>(launch.get(), "0", &finalized, QStringLiteral("no Java")));
        if (gameStarted)
            launch->setPid(4242);
        launch->start();
        QVERIFY(!launch->wasSuccessful());
        QVERIFY(m_fixture.instance->hasCrashed());
        QCOMPARE(m_fixture.instance->failedBeforeGame(), !gameStarted);
    }

    // An empty step list is a valid launch that ends at once. The crash flag set beforehand stands
    // for an earlier failed run and has to be gone afterwards.
    void launchWithoutStepsSucceeds()
    {
        m_fixture.instance->setCrashed(true);
        auto launch = newLaunch();
        launch->start();
        QVERIFY(launch->wasSuccessful());
        QVERIFY(!m_fixture.instance->hasCrashed());
        QCOMPARE(launch->launchState(), LaunchTask::State::Finished);
    }

    // An abort is final even when nothing has run yet. It releases the instance, and a later
    // start() neither runs the step nor writes to the console, hence the empty list and the model
    // without rows.
    void abortBeforeStart()
    {
        QStringList finalized;
        auto launch = newLaunch();
        launch->appendStep(makeShared<RecordingStep>(launch.get(), "0", &finalized));
        QVERIFY(launch->canAbort());
        QVERIFY(launch->abort());
        QCOMPARE(launch->launchState(), LaunchTask::State::Aborted);
        QVERIFY(!m_fixture.instance->isRunning());
        launch->start();
        QVERIFY(!launch->wasSuccessful());
        QVERIFY(finalized.isEmpty());
        QVERIFY(launch->getLogModel()->rowCount() == 0);
    }

    // The last step waits for the game to stop and cannot be stopped itself.
    void quitStepRefusesAbort()
    {
        QStringList finalized;
        auto launch = newLaunch();
        launch->appendStep(makeShared<RecordingStep>(launch.get(), "0", &finalized));
        launch->appendStep(makeShared<QuitAfterGameStop>(launch.get()));
        // Step 0 completes and the launch stays in the quit step, so start() returns with the
        // launch still running.
        launch->start();
        QVERIFY(launch->isRunning());
        QVERIFY(!launch->canAbort());
        QVERIFY(!launch->abort());
        QCOMPARE(launch->launchState(), LaunchTask::State::Running);
        QVERIFY(launch->isRunning());
        // Step 0 has long finished, but finalizing waits for the end of the whole launch, which
        // the refused abort did not bring about.
        QVERIFY(finalized.isEmpty());
    }

    void proceedOnlyWhileWaiting()
    {
        auto launch = newLaunch();
        // Attached before start(), so the count of one below also shows that neither start() nor
        // the early proceed() announced readiness.
        QSignalSpy ready(launch.get(), &LaunchTask::readyForLaunch);
        auto step = makeShared<QuitAfterGameStop>(launch.get());
        launch->appendStep(step);
        launch->start();
        // Too early: no step has asked for the go-ahead yet, so the state has to stay Running.
        launch->proceed();
        QCOMPARE(launch->launchState(), LaunchTask::State::Running);
        // Emitted by hand in place of a step that asks for the go-ahead. The launch passes the
        // signal on and moves to Waiting.
        emit step->readyForLaunch();
        QCOMPARE(ready.count(), 1);
        QCOMPARE(launch->launchState(), LaunchTask::State::Waiting);
    }

    // A key that is a prefix of another must not leave the rest of the longer secret behind.
    void censorsLongerSecretsFirst_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("censored");
        QTest::newRow("longer key") << "token=abcdef"
                                    << "token=<ACCESS TOKEN>";
        QTest::newRow("shorter key") << "session abc."
                                     << "session <SESSION ID>.";
        QTest::newRow("every occurrence") << "abcdef abcdef abc"
                                          << "<ACCESS TOKEN> <ACCESS TOKEN> <SESSION ID>";
        QTest::newRow("case matters") << "ABCDEF"
                                      << "ABCDEF";
    }
    void censorsLongerSecretsFirst()
    {
        QFETCH(QString, line);
        QFETCH(QString, censored);
        auto launch = newLaunch();
        // The map sorts "abc" before "abcdef". Replacing in that order would turn "token=abcdef"
        // into "token=<SESSION ID>def" and show the end of the longer secret.
        launch->setCensorFilter({{"abc", "<SESSION ID>"}, {"abcdef", "<ACCESS TOKEN>"}, {"", "<EMPTY>"}});
        QCOMPARE(launch->censorPrivateInfo(line), censored);
        // The same line goes through the console path too, as filtering has to happen before a
        // line is stored in the model.
        launch->onLogLine(line, MessageLevel::StdOut);
        QCOMPARE(consoleLines(*launch), QStringList{censored});
    }

    void consoleFollowsTheInstanceSettings()
    {
        // With a limit of 3 and four lines, "a" and "b" are kept, the notice takes the third and
        // last row, and "c" and "d" are not shown.
        m_fixture.instance->settings()->set(QStringLiteral("ConsoleMaxLines"), 3);
        auto launch = newLaunch();
        for (const char* line : {"a", "b", "c", "d"})
            launch->onLogLine(QString::fromLatin1(line), MessageLevel::Launcher);
        auto model = launch->getLogModel();
        QVERIFY(model->isOverFlow());
        const QStringList lines = consoleLines(*launch);
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.first(2), (QStringList{"a", "b"}));
        QVERIFY(lines.last().startsWith(
            QStringLiteral("Stopped watching the game log because the log length surpassed 3 lines.\nYou may have to fix your mods")));
        QCOMPARE(consoleLevels(*launch).last(), int(MessageLevel::Fatal));
    }

    void consoleSizeIsBounded()
    {
        // The value still fits a 32-bit int, so it is the model's own bound that reduces it and
        // not an overflow.
        m_fixture.instance->settings()->set(QStringLiteral("ConsoleMaxLines"), 2000000000);
        auto launch = newLaunch();
        QCOMPARE(launch->getLogModel()->getMaxLines(), LogModel::maxCapacity);
    }

    // Lines as the game and its loaders print them; every row starts a new launch.
    void gameOutputBecomesConsoleLines_data()
    {
        QTest::addColumn<QStringList>("input");
        QTest::addColumn<int>("level");
        QTest::addColumn<QStringList>("lines");
        // One level for each expected console line, not for each input line.
        QTest::addColumn<QList<int>>("levels");
        const int out = int(MessageLevel::StdOut);
        const int err = int(MessageLevel::StdErr);
        const int info = int(MessageLevel::Info);
        const int error = int(MessageLevel::Error);
        const int warning = int(MessageLevel::Warning);

        // Five input lines give one row. Timestamp 0 is shown as 00:00:00 because of the UTC zone,
        // and the event's "warn" replaces the level of the stream.
        QTest::newRow("five-line event") << QStringList{R"(<log4j:Event logger="L")", R"(  timestamp="0" level="warn")", R"(  thread="T">)",
                                                        "  <log4j:Message><![CDATA[hi]]></log4j:Message>", "</log4j:Event>"}
                                         << out << QStringList{"[00:00:00] [T/warn] [L]: hi"} << QList<int>{warning};
        const QString noTime =
            R"(<log4j:Event logger="L" timestamp="" level="INFO" thread="T"><log4j:Message>x</log4j:Message></log4j:Event>)";
        QTest::newRow("empty timestamp")
            << QStringList{noTime} << out
            << QStringList{"[Log4j Parse Error] Failed to parse log4j log event: log4j:Event Missing required attribute: timestamp", noTime}
            << QList<int>{error, out};
        // Adds a line after the bad event: it comes out once and as plain text, so nothing of the
        // failed event is left in the parser.
        QTest::newRow("bad event is not repeated")
            << QStringList{noTime, "next"} << out
            << QStringList{"[Log4j Parse Error] Failed to parse log4j log event: log4j:Event Missing required attribute: timestamp", noTime,
                           "next"}
            << QList<int>{error, out, 0};
        QTest::newRow("vanilla") << QStringList{"[12:34:56] [Render thread/INFO]: Setting user: Steve"} << out
                                 << QStringList{"[12:34:56] [Render thread/INFO]: Setting user: Steve"} << QList<int>{info};
        QTest::newRow("forge") << QStringList{"[01Jan2024 12:34:56.789] [main/INFO] [cpw.mods.modlauncher.Launcher/MODLAUNCHER]: hello"}
                               << out
                               << QStringList{"[01Jan2024 12:34:56.789] [main/INFO] [cpw.mods.modlauncher.Launcher/MODLAUNCHER]: hello"}
                               << QList<int>{info};
        // The level written in the line wins over the stream it came from: WARN on stderr is a
        // warning, and INFO on stderr in the next row stays info.
        QTest::newRow("fabric on stderr") << QStringList{"[12:34:56] [main/WARN] (FabricLoader) Mod x is old"} << err
                                          << QStringList{"[12:34:56] [main/WARN] (FabricLoader) Mod x is old"} << QList<int>{warning};
        QTest::newRow("1.12 stderr") << QStringList{"[12:34:56] [Client thread/INFO] [STDERR]: oops"} << err
                                     << QStringList{"[12:34:56] [Client thread/INFO] [STDERR]: oops"} << QList<int>{info};
        QTest::newRow("stack trace") << QStringList{"Caused by: x", "\tat a.b"} << err << QStringList{"Caused by: x", "\tat a.b"}
                                     << QList<int>{error, error};
        QTest::newRow("old logger") << QStringList{"2013-01-01 12:00:00 [SEVERE] broke"} << out
                                    << QStringList{"2013-01-01 12:00:00 [SEVERE] broke"} << QList<int>{error};
        // The prefix sets the level and is cut from the shown text.
        QTest::newRow("launcher prefix") << QStringList{"!![ERROR]!boom"} << out << QStringList{"boom"} << QList<int>{error};
        // The <init> of a constructor frame looks like markup, but the line has to come out whole
        // and at once.
        QTest::newRow("angle brackets") << QStringList{"\tat java.lang.Thread.<init>(Thread.java:1)"} << err
                                        << QStringList{"\tat java.lang.Thread.<init>(Thread.java:1)"} << QList<int>{0};
        // Text in front of an event becomes a line of its own. The event names neither thread nor
        // level, which gives "[/]" in the text and info as its level.
        QTest::newRow("text then event") << QStringList{R"(before <log4j:Event logger="L" timestamp="0">)",
                                                        "<log4j:Message>m</log4j:Message></log4j:Event>"}
                                         << out << QStringList{"before ", "[00:00:00] [/] [L]: m"} << QList<int>{0, info};
        // The smallest 64-bit signed number. The event is still printed, with the time left blank.
        QTest::newRow("time at the bounds of its type")
            << QStringList{R"(<log4j:Event logger="a" timestamp="-9223372036854775808" level="INFO" thread="t"><log4j:Message>m</log4j:Message></log4j:Event>)"}
            << out << QStringList{"[] [t/INFO] [a]: m"} << QList<int>{info};
        // Only the game's output is searched for events. Parsed like that, this opening tag would
        // be held back until its event ended.
        QTest::newRow("launcher lines are not parsed")
            << QStringList{R"(<log4j:Event logger="L" timestamp="0">)"} << int(MessageLevel::Launcher)
            << QStringList{R"(<log4j:Event logger="L" timestamp="0">)"} << QList<int>{int(MessageLevel::Launcher)};
    }
    void gameOutputBecomesConsoleLines()
    {
        QFETCH(QStringList, input);
        QFETCH(int, level);
        QFETCH(QStringList, lines);
        QFETCH(QList<int>, levels);
        auto launch = newLaunch();
        auto model = launch->getLogModel();
        // The check inside covers rows that expect a single line, and leaves out the last input
        // line, which completes it. Rows with several expected lines may rightly show some of them
        // earlier.
        for (qsizetype i = 0; i < input.size(); ++i) {
            launch->onLogLine(input.at(i), MessageLevel(MessageLevel::Enum(level)));
            // An event shows nothing until its last line.
            if (i + 1 < input.size() && lines.size() == 1)
                QVERIFY2(model->rowCount() == 0, qPrintable(consoleLines(*launch).join("|")));
        }
        QCOMPARE(consoleLines(*launch), lines);
        QCOMPARE(consoleLevels(*launch), levels);
    }

    // Event times are shown in the local zone, also across a change of its offset within one launch.
    void eventTimesAreLocal()
    {
        // Without the zone's data the C library falls back to UTC, and the expected times could
        // not come out.
        if (!QFileInfo::exists(QStringLiteral("/usr/share/zoneinfo/Europe/Berlin")))
            QSKIP("no time zone data");
        qputenv("TZ", "Europe/Berlin");
        tzset();
        auto launch = newLaunch();
        // The last second of winter time and the first of summer time, 2024-03-31.
        for (const char* timestamp : {"1711846799000", "1711846800000"}) {
            // 1711846799000 ms is 00:59:59 UTC, shown as 01:59:59 at an offset of one hour. One
            // second later the offset is two hours, so 01:00:00 UTC becomes 03:00:00; an offset
            // kept from the first event would give 02:00:00.
            launch->onLogLine(
                QStringLiteral(R"(<log4j:Event logger="L" timestamp="%1" level="INFO" thread="T">)").arg(QLatin1StringView(timestamp)),
                MessageLevel::StdOut);
            launch->onLogLine(QStringLiteral("<log4j:Message>m</log4j:Message></log4j:Event>"), MessageLevel::StdOut);
        }
        // Put back before the comparison, because a failing QCOMPARE returns from the function and
        // would leave Berlin time to the tests after it.
        qputenv("TZ", "UTC");
        tzset();
        QCOMPARE(consoleLines(*launch), (QStringList{"[01:59:59] [T/INFO] [L]: m", "[03:00:00] [T/INFO] [L]: m"}));
    }

    // An event that never ends is given up as plain lines instead of holding the stream for good.
    void unfinishedEventIsReleased()
    {
        auto launch = newLaunch();
        launch->onLogLine(R"(<log4j:Event logger="L" timestamp="0">)", MessageLevel::StdOut);
        // 100 lines of 1000 characters, so about 100,000 characters follow the opening tag without
        // closing it.
        const QString filler(1000, u'x');
        for (int i = 0; i < 100; ++i)
            launch->onLogLine(filler, MessageLevel::StdOut);
        const QStringList lines = consoleLines(*launch);
        // Leaves room for where exactly the parser gives up and for a rest it may still hold. The
        // first two rows show that the held text comes out from its beginning and in order.
        QVERIFY2(lines.size() >= 60, qPrintable(QString::number(lines.size())));
        QCOMPARE(lines.first(), QStringLiteral(R"(<log4j:Event logger="L" timestamp="0">)"));
        QCOMPARE(lines.at(1), filler);
    }

    void commandsAreSplitWithoutAShell()
    {
        qputenv("QUOR_TEST_WORLD", "My World");
        auto launch = newLaunch();
        // Quotes group words and are removed, while ";" is an ordinary character and starts no
        // second command. The variable's value keeps its space within one argument, so it is not
        // split again after being put in.
        QCOMPARE(launch->substituteVariables(QStringLiteral("echo 'a b' c;rm $QUOR_TEST_WORLD"), false),
                 (QStringList{"echo", "a b", "c;rm", "My World"}));
        qunsetenv("QUOR_TEST_WORLD");
    }
};

// A core application is enough here, so the tests need no display.
QTEST_GUILESS_MAIN(LaunchTaskTest)
#include "LaunchTaskTest.moc"
