/*
 * Runs real shell scripts through LoggedProcess and checks the lines, levels and states it
 * reports. A test typically writes its script with script(), connects collect() and only then
 * calls start(), so that no early signal is missed. It then waits with a time limit, either for
 * the end of the child or for a condition, before it compares. The temporary directory is shared
 * by all tests and each script replaces the last one, so only one script is in use at a time.
 */
#include "launch/LoggedProcess.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <signal.h>

namespace {

// Every line the process reported, with its level, in order.
struct Output {
    // The two lists run in parallel: levels.at(i) belongs to lines.at(i).
    QStringList lines;
    QList<int> levels;
};

}  // namespace

class LoggedProcessTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // Returns the path of the written script, or an empty string if the file cannot be opened. A
    // later call overwrites the file under the same path.
    QString script(const QByteArray& body)
    {
        const QString path = m_dir.filePath(QStringLiteral("script.sh"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return QString();
        // The first line makes the system run the file with /bin/sh, so the path can be started as
        // a program without arguments.
        file.write("#!/bin/sh\n" + body + "\n");
        // Closing writes out what is still buffered; the shell could otherwise read an incomplete
        // script.
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    // One signal can carry several lines under one level. Taking them apart makes the result
    // independent of how the output was grouped into signals. The output is held by reference, so
    // it must stay alive while the process can still report lines.
    static void collect(LoggedProcess& process, Output& output)
    {
        QObject::connect(&process, &LoggedProcess::log, &process, [&output](const QStringList& lines, MessageLevel level) {
            for (const QString& line : lines) {
                output.lines.append(line);
                output.levels.append(int(level));
            }
        });
    }

private Q_SLOTS:
    void outputBecomesWholeLines_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QList<int>>("levels");
        QTest::addColumn<int>("state");
        const int out = int(MessageLevel::StdOut);
        const int err = int(MessageLevel::StdErr);
        const int launcher = int(MessageLevel::Launcher);
        // The pause makes it likely that "b" and "c" are read separately, yet they must form the
        // one line "bc". The carriage return before the line feed is dropped.
        QTest::newRow("line split over writes")
            << QByteArray("printf 'a\\r\\nb'; sleep 0.2; printf 'c\\n'") << QStringList{"a", "bc", "Process exited with code 0."}
            << QList<int>{out, out, launcher} << int(LoggedProcess::Finished);
        QTest::newRow("empty line kept") << QByteArray("printf 'a\\n\\nb\\n'") << QStringList{"a", "", "b", "Process exited with code 0."}
                                         << QList<int>{out, out, out, launcher} << int(LoggedProcess::Finished);
        // The "o" waits for the rest of its line while "e" is completed on the other stream. So
        // "e" is reported first, and "out" must not contain it.
        QTest::newRow("streams kept apart") << QByteArray("printf 'o'; printf 'e\\n' >&2; sleep 0.2; printf 'ut\\n'")
                                            << QStringList{"e", "out", "Process exited with code 0."} << QList<int>{err, out, launcher}
                                            << int(LoggedProcess::Finished);
        // The end of the stream completes the line, and it is reported ahead of the exit message.
        QTest::newRow("last line without line feed") << QByteArray("printf 'last'") << QStringList{"last", "Process exited with code 0."}
                                                     << QList<int>{out, launcher} << int(LoggedProcess::Finished);
        // A code other than 0 is still a normal end: the state is Finished, and only the message
        // shows the code.
        QTest::newRow("exit code") << QByteArray("exit 3") << QStringList{"Process exited with code 3."} << QList<int>{launcher}
                                   << int(LoggedProcess::Finished);
        // The shell sends the signal to itself. The number in the message is then that of the
        // signal, 11 for SIGSEGV, and no exit code.
        QTest::newRow("crash") << QByteArray("kill -SEGV $$") << QStringList{"Process crashed with exitcode 11."} << QList<int>{launcher}
                               << int(LoggedProcess::Crashed);
    }
    void outputBecomesWholeLines()
    {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, lines);
        QFETCH(QList<int>, levels);
        QFETCH(int, state);
        LoggedProcess process;
        Output output;
        collect(process, output);
        // Connected before start(), because Starting is the first state the test expects to see.
        QSignalSpy states(&process, &LoggedProcess::stateChanged);
        process.start(script(body), {});
        // The lists are compared right after this returns, so the remaining output and the exit
        // message must have been reported by then.
        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(output.lines, lines);
        QCOMPARE(output.levels, levels);
        QCOMPARE(int(process.state()), state);
        QCOMPARE(states.first().at(0).value<LoggedProcess::State>(), LoggedProcess::Starting);
        QCOMPARE(states.at(1).at(0).value<LoggedProcess::State>(), LoggedProcess::Running);
    }

    void killIsTheUsers()
    {
        LoggedProcess process;
        Output output;
        collect(process, output);
        // With exec the sleep takes the place of the shell, so kill() hits it directly. As a child
        // of the shell it would live on and keep the output pipes open.
        process.start(script("echo started; exec sleep 30"), {});
        // Makes sure that the script is really running before it is killed.
        QTRY_COMPARE(output.lines, QStringList{"started"});
        process.kill();
        QVERIFY(process.waitForFinished(10000));
        // The child ends by a signal here as in the crash row above, but after kill() it has to be
        // reported as Aborted and not as Crashed.
        QCOMPARE(output.lines.last(), QStringLiteral("Process was killed by user."));
        QCOMPARE(output.levels.last(), int(MessageLevel::Error));
        QCOMPARE(process.state(), LoggedProcess::Aborted);
    }

    void missingProgramFailsToStart()
    {
        LoggedProcess process;
        Output output;
        collect(process, output);
        process.start(m_dir.filePath(QStringLiteral("no-such-program")), {});
        // Waits with the event loop running, so the failure may be reported during start() or
        // later.
        QTRY_COMPARE(process.state(), LoggedProcess::FailedToStart);
        // The failure is the only line: no exit message follows for a program that never ran.
        QCOMPARE(output.lines.size(), 1);
        QVERIFY(output.lines.first().startsWith(QStringLiteral("The process failed to start: ")));
        QCOMPARE(output.levels.first(), int(MessageLevel::Fatal));
    }

    // A line that never ends is passed on in pieces while the child still runs.
    void endlessLineIsPassedOn()
    {
        LoggedProcess process;
        Output output;
        collect(process, output);
        // Writes 200000 bytes without a line feed. The sleep then keeps the child alive, so the
        // pieces cannot come from the end of the stream.
        process.start(script("head -c 200000 /dev/zero | tr '\\\\0' x; exec sleep 30"), {});
        QTRY_VERIFY(!output.lines.isEmpty());
        QVERIFY(process.state() == LoggedProcess::Running);
        qsizetype received = 0;
        for (const QString& line : output.lines) {
            QVERIFY(line.size() <= 2 * LoggedProcess::maxHeldLine);
            received += line.size();
        }
        // Only the first report was waited for, so the rest of the 200000 may still be on its way.
        // More than one held line is all that can be asked for here.
        QVERIFY(received > LoggedProcess::maxHeldLine);
        process.kill();
        QVERIFY(process.waitForFinished(10000));
    }

    // A line passed on in pieces is censored before it is cut: no secret survives a cut between two
    // pieces, wherever the reads end. The secret stands at the offset of the first fault found, and
    // every few characters along lines of other phases, so that every cut lands in one.
    void secretsSurviveNoCut_data()
    {
        const QByteArray token = "eyJhbGciOiJIUzI1NiJ9.secret-token-value";
        QTest::addColumn<QByteArray>("line");
        QByteArray once(200000, 'x');
        // Replaces as many characters as the token has, 39, so the line stays 200000 long and the
        // token covers offsets 131060 to 131098.
        once.replace(131060, token.size(), token);
        QTest::newRow("one secret at 131060") << once;
        // Token and spaces repeat every 43 characters, and the phase shifts them all against the
        // places of the cuts. From phase 0 the line ends after 4652 repeats, at 200036 characters.
        for (int phase : {0, 7, 19, 33}) {
            QByteArray dense;
            dense.fill('x', phase);
            while (dense.size() < 200000)
                dense += token + "    ";
            QTest::newRow(qPrintable(QStringLiteral("a secret every %1 characters, from %2").arg(token.size() + 4).arg(phase))) << dense;
        }
    }
    void secretsSurviveNoCut()
    {
        QFETCH(QByteArray, line);
        const QString token = QStringLiteral("eyJhbGciOiJIUzI1NiJ9.secret-token-value");
        const QString placeholder = QStringLiteral("<ACCESS TOKEN>");
        // The expected text comes from censoring the line in one go, where no cut can get in the
        // way.
        const QString censored = QString::fromLatin1(line).replace(token, placeholder);
        const QString path = m_dir.filePath(QStringLiteral("line.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(line + "\n");
        file.close();

        // Takes the text by value because replace() changes it in place. The placeholder does not
        // contain the token, so censoring a piece a second time below leaves it as it is.
        const auto censor = [&](QString text) { return text.replace(token, placeholder); };
        LoggedProcess process;
        // Set before the start so that it covers the first output too. The length passed along is
        // that of the text the censor looks for, 39 here.
        process.setCensor(censor, token.size());
        Output output;
        collect(process, output);
        // One write of the whole line, then the end of the stream.
        process.start(script("cat '" + path.toUtf8() + "'"), {});
        QVERIFY(process.waitForFinished(10000));
        // Takes the exit message off, so that only pieces of the line are left to be joined.
        QCOMPARE(output.lines.takeLast(), QStringLiteral("Process exited with code 0."));
        // With a single piece there would have been no cut, and the test would prove nothing.
        QVERIFY(output.lines.size() > 1);
        for (const QString& piece : std::as_const(output.lines))
            QVERIFY(piece.size() <= 2 * LoggedProcess::maxHeldLine);
        // Censored one by one, as the console does, the pieces make the censored line: none holds part of a secret.
        QString joined;
        // Each piece is censored before joining. Censoring the joined text would hide a cut, since
        // the two halves of a token would be whole again.
        for (const QString& piece : std::as_const(output.lines))
            joined += censor(piece);
        // Finds the first difference for the failure message only; 200000 characters would be too
        // many to print.
        qsizetype differs = 0;
        while (differs < joined.size() && differs < censored.size() && joined.at(differs) == censored.at(differs))
            ++differs;
        QVERIFY2(joined == censored, qPrintable(QStringLiteral("differs from %1 on: %2").arg(differs).arg(joined.mid(differs, 60))));
    }

    // The inner block ends the life of the LoggedProcess while its child still sleeps. The child
    // is killed at the end of the test; if a check fails earlier, it ends by itself after its 30
    // seconds.
    void detachedChildKeepsRunning()
    {
        const QString pidFile = m_dir.filePath(QStringLiteral("pid"));
        qint64 pid = 0;
        {
            LoggedProcess process;
            process.setDetachable(true);
            process.start(script("echo $$ > '" + pidFile.toUtf8() + "'; exec sleep 30"), {});
            QVERIFY(process.waitForStarted(10000));
            // Read while the object still exists, because the child has to be found without it
            // afterwards.
            pid = process.processId();
            // The file shows that the shell has begun to run the script, and not merely that the
            // process was started.
            QTRY_VERIFY(QFile::exists(pidFile));
        }
        QVERIFY(pid > 0);
        // The entry disappears once a process has ended and been reaped, so opening it is the
        // first check. The state letter follows the name in parentheses, as in "(sleep) S".
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        QVERIFY(stat.open(QIODevice::ReadOnly));
        // Running or sleeping, not ended (a zombie).
        QVERIFY(!stat.readAll().contains(") Z "));
        ::kill(pid_t(pid), SIGKILL);
    }
};

// These tests need an event loop for the signals of the process but no display, which a
// QCoreApplication provides.
QTEST_GUILESS_MAIN(LoggedProcessTest)
#include "LoggedProcessTest.moc"
