/*
 * Runs a user's command as a launch step and checks its result, its console lines and how its text
 * becomes arguments. Most tests go through one helper that makes a launch with this single step
 * and waits for its end; the abort test builds its own launch, because it has to act while the
 * command is still running. The commands are real processes, so the event loop must turn for their
 * output and exit to arrive.
 */
#include "launch/LaunchCommand.h"
#include "launch/LaunchTask.h"
#include "launch/LogModel.h"

#include "LaunchTestSupport.h"

#include <QTest>

using LaunchTests::consoleLines;

class LaunchCommandTest : public QObject {
    Q_OBJECT

    LaunchTests::InstanceFixture m_fixture;

    // Runs the command as the only step of a launch until the launch ends.
    shared_qobject_ptr<LaunchTask> run(const QString& command)
    {
        auto launch = LaunchTask::create(m_fixture.instance.get());
        auto step = makeShared<LaunchCommand>(launch.get(), command, QStringLiteral("Pre-Launch"));
        // A known folder, so that the test of the variables can recognise it in the output of pwd
        // and look there for a stray file.
        step->setWorkingDirectory(m_fixture.data.path(QStringLiteral("a")));
        launch->appendStep(step);
        launch->start();
        // Running out of time is merely noted here; the launch is returned unfinished and the
        // caller's checks fail on it.
        if (!QTest::qWaitFor([&] { return launch->isFinished(); }, 10000))
            qWarning() << "the command did not end";
        return launch;
    }

private Q_SLOTS:
    void init() { QVERIFY(m_fixture.prepare()); }

    void endsAsItsCommand_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("succeeded");
        QTest::addColumn<QString>("message");
        QTest::newRow("success") << "sh -c 'exit 0'" << true << "Pre-Launch command ran successfully.\n\n";
        QTest::newRow("exit 2") << "sh -c 'exit 2'" << false << "Pre-Launch command failed with code 2.\n\n";
        // A blank command ends the launch as failed, even though its message speaks of skipping.
        QTest::newRow("blank") << "   " << false << "Pre-Launch command is empty, skipping.";
        // The program never ran and left no exit code, so the message carries 0; the real cause
        // stands in an earlier console line.
        QTest::newRow("missing program") << "./no-such-program" << false << "Pre-Launch command failed with code 0.\n\n";
    }
    void endsAsItsCommand()
    {
        QFETCH(QString, command);
        QFETCH(bool, succeeded);
        QFETCH(QString, message);
        auto launch = run(command);
        QVERIFY(launch->isFinished());
        QCOMPARE(launch->wasSuccessful(), succeeded);
        if (!succeeded)
            QCOMPARE(launch->failReason(), message);
        QCOMPARE(consoleLines(*launch).last(), message);
    }

    void missingProgramIsNamedInTheConsole()
    {
        auto launch = run(QStringLiteral("./no-such-program"));
        const QStringList lines = consoleLines(*launch);
        QCOMPARE(lines.first(), QStringLiteral("Running Pre-Launch command: ./no-such-program"));
        // Compared up to the colon, since the rest is the system's own wording.
        QVERIFY(lines.at(1).startsWith(QStringLiteral("The process failed to start: ")));
    }

    // Variables are expanded after splitting, and nothing of their values reaches a shell.
    void variablesStayOneArgument()
    {
        qputenv("QUOR_TEST_WORLD", "My World; touch hacked");
        // x becomes $0 of the inner shell, so "$@" holds just the expanded variable. printf
        // repeats its format for each argument: one argument prints "My World; touch hacked|",
        // while splitting after the expansion would print "My|" and "World;|" on lines of their
        // own.
        auto launch = run(QStringLiteral(R"(sh -c 'printf "%s|\\n" "$@"; pwd' x $QUOR_TEST_WORLD)"));
        // Unset before the checks, because a failing check leaves the function at once.
        qunsetenv("QUOR_TEST_WORLD");
        QVERIFY(launch->wasSuccessful());
        const QStringList lines = consoleLines(*launch);
        QVERIFY2(lines.contains(QStringLiteral("My World; touch hacked|")), qPrintable(lines.join(u'\n')));
        QVERIFY(lines.contains(m_fixture.data.path(QStringLiteral("a"))));
        // Had the value been run by a shell, its "touch hacked" would have left this file in the
        // working directory.
        QVERIFY(!QFile::exists(m_fixture.data.path(QStringLiteral("a/hacked"))));
    }

    void abortKillsTheCommand()
    {
        auto launch = LaunchTask::create(m_fixture.instance.get());
        launch->appendStep(makeShared<LaunchCommand>(launch.get(), QStringLiteral("sleep 30"), QStringLiteral("Pre-Launch")));
        launch->start();
        // One line means the command has been announced. The pause after it gives the process time
        // to start, so that the abort meets a running command.
        QTRY_VERIFY(consoleLines(*launch).size() == 1);
        QTest::qWait(100);
        QVERIFY(launch->canAbort());
        QVERIFY(launch->abort());
        QTRY_VERIFY_WITH_TIMEOUT(launch->isFinished(), 10000);
        QVERIFY(!launch->wasSuccessful());
        QVERIFY(consoleLines(*launch).contains(QStringLiteral("Process was killed by user.")));
    }
};

QTEST_GUILESS_MAIN(LaunchCommandTest)
#include "LaunchCommandTest.moc"
