/*
 * Tests the probe that starts a Java executable with JavaCheck.jar and reads architecture, version
 * and vendor from its output. One test uses the Javas installed on the machine; the others put a
 * shell script or an unusable path in Java's place to control output, exit code and timing.
 * probe() runs one checker to its end and notes the result and when it came. A bad Java does not
 * make the task fail: the task succeeds and the verdict stands in the result's validity. A
 * TestJavaEnvironment has to be in place before a checker runs.
 */
#include "java/JavaChecker.h"

#include "../tasks/LogCapture.h"
#include "FileFixtures.h"
#include "JavaTestSupport.h"
#include "TaskFixtures.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <signal.h>

using JavaTests::TestJavaEnvironment;
using JavaTests::writeScript;
using Validity = JavaChecker::Result::Validity;

// Needed for the validity column of the data table and for the QFETCH-like lookup that QTEST does.
Q_DECLARE_METATYPE(JavaChecker::Result::Validity)

namespace {

// What a probe reported and in which order its result and its end came.
struct Probe {
    JavaChecker::Result result;
    // Counts the signals, so that a missing result (0) and a repeated one (2) both show.
    int results = 0;
    // True if the checker was still running when it sent the result. Listeners can then rely on
    // having the result by the time the task ends.
    bool resultBeforeEnd = false;
    bool succeeded = false;
};

// The default limit of 30 seconds is longer than the checker's own 15, so a hanging Java is
// normally ended by the checker and not by this wait.
Probe probe(const QString& java, const QString& args = QString(), int minMemory = 0, int maxMemory = 0, int timeoutMs = 30000)
{
    Probe outcome;
    // The 7 is an arbitrary id that has to come back in the result; probesTheRealJava() compares
    // it.
    JavaChecker checker(java, args, minMemory, maxMemory, 7);
    // The connection has no receiver object, so the lambda runs directly inside the signal and
    // isRunning() shows the state at that very moment. It holds references to outcome and checker,
    // which both outlive the run.
    QObject::connect(&checker, &JavaChecker::checkFinished, [&](const JavaChecker::Result& result) {
        outcome.result = result;
        outcome.results++;
        outcome.resultBeforeEnd = checker.isRunning();
    });
    if (!TestSupport::runToEnd(checker, timeoutMs))
        qWarning("The probe did not end");
    outcome.succeeded = checker.wasSuccessful();
    return outcome;
}

// A process that ended and waits for its parent to collect it.
bool processEnded(qint64 pid)
{
    // The stat line reads like "4711 (sleep) Z 1 ...": the state letter follows the name in
    // brackets, and Z marks a zombie. If the file cannot be opened, the process is taken as
    // collected.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    return !stat.open(QIODevice::ReadOnly) || stat.readAll().contains(") Z ");
}

}  // namespace

class JavaCheckerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Makes the result type known to Qt's meta-type system by name, as queued signals and
        // signal spies require.
        qRegisterMetaType<JavaChecker::Result>();
        // When initTestCase() fails, Qt Test runs none of the test functions, so a missing jar
        // gives one clear message in place of many odd ones.
        QVERIFY2(QFileInfo::exists(JavaTests::builtJavaCheck()), "JavaCheck.jar is built with the project");
    }

    void probesTheRealJava_data()
    {
        QTest::addColumn<QString>("java");
        const QStringList javas = JavaTests::realJavas();
        // Skipping in the data function skips the test as a whole, so a machine without Java does
        // not count as a failure.
        if (javas.isEmpty())
            QSKIP("No Java is installed on this machine");
        for (const QString& java : javas)
            QTest::newRow(qPrintable(java)) << java;
    }

    void probesTheRealJava()
    {
        QFETCH(QString, java);
        TestJavaEnvironment environment;
        const auto own = JavaTests::selfReport(java);
        // Guards the comparisons below: a self-report that failed would supply empty strings as
        // the expected values.
        QVERIFY(own.contains("java.version"));

        const Probe outcome = probe(java);

        QCOMPARE(outcome.results, 1);
        QVERIFY(outcome.resultBeforeEnd);
        QVERIFY(outcome.succeeded);
        const JavaChecker::Result& result = outcome.result;
        QCOMPARE(result.validity, Validity::Valid);
        QCOMPARE(result.path, java);
        QCOMPARE(result.id, 7);
        QCOMPARE(result.architecture, own.value("os.arch"));
        QCOMPARE(result.version.toString(), own.value("java.version"));
        QCOMPARE(result.vendor, own.value("java.vendor"));
        // The architecture is matched by exact spelling, and any name besides these two is
        // expected to count as 32-bit.
        QCOMPARE(result.is64Bit, own.value("os.arch") == "amd64" || own.value("os.arch") == "aarch64");
        QCOMPARE(result.bitness, result.is64Bit ? "64" : "32");
        QCOMPARE(result.standardError, "");
    }

    // The options come in a fixed order: the user's arguments, -Xms, -Xmx, then -jar with its
    // path, for which %1 stands. A size of 0 leaves its option out, but -1 is written as it is,
    // giving "-Xms-1m".
    void passesOptionsBeforeTheJar_data()
    {
        QTest::addColumn<QString>("args");
        QTest::addColumn<int>("minMemory");
        QTest::addColumn<int>("maxMemory");
        QTest::addColumn<QString>("expected");
        QTest::newRow("nothing") << "" << 0 << 0 << "-jar %1";
        QTest::newRow("arguments and both sizes") << "-Dx=1" << 512 << 2048 << "-Dx=1 -Xms512m -Xmx2048m -jar %1";
        // The quotes are removed and "-Dname=a b" stays one argument. The bars keep that blank
        // apart from the gaps between arguments.
        QTest::newRow("quoted argument, maximum only") << "'-Dname=a b'" << 0 << 1024 << "-Dname=a b|-Xmx1024m|-jar|%1";
        QTest::newRow("negative size written") << "" << -1 << 0 << "-Xms-1m -jar %1";
    }

    void passesOptionsBeforeTheJar()
    {
        QFETCH(QString, args);
        QFETCH(int, minMemory);
        QFETCH(int, maxMemory);
        QFETCH(QString, expected);
        TestJavaEnvironment environment;
        QTemporaryDir dir;
        const QString record = dir.filePath("args");
        // One argument per line, so that one holding a space shows.
        const QString java = writeScript(dir.filePath("java"), "for a in \"$@\"; do echo \"$a\"; done > '" + record.toUtf8() +
                                                                   "'\nprintf 'os.arch=amd64\\njava.version=17\\njava.vendor=V\\n'\n");

        const Probe outcome = probe(java, args, minMemory, maxMemory);

        // The script prints a complete report itself, so the probe is valid although the jar is
        // never run.
        QCOMPARE(outcome.result.validity, Validity::Valid);
        // Taken from the expected text: with bars in it, the recorded lines "-Dname=a b",
        // "-Xmx1024m", "-jar" and the path are joined by bars, otherwise by blanks. Trimming first
        // removes the last line end, which would add a separator at the end.
        const QString separator = expected.contains('|') ? "|" : " ";
        const QString arguments = QString::fromUtf8(TestSupport::readFile(record)).trimmed().replace('\n', separator);
        QCOMPARE(arguments, expected.arg(JavaTests::builtJavaCheck()));
    }

    // A valid report needs all three values. If the validity is anything else, the four parsed
    // fields stay empty even where a line was readable, while the standard output is kept for
    // showing to the user.
    void readsOutputsAndEndings_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<Validity>("validity");
        QTest::addColumn<QString>("architecture");
        QTest::addColumn<QString>("bitness");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("vendor");
        QTest::addColumn<QString>("standardOutput");
        // The blanks spoil the architecture line alone, yet the well-formed version and vendor are
        // dropped along with it.
        QTest::newRow("spaces around equals") << QByteArray("printf 'os.arch = amd64\\njava.version=17\\njava.vendor=V\\n'")
                                              << Validity::InvalidOutput << ""
                                              << ""
                                              << ""
                                              << ""
                                              << "os.arch = amd64\njava.version=17\njava.vendor=V\n";
        // The carriage returns vanish from the kept output too, not just from the parsed values.
        QTest::newRow("windows line ends") << QByteArray("printf 'os.arch=amd64\\r\\njava.version=17.0.2\\r\\njava.vendor=V\\r\\n'")
                                           << Validity::Valid << "amd64"
                                           << "64"
                                           << "17.0.2"
                                           << "V"
                                           << "os.arch=amd64\njava.version=17.0.2\njava.vendor=V\n";
        // "os.ar" and "ch=aarch64" arrive 0.2 seconds apart, so the lines must be parsed from the
        // gathered text and not from single reads.
        QTest::newRow("in pieces")
            << QByteArray("printf 'os.ar'; sleep 0.2; printf 'ch=aarch64\\njava.version=21\\n'; sleep 0.2; printf 'java.vendor=V\\n'")
            << Validity::Valid << "aarch64"
            << "64"
            << "21"
            << "V"
            << "os.arch=aarch64\njava.version=21\njava.vendor=V\n";
        // Exit code 2 does not spoil a complete report, whereas the same output with exit code 1
        // is a failure further down.
        QTest::newRow("exit 2 with all three") << QByteArray("printf 'os.arch=amd64\\njava.version=17\\njava.vendor=V\\n'; exit 2")
                                               << Validity::Valid << "amd64"
                                               << "64"
                                               << "17"
                                               << "V"
                                               << "os.arch=amd64\njava.version=17\njava.vendor=V\n";
        QTest::newRow("nothing, exit 0") << QByteArray("exit 0") << Validity::InvalidOutput << ""
                                         << ""
                                         << ""
                                         << ""
                                         << "";
        // The last line for a key wins, so without the skipping of this path the vendor would be
        // "/bedrock/strata/x" and not "V".
        QTest::newRow("sandbox line skipped")
            << QByteArray("printf 'os.arch=amd64\\njava.version=17\\njava.vendor=V\\njava.vendor=/bedrock/strata/x\\n'") << Validity::Valid
            << "amd64"
            << "64"
            << "17"
            << "V"
            << "os.arch=amd64\njava.version=17\njava.vendor=V\njava.vendor=/bedrock/strata/x\n";
        QTest::newRow("repeated key, last wins")
            << QByteArray("printf 'os.arch=x86\\njava.version=8\\njava.version=11\\njava.vendor=V\\n'") << Validity::Valid << "x86"
            << "32"
            << "11"
            << "V"
            << "os.arch=x86\njava.version=8\njava.version=11\njava.vendor=V\n";
        // The architecture is kept as reported and compared with regard to case, so "AMD64" is not
        // recognised as 64-bit.
        QTest::newRow("upper-case architecture")
            << QByteArray("printf 'os.arch=AMD64\\njava.version=17\\njava.vendor=V\\n'") << Validity::Valid << "AMD64"
            << "32"
            << "17"
            << "V"
            << "os.arch=AMD64\njava.version=17\njava.vendor=V\n";
        // "java.vendor=a=b" has two equals signs and is not taken as a key with a value. That
        // leaves two of the three values, which is too few.
        QTest::newRow("value with equals sign lost")
            << QByteArray("printf 'os.arch=amd64\\njava.version=17\\njava.vendor=a=b\\n'") << Validity::InvalidOutput << ""
            << ""
            << ""
            << ""
            << "os.arch=amd64\njava.version=17\njava.vendor=a=b\n";
        QTest::newRow("exit 1") << QByteArray("printf 'os.arch=amd64\\njava.version=17\\njava.vendor=V\\n'; exit 1") << Validity::Failed
                                << ""
                                << ""
                                << ""
                                << ""
                                << "os.arch=amd64\njava.version=17\njava.vendor=V\n";
        // $$ is the script's own process id, so the shell ends by a signal and not with an exit
        // code.
        QTest::newRow("crash") << QByteArray("printf 'os.arch=amd64\\n'; kill -SEGV $$") << Validity::Failed << ""
                               << ""
                               << ""
                               << ""
                               << "os.arch=amd64\n";
    }

    void readsOutputsAndEndings()
    {
        QFETCH(QByteArray, script);
        TestJavaEnvironment environment;
        QTemporaryDir dir;
        // The warning is written first because several of the scripts exit or kill themselves, and
        // a line after them would not be reached.
        const QString java = writeScript(dir.filePath("java"), "echo 'a warning' >&2\n" + script + "\n");

        const Probe outcome = probe(java);

        QCOMPARE(outcome.results, 1);
        QVERIFY(outcome.resultBeforeEnd);
        // Holds for the failed and invalid rows as well: a probe that reached a verdict has done
        // its work.
        QVERIFY(outcome.succeeded);
        const JavaChecker::Result& result = outcome.result;
        QTEST(result.validity, "validity");
        QTEST(result.architecture, "architecture");
        QTEST(result.bitness, "bitness");
        QTEST(result.version.toString(), "version");
        QTEST(result.vendor, "vendor");
        QTEST(result.standardOutput, "standardOutput");
        QCOMPARE(result.standardError, "a warning\n");
    }

    void executableThatCannotStart()
    {
        TestJavaEnvironment environment;
        QTemporaryDir dir;
        TestSupport::writeFile(dir.filePath("java"), "not executable");
        // The first path does not exist at all; the second is a file without permission to
        // execute. Both must still report a result, with the path and an explanation in
        // standardError.
        for (const QString& java : {dir.filePath("missing/java"), dir.filePath("java")}) {
            const Probe outcome = probe(java);
            QCOMPARE(outcome.results, 1);
            QVERIFY(outcome.resultBeforeEnd);
            QCOMPARE(outcome.result.validity, Validity::Failed);
            QCOMPARE(outcome.result.path, java);
            QVERIFY(!outcome.result.standardError.isEmpty());
        }
    }

    void failedStartLogsVariableNamesOnlyOncePerShare()
    {
        TestJavaEnvironment environment;
        qputenv("QUOR_TEST_SECRET", "hunter2");
        auto log = std::make_unique<LogCapture>();
        // Both checkers get the same flag. It starts as false, and the counts below show that the
        // first failed start logs the environment and the second one does not.
        const auto logged = std::make_shared<bool>(false);
        for (int i = 0; i < 2; i++) {
            JavaChecker checker("/nonexistent/java", QString(), 0, 0, i);
            checker.shareEnvironmentLog(logged);
            TestSupport::runToEnd(checker);
        }
        // Removed before the comparisons, since a failing one leaves the function and the variable
        // would stay set for later tests.
        qunsetenv("QUOR_TEST_SECRET");

        QCOMPARE(log->count(QtWarningMsg, "Process environment:"), 1);
        QCOMPARE(log->count(QtWarningMsg, "Native environment:"), 1);
        // Two, because the name stands once in each of the two lists, the process environment and
        // the native one. The value must appear in neither, at warning or at debug level.
        QCOMPARE(log->count(QtWarningMsg, "QUOR_TEST_SECRET"), 2);
        QCOMPARE(log->count(QtWarningMsg, "hunter2") + log->count(QtDebugMsg, "hunter2"), 0);
    }

    void missingProbeProgramFails()
    {
        TestJavaEnvironment environment;
        // Without a folder to look in, the jar cannot be found.
        environment.jarFolder.clear();
        QTemporaryDir dir;
        const QString started = dir.filePath("started");
        // The script leaves a file behind as soon as it runs, so the missing file at the end
        // proves that Java was not started.
        const QString java = writeScript(dir.filePath("java"), "touch '" + started.toUtf8() + "'\n");

        const Probe outcome = probe(java);

        QCOMPARE(outcome.results, 1);
        QVERIFY(outcome.resultBeforeEnd);
        QVERIFY(outcome.succeeded);
        QCOMPARE(outcome.result.validity, Validity::Failed);
        QCOMPARE(outcome.result.standardError, "Java checker library could not be found. Please check your installation.");
        QVERIFY(!QFileInfo::exists(started));
    }

    // A probe script that hangs in a child of its own: after the time-out the probe and its child are
    // gone, and the result says that the probe of that Java timed out.
    void hangIsKilledAfterFifteenSeconds()
    {
        TestJavaEnvironment environment;
        QTemporaryDir dir;
        const QString childPid = dir.filePath("child.pid");
        // The script starts the sleep in the background, records its id and waits for it. Stopping
        // the script alone would leave the sleep running for its 120 seconds.
        const QString java =
            writeScript(dir.filePath("java"), "printf 'os.arch=amd64\\n'\nsleep 120 &\necho $! > '" + childPid.toUtf8() + "'\nwait\n");
        QElapsedTimer timer;
        timer.start();

        // The limit of 60 seconds is far above the checker's own, so the end that is measured is
        // the one the checker brings about.
        const Probe outcome = probe(java, QString(), 0, 0, 60000);

        // The timer is a coarse one, which may fire up to 5% early.
        QVERIFY(timer.elapsed() >= JavaChecker::timeoutMs * 95 / 100);
        // With 15 seconds as the time-out, the accepted span runs from 14.25 to 25 seconds. The
        // upper bound leaves room for stopping the processes on a slow machine.
        QVERIFY(timer.elapsed() < JavaChecker::timeoutMs + 10000);
        QCOMPARE(outcome.results, 1);
        QVERIFY(outcome.resultBeforeEnd);
        QCOMPARE(outcome.result.validity, Validity::Failed);
        QVERIFY(outcome.result.timedOut);
        // What was printed before the stop is kept, though the result is a failure.
        QCOMPARE(outcome.result.standardOutput, "os.arch=amd64\n");
        QCOMPARE(outcome.result.standardError,
                 QStringLiteral("The Java probe of \"%1\" did not end within 15 seconds and was stopped.").arg(java));

        const qint64 pid = TestSupport::readFile(childPid).trimmed().toLongLong();
        // An empty or unreadable file gives 0, and kill() with 0 addresses the caller's own
        // process group, so the check below would look at the wrong processes.
        QVERIFY(pid > 0);
        // Gone, not even left as a zombie of its parent.
        QTRY_VERIFY_WITH_TIMEOUT(::kill(pid_t(pid), 0) != 0 || processEnded(pid), 5000);
    }
};

QTEST_GUILESS_MAIN(JavaCheckerTest)
#include "JavaCheckerTest.moc"
