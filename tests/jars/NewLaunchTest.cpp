// The game starter jar, run in the machine's Java with a stand-in game: what the launch script makes it
// do, and that it keeps the script's secrets to itself.
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

namespace {

// Passed as the session id in the scripts. It must turn up in neither output stream, not even next
// to an error.
const QByteArray kSecret = "s3cr3t-session";

struct Run {
    // Stays -1 when Java could not be started, and is also used for a crash, so neither can pass
    // for the exit code 1 that several rows expect.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// The test run has to set QUOR_BINARY_DIR to the build folder; the jars are looked up in its
// "jars" subfolder.
QString jar(const char* name)
{
    return QDir(qEnvironmentVariable("QUOR_BINARY_DIR")).filePath(QStringLiteral("jars/") + QLatin1String(name));
}

Run runStarter(const QString& starterJar, const QByteArray& script)
{
    QProcess java;
    java.start(QStandardPaths::findExecutable(QStringLiteral("java")),
               {QStringLiteral("-cp"), starterJar + QLatin1Char(':') + QStringLiteral(QUOR_FAKE_GAME_JAR),
                QStringLiteral("org.zelthlauncher.EntryPoint")});
    if (!java.waitForStarted(30000))
        return {};
    java.write(script);
    // Closing the input lets the starter see its end, which the row without a terminator depends
    // on.
    java.closeWriteChannel();
    java.waitForFinished(60000);
    return {java.exitStatus() == QProcess::NormalExit ? java.exitCode() : -1, java.readAllStandardOutput(), java.readAllStandardError()};
}

}  // namespace

class NewLaunchTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A failure here keeps the script rows from running at all, so a missing program or jar is
        // reported once and by name.
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("java")).isEmpty(), "Java is on the path");
        QVERIFY2(QFileInfo::exists(jar("NewLaunch.jar")), "NewLaunch.jar is built with the project");
        QVERIFY2(QFileInfo::exists(jar("NewLaunchLegacy.jar")), "NewLaunchLegacy.jar is built with the project");
    }

    void script_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<bool>("reportsError");

        // The session id is in here, so rows built on this beginning also test that it stays
        // hidden.
        const QByteArray head = "mainClass FakeGame\nsessionId " + kSecret + "\nuserName Steve\n";
        // Only the first space after the key separates: "param  lead" has two, so the value is "
        // lead" and the game prints "arg: lead".
        QTest::newRow("params in order, spaces kept") << head + "param --username\nparam a b\nparam  lead\nlaunch\n"
                                                      << 0 << QByteArray("FAKEGAME\narg:--username\narg:a b\narg: lead\n") << false;
        QTest::newRow("no params") << head + "launch\n" << 0 << QByteArray("FAKEGAME\n") << false;
        QTest::newRow("the game's exit code passes through") << head + "param exit=3\nlaunch\n"
                                                             << 3 << QByteArray("FAKEGAME\narg:exit=3\n") << false;
        QTest::newRow("CRLF lines") << QByteArray("mainClass FakeGame\r\nparam x\r\nlaunch\r\n") << 0 << QByteArray("FAKEGAME\narg:x\n")
                                    << false;
        QTest::newRow("a param that reads launch is no terminator") << head + "param launch\nparam abort\nlaunch\n"
                                                                    << 0 << QByteArray("FAKEGAME\narg:launch\narg:abort\n") << false;
        // NotAGame has no static main, as a later row shows, so letting the second line win would
        // end in an error.
        QTest::newRow("the first main class wins, unknown keys ignored")
            << QByteArray("mainClass FakeGame\nmainClass NotAGame\nfrobnicate yes\ntraits a\nlaunch\n") << 0 << QByteArray("FAKEGAME\n")
            << false;
        QTest::newRow("UTF-8 values") << head + "param Caf\xc3\xa9\nlaunch\n" << 0 << QByteArray("FAKEGAME\narg:Caf\xc3\xa9\n") << false;
        // An abort and an input that just ends both give exit code 1, but only the latter is
        // reported as an error.
        QTest::newRow("abort") << head + "param x\nabort\n" << 1 << QByteArray() << false;
        QTest::newRow("input ends before a terminator") << head + "param x\n" << 1 << QByteArray() << true;
        QTest::newRow("no main class") << QByteArray("sessionId " + kSecret + "\nlaunch\n") << 1 << QByteArray() << true;
        QTest::newRow("main class not found") << QByteArray("mainClass NoSuchGame\nlaunch\n") << 1 << QByteArray() << true;
        QTest::newRow("no static main") << QByteArray("mainClass NotAGame\nlaunch\n") << 1 << QByteArray() << true;
        // The game has already printed its lines when it throws, so the output is not empty
        // although the run fails.
        QTest::newRow("main throws") << head + "param throw\nlaunch\n" << 1 << QByteArray("FAKEGAME\narg:throw\n") << true;
    }

    void script()
    {
        QFETCH(QByteArray, script);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, out);
        QFETCH(bool, reportsError);

        // Both starters must behave the same, so each row runs against the two jars with identical
        // expectations.
        for (const char* starter : {"NewLaunch.jar", "NewLaunchLegacy.jar"}) {
            const Run run = runStarter(jar(starter), script);
            QCOMPARE(run.exitCode, exitCode);
            QCOMPARE(run.out, out);
            QCOMPARE(run.err.startsWith("!![ERROR]! "), reportsError);
            if (reportsError)
                QVERIFY2(run.err.contains("\tat "), "the stack trace follows the message");
            else
                QVERIFY2(run.err.isEmpty(), run.err.constData());
            QVERIFY(!run.err.contains(kSecret) && !run.out.contains(kSecret));
        }
    }
};

// Needs no display: only processes are run.
QTEST_GUILESS_MAIN(NewLaunchTest)
#include "NewLaunchTest.moc"
