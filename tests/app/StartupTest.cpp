// Runs the real program, headless, the way a user starts it.

#include "FakeGame.h"
#include "FileFixtures.h"
#include "ProgramRun.h"
#include "buildconfig/BuildConfig.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <pty.h>
#include <sys/stat.h>
#include <unistd.h>
#include <csignal>

namespace {

using Result = ProgramRun::Result;

// Tests look for this text to prove that a start got as far as the window, and for its absence to
// prove that the start ended early or showed something else.
const QString mainWindowShown = ProgramRun::mainWindowShown;

// Gives the permission bits of a path, or -1 when stat fails, which no real mode can equal. stat
// follows links, so for a symbolic link this is the mode of the file it leads to.
int modeOf(const QString& path)
{
    struct stat info = {};
    // The mask drops the file type and keeps the permission, set-id and sticky bits: a regular
    // file's 0100600 becomes 0600.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

// Decodes the file as UTF-8. Bytes that are not valid UTF-8 would come back replaced, so compare
// only text files through it.
QString readText(const QString& path)
{
    return QString::fromUtf8(TestSupport::readFile(path));
}

// The tiny game, built once for the whole test program.
QString gameJar()
{
    // Both are static so that the folder lives as long as the path to the jar inside it. The first
    // call builds the jar, later calls return the same path, and the folder is removed when the
    // test program exits.
    static QTemporaryDir folder;
    static const QString jar = FakeGame::buildJar(folder.path());
    return jar;
}

// Several callers name a file in a folder they have not made, so this relies on writeFile creating
// the folders above it.
void writeText(const QString& path, const QByteArray& text)
{
    // A failed QVERIFY returns only from this helper. The calling test is marked as failed but
    // runs on, so what it reports afterwards may just follow from the file that is not there.
    QVERIFY(TestSupport::writeFile(path, text));
}

// Number 0 is the log of the latest start and higher numbers are older ones, up to 4.
QString logOf(const QString& dataDir, int number = 0)
{
    return ProgramRun::logOf(dataDir, number);
}

// For starts that are expected to stay up until told to quit. A program that obeys the signal
// exits with 128 plus its number, so SIGTERM (15) gives 143 and SIGINT (2) gives 130.
Result startAndStop(const QStringList& arguments, const QString& workDir, int signal = SIGTERM)
{
    return ProgramRun(arguments, workDir).run(signal);
}

QString copyProgramTo(const QString& folder)
{
    return ProgramRun::copyProgramTo(folder);
}

// The lock files in the program's temporary folder (its TMPDIR).
QStringList lockFilesIn(const QString& folder)
{
    // A folder that does not exist gives an empty list too, so tests create the folder before they
    // draw a conclusion from finding no lock file.
    return QDir(folder).entryList({QStringLiteral("*-lockfile")}, QDir::Files);
}

}  // namespace

// Each test builds a temporary folder, runs the program in it as a separate process and judges the
// run from outside: by exit code, console output, the log in the data folder and the files left
// behind. Functions ending in _data supply the rows, and the function of the same name without
// that ending runs once for each row. The log and files are read after the process has ended, when
// nothing writes to them. Tests share only the game jar, so they can run alone or in any order.
class StartupTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void freshStartCreatesTheDataDirectoryAndReachesTheMainWindow()
    {
        QTemporaryDir dir;
        // Neither "new" nor "new/data" exists yet, so the start has to create both levels.
        const QString dataDir = dir.filePath(QStringLiteral("new/data"));
        const Result result = startAndStop({QStringLiteral("--dir"), dataDir}, dir.path());
        QCOMPARE(result.exitStatus, QProcess::NormalExit);
        // Together with NormalExit above, 143 shows that the program handled the signal and left
        // by itself. A process killed by the signal would be reported as CrashExit.
        QCOMPARE(result.exitCode, 128 + SIGTERM);

        const QString log = logOf(dataDir);
        const QStringList lines = log.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY(!lines.isEmpty());
        // The search for logging rules in the data folder has to be the very first line, ahead of
        // any line that those rules could hide.
        QVERIFY2(lines.first().contains(QStringLiteral("Info: Testing \"%1/qtlogging.ini\" ...").arg(dataDir)), qPrintable(lines.first()));
        // A line is a time with three decimals, a level, an optional category in brackets, the
        // message, and the source place in parentheses, as in "0.123 Info: <> Paths set.
        // (file.cpp:12)". The source line number may be negative. As each line of the log must
        // match, a message that put a bare line break into the file would fail here.
        static const QRegularExpression pattern(
            QStringLiteral(R"(^ *\d+\.\d{3} (Debug|Info|Warning|Critical|Fatal): (\[[^\]]+\] )?.* \(.*:-?\d+\)$)"));
        for (const QString& line : lines)
            QVERIFY2(pattern.match(line).hasMatch(), qPrintable(line));

        // Each search starts where the previous milestone was found, so the list also fixes the
        // order of start-up: a milestone logged too early is not found again and fails the test.
        qsizetype position = 0;
        for (const char* milestone :
             {"<> Log initialized.", "<> Paths set.", "<> Settings loaded.", "<> Network done.", "<> Instance icons initialized.",
              "<> Instances loaded.", "<> Accounts loaded.", "<> Cache initialized.", "<> Translations loaded.", "<> Main window shown.",
              "Quitting on signal 15"}) {
            const qsizetype found = log.indexOf(QLatin1String(milestone), position);
            QVERIFY2(found >= 0, milestone);
            position = found;
        }
        // The run of spaces is part of the label as logged, so a change to the column width in the
        // program has to be repeated in the tests that look for these lines.
        QVERIFY(log.contains(QStringLiteral("Adjusted by                : \"Command line\"")));
        QVERIFY(log.contains(QStringLiteral("Version                    : \"%1\"").arg(BuildConfig.printableVersionString())));

        const QString settingsFile = QDir(dataDir).filePath(QStringLiteral("quorlauncher.cfg"));
        QVERIFY(QFile::exists(settingsFile));
        // The settings can hold passwords and tokens, so only the owner may read or write the file
        // that a first start creates.
        QCOMPARE(modeOf(settingsFile), 0600);
        // The console receives the same lines.
        QVERIFY(result.err.contains(QStringLiteral("Info: <> Settings loaded.")));
    }

    // Puts four different secrets into the settings file and checks that none of them reaches the
    // log or the console, while the settings themselves still take effect.
    void seededSettingsKeepTheirSecretsOutOfTheLog()
    {
        QTemporaryDir dir;
        const QString dataDir = dir.filePath(QStringLiteral("data"));
        const QStringList secrets{QStringLiteral("proxy-secret-1"), QStringLiteral("modrinth-secret-2"), QStringLiteral("flame-secret-3"),
                                  QStringLiteral("01234567-89ab-cdef-0123-456789abcdef")};
        // A complete HTTP proxy is configured, because the program then logs a line about it, and
        // that line is where the proxy password could slip out.
        writeText(QDir(dataDir).filePath(QStringLiteral("quorlauncher.cfg")),
                  QStringLiteral("[General]\nConfigVersion=1.3\nLanguage=en_US\nProxyType=HTTP\nProxyAddr=127.0.0.1\nProxyPort=3128\n"
                                 "ProxyPass=%1\nModrinthToken=%2\nFlameKeyOverride=%3\nMSAClientIDOverride=%4\n")
                      .arg(secrets[0], secrets[1], secrets[2], secrets[3])
                      .toUtf8());
        const Result result = startAndStop({QStringLiteral("-d"), dataDir}, dir.path());
        QCOMPARE(result.exitCode, 128 + SIGTERM);

        const QString log = logOf(dataDir);
        QVERIFY(log.contains(mainWindowShown));
        // Shows that the proxy settings were really read. Without this, the missing password would
        // prove nothing.
        QVERIFY(log.contains(QStringLiteral("HTTP proxy: 127.0.0.1:3128")));
        for (const QString& secret : secrets) {
            QVERIFY2(!log.contains(secret), qPrintable(secret));
            QVERIFY2(!result.err.contains(secret), qPrintable(secret));
        }
        // The overrides stand in for the missing built-in credentials.
        QVERIFY(!log.contains(QStringLiteral("Microsoft sign-in is not available")));
        QVERIFY(!log.contains(QStringLiteral("CurseForge is not available")));
        // Read back after the program has ended: keeping the password out of the log must not
        // remove or alter it in the settings file.
        QCOMPARE(QSettings(QDir(dataDir).filePath(QStringLiteral("quorlauncher.cfg")), QSettings::IniFormat).value("ProxyPass").toString(),
                 secrets[0]);
    }

    void missingCredentialsAreReported()
    {
        // One built-in credential is enough to skip, since both messages are expected below and a
        // build with either credential would lack one of them.
        if (!BuildConfig.msaClientId.isEmpty() || !BuildConfig.flameApiKey.isEmpty())
            QSKIP("this build carries credentials");
        QTemporaryDir dir;
        startAndStop({QStringLiteral("--dir"), dir.path()}, dir.path());
        const QString log = logOf(dir.path());
        QVERIFY(log.contains(QStringLiteral("Microsoft sign-in is not available")));
        QVERIFY(log.contains(QStringLiteral("CurseForge is not available")));
    }

    void interruptQuitsCleanly()
    {
        QTemporaryDir dir;
        // The same way out as for SIGTERM, with the other signal number: 128 + 2 gives 130.
        const Result result = startAndStop({QStringLiteral("--dir"), dir.path()}, dir.path(), SIGINT);
        QCOMPARE(result.exitStatus, QProcess::NormalExit);
        QCOMPARE(result.exitCode, 128 + SIGINT);
        QVERIFY(logOf(dir.path()).contains(QStringLiteral("Quitting on signal 2")));
    }

    // Each expected text is searched for separately in the standard output, so the rows fix the
    // wording of the options but not their order or layout.
    void helpAndVersionCreateNothing_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("help") << "--help"
                              << QStringList{"Quor Launcher",
                                             "-d, --dir <directory>",
                                             "Use a custom path as application root",
                                             "-o, --offline <offline>",
                                             "--alive",
                                             "--show-window",
                                             "-I, --import <url>",
                                             "--show <show>",
                                             "[URL...]",
                                             "Import the resource(s) at the given URL(s)"};
        QTest::newRow("version") << "--version"
                                 << QStringList{QStringLiteral("QuorLauncher %1").arg(BuildConfig.printableVersionString()),
                                                BuildConfig.gitCommit};
    }
    void helpAndVersionCreateNothing()
    {
        QFETCH(QString, option);
        QFETCH(QStringList, expected);

        QTemporaryDir dir;
        ProgramRun launch({option}, dir.path());
        // Moves the per-user data location into the test's folder. A data folder created by
        // mistake then shows up in the check for emptiness below, instead of landing unnoticed in
        // the home folder of whoever runs the tests.
        launch.setEnvironment(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("xdg")));
        // No signal is passed, so the program has to end by itself.
        const Result result = launch.run();
        QCOMPARE(result.exitCode, 0);
        for (const QString& text : expected)
            QVERIFY2(result.out.contains(text), qPrintable(result.out));
        // Hidden entries count as well, so a dot file left behind fails the test. The "." and ".."
        // entries must be left out, or no folder would ever be empty.
        QVERIFY(QDir(dir.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    }

    void wrongOptionsEndStartupAndCreateNothing_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");

        const QString onlyWithLaunch = QStringLiteral("--server, --profile and --offline can only be used in combination with --launch!");
        // The data folder is given as a relative path, so if it were created before the options
        // are checked, it would appear in the start folder and be caught there.
        QTest::newRow("server") << QStringList{"--dir", "data", "--server", "mc.example.org"} << onlyWithLaunch;
        QTest::newRow("world") << QStringList{"--dir", "data", "-w", "New World"} << onlyWithLaunch;
        QTest::newRow("profile") << QStringList{"--dir", "data", "-a", "Steve"} << onlyWithLaunch;
        // The option's presence counts, not its value: an empty name is still a use of --offline
        // without --launch.
        QTest::newRow("offline with empty name") << QStringList{"--dir", "data", "-o", ""} << onlyWithLaunch;
        // Here --dir is the last argument, so nothing follows that could be its value.
        QTest::newRow("missing value") << QStringList{"--dir"} << "Missing value after '--dir'.";
        QTest::newRow("unknown option") << QStringList{"--dir", "data", "--bogus"} << "Unknown option 'bogus'.";
    }
    void wrongOptionsEndStartupAndCreateNothing()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);

        QTemporaryDir dir;
        ProgramRun launch(arguments, dir.path());
        launch.setEnvironment(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("xdg")));
        const Result result = launch.run();
        QCOMPARE(result.exitStatus, QProcess::NormalExit);
        QCOMPARE(result.exitCode, 1);
        // The message is looked for on the console, as there must be no data folder and so no log
        // file to hold it.
        QVERIFY2(result.err.contains(message), qPrintable(result.err));
        QVERIFY(QDir(dir.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    }

    // The rows fail at three successive steps: creating the data folder, entering it, and opening
    // the log file inside it. Each step has a title and an advice text of its own.
    void unusableDataDirectoryOrLogEndsStartup_data()
    {
        QTest::addColumn<QString>("blocker");  // a regular file placed where a folder is needed
        QTest::addColumn<QString>("dataDir");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");

        QTest::newRow("data folder below a file")
            << "data"
            << "data/sub"
            << "The launcher data folder could not be created."
            << "Make sure you have the right permissions to the launcher data folder and any folder needed to access it.";
        QTest::newRow("data folder is a file") << "data"
                                               << "data"
                                               << "The launcher data folder could not be opened."
                                               << "Make sure you have the right permissions to the launcher data folder.";
        // The expected text stops after the dash, because the cause that follows it comes from the
        // failed attempt and is not fixed here.
        QTest::newRow("logs folder is a file") << "data/logs"
                                               << "data"
                                               << "The launcher data folder is not writable!"
                                               << "The launcher couldn't create a log file - ";
    }
    void unusableDataDirectoryOrLogEndsStartup()
    {
        QFETCH(QString, blocker);
        QFETCH(QString, dataDir);
        QFETCH(QString, title);
        QFETCH(QString, text);

        QTemporaryDir dir;
        // A regular file in the way stops every user, root included, which permission bits would
        // not do.
        writeText(dir.filePath(blocker), "not a folder");
        const QString path = dir.filePath(dataDir);
        const Result result = ProgramRun({QStringLiteral("--dir"), path}, dir.path()).run();
        QCOMPARE(result.exitStatus, QProcess::NormalExit);
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.err.contains(title), qPrintable(result.err));
        QVERIFY(result.err.contains(text));
        // The message must name the folder as an absolute path in parentheses, so that the user
        // sees which one is meant.
        QVERIFY(result.err.contains(QStringLiteral("(%1)").arg(path)));
        QVERIFY(!result.err.contains(mainWindowShown));
    }

    // The rows show the order of precedence: the --dir option, then the environment variable, then
    // the per-user location. Relative values count from the folder the program was started in.
    void dataDirectoryRules_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("environment");  // value of QUORLAUNCHER_DATA_DIR, empty for none
        QTest::addColumn<QString>("dataDir");      // relative to the start folder
        QTest::addColumn<QString>("reason");

        QTest::newRow("dot") << QStringList{"--dir", "."} << QString() << "."
                             << "Command line";
        QTest::newRow("environment, relative") << QStringList{} << "fromenv"
                                               << "fromenv"
                                               << "System environment";
        // Both sources are given and name different folders, so the result shows which of them
        // won.
        QTest::newRow("option over environment") << QStringList{"-d", "chosen"} << "fromenv"
                                                 << "chosen"
                                                 << "Command line";
        QTest::newRow("per user") << QStringList{} << QString() << "xdg/QuorLauncher"
                                  << "Persistent data path";
    }
    void dataDirectoryRules()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, environment);
        QFETCH(QString, dataDir);
        QFETCH(QString, reason);

        QTemporaryDir dir;
        ProgramRun launch(arguments, dir.path());
        launch.setEnvironment(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("xdg")));
        // For an empty cell the variable is not set at all, rather than set to an empty value.
        if (!environment.isEmpty())
            launch.setEnvironment(QStringLiteral("QUORLAUNCHER_DATA_DIR"), environment);
        const Result result = launch.run(SIGTERM);
        QCOMPARE(result.exitCode, 128 + SIGTERM);
        // The program logs the cleaned path. For the row "dot" the joined path is "<folder>/." and
        // has to become "<folder>" before the two can be equal.
        const QString expected = QDir::cleanPath(dir.filePath(dataDir));
        const QString log = logOf(expected);
        QVERIFY2(log.contains(QStringLiteral("Work dir after adjustment  : \"%1\"").arg(expected)), qPrintable(log));
        QVERIFY(log.contains(QStringLiteral("Adjusted by                : \"%1\"").arg(reason)));
        // The start folder is logged as well, since after the change of work dir it can no longer
        // be told from the process.
        QVERIFY(log.contains(QStringLiteral("Work dir before adjustment : \"%1\"").arg(dir.path())));
    }

    // A file portable.txt beside the program makes its own folder the data folder, and a UserData
    // folder there takes precedence over that file.
    void portableInstallationsKeepTheirDataBesideTheProgram_data()
    {
        QTest::addColumn<QStringList>("besideProgram");
        QTest::addColumn<QString>("dataDir");  // relative to the program folder
        QTest::addColumn<QString>("reason");

        QTest::newRow("portable.txt") << QStringList{"portable.txt"} << "."
                                      << "Portable data path";
        QTest::newRow("UserData wins") << QStringList{"portable.txt", "UserData/"} << "UserData"
                                       << "Portable user data path";
    }
    void portableInstallationsKeepTheirDataBesideTheProgram()
    {
        QFETCH(QStringList, besideProgram);
        QFETCH(QString, dataDir);
        QFETCH(QString, reason);

        QTemporaryDir dir;
        const QString programFolder = dir.filePath(QStringLiteral("program"));
        // The rule looks at the folder that holds the program, so the test needs a copy of its
        // own. Marker files beside the built program would change where every other start keeps
        // its data.
        const QString program = copyProgramTo(programFolder);
        for (const QString& entry : besideProgram) {
            // A trailing slash in the row asks for a folder, anything else for an empty file. The
            // name alone decides, as the content plays no part here.
            if (entry.endsWith(QLatin1Char('/')))
                QDir().mkpath(QDir(programFolder).filePath(entry));
            else
                writeText(QDir(programFolder).filePath(entry), "");
        }
        ProgramRun launch({}, dir.path(), program);
        launch.setEnvironment(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("xdg")));
        QCOMPARE(launch.run(SIGTERM).exitCode, 128 + SIGTERM);
        const QString log = logOf(QDir::cleanPath(QDir(programFolder).filePath(dataDir)));
        QVERIFY2(log.contains(QStringLiteral("Adjusted by                : \"%1\"").arg(reason)), qPrintable(log));
        // The per-user location was on offer through XDG_DATA_HOME, and a portable start must not
        // create even an empty folder there.
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("xdg"))));
    }

    void loggingRulesOfTheDataDirectoryWin_data()
    {
        // Says whether the data folder gets a rules file of its own. The program folder has one in
        // both rows.
        QTest::addColumn<bool>("dataRules");
        QTest::addColumn<bool>("infoShown");
        QTest::addColumn<bool>("debugShown");

        // The program folder's file hides info lines, the data directory's file hides debug lines.
        QTest::newRow("program folder only") << false << false << true;
        // The two files are not merged: if the program folder's rules still applied, info lines
        // would be hidden here too.
        QTest::newRow("data directory first") << true << true << false;
    }
    void loggingRulesOfTheDataDirectoryWin()
    {
        QFETCH(bool, dataRules);
        QFETCH(bool, infoShown);
        QFETCH(bool, debugShown);

        QTemporaryDir dir;
        const QString programFolder = dir.filePath(QStringLiteral("program"));
        const QString program = copyProgramTo(programFolder);
        const QString dataDir = dir.filePath(QStringLiteral("data"));
        writeText(QDir(programFolder).filePath(QStringLiteral("qtlogging.ini")), "[Rules]\n*.info=false\n");
        if (dataRules)
            writeText(QDir(dataDir).filePath(QStringLiteral("qtlogging.ini")), "[Rules]\n*.debug=false\n");
        ProgramRun launch({QStringLiteral("--dir"), dataDir}, dir.path(), program);
        // A run waits for a line in the output before it sends the signal, so that line must be
        // one that the rules let through. Where debug lines are hidden, another milestone takes
        // the place of the usual text.
        if (!debugShown)
            launch.setReadyText(QStringLiteral("<> Translations loaded."));
        QCOMPARE(launch.run(SIGTERM).exitCode, 128 + SIGTERM);

        const QString log = logOf(dataDir);
        QVERIFY(log.contains(QStringLiteral("Setting log rules:")));
        // One line stands for each level: this one is logged as info, the proxy line below as
        // debug. Comparing with the expected value checks both that a line is there and that it is
        // not.
        QCOMPARE(log.contains(QStringLiteral("<> Settings loaded.")), infoShown);
        QCOMPARE(log.contains(QStringLiteral("Detecting proxy settings...")), debugShown);
    }

    void sixStartsKeepFiveLogs()
    {
        QTemporaryDir dir;
        const QString dataDir = dir.filePath(QStringLiteral("data"));
        // All six starts share one data folder, but each has a start folder of its own. The start
        // folder is written to the log, which later tells which start a log file came from.
        for (int run = 0; run < 6; ++run) {
            const QString start = dir.filePath(QStringLiteral("start%1").arg(run));
            QDir().mkpath(start);
            QCOMPARE(startAndStop({QStringLiteral("--dir"), dataDir}, start).exitCode, 128 + SIGTERM);
        }
        const QStringList logs = QDir(QDir(dataDir).filePath(QStringLiteral("logs"))).entryList(QDir::Files, QDir::Name);
        // The extra parentheses keep the macro from taking the commas between the braces as
        // separators of its own arguments.
        QCOMPARE(logs, (QStringList{"QuorLauncher-0.log", "QuorLauncher-1.log", "QuorLauncher-2.log", "QuorLauncher-3.log",
                                    "QuorLauncher-4.log"}));
        // Each start moves the older logs up by one. After start0 to start5, log 0 is from start5
        // and log 4 from start1 (5 - 4), while the log of start0 has been dropped.
        for (int number = 0; number <= 4; ++number)
            QVERIFY(logOf(dataDir, number)
                        .contains(QStringLiteral("Work dir before adjustment : \"%1\"")
                                      .arg(dir.filePath(QStringLiteral("start%1").arg(5 - number)))));
    }

    // The older layout kept the logs directly in the data folder. They have to be moved and then
    // make room for the new log in the same start.
    void logsOfTheOlderLayoutMoveIntoTheLogsFolder()
    {
        QTemporaryDir dir;
        for (int number = 0; number <= 4; ++number)
            writeText(dir.filePath(QStringLiteral("QuorLauncher-%1.log").arg(number)), QByteArray("old") + QByteArray::number(number));
        QCOMPARE(startAndStop({QStringLiteral("--dir"), dir.path()}, dir.path()).exitCode, 128 + SIGTERM);
        // The new log takes number 0, so "old0" ends up as log 1 and "old3" as log 4. "old4" would
        // be the sixth and is dropped.
        for (int number = 1; number <= 4; ++number)
            QCOMPARE(logOf(dir.path(), number), QStringLiteral("old%1").arg(number - 1));
        QVERIFY(logOf(dir.path()).contains(mainWindowShown));
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("QuorLauncher-0.log"))));
    }

    void aliveWritesTheApplicationId()
    {
        QTemporaryDir dir;
        const QString dataDir = dir.filePath(QStringLiteral("data"));
        QCOMPARE(startAndStop({QStringLiteral("--alive"), QStringLiteral("--dir"), dataDir}, dir.path()).exitCode, 128 + SIGTERM);
        // Rebuilds the application ID independently of the program. The canonical path has to be
        // taken after the start: for a folder that does not exist yet, canonicalPath gives an
        // empty string.
        const QByteArray seed = (QDir(dataDir).canonicalPath() + QLatin1Char('-') + BuildConfig.printableVersionString()).toUtf8();
        // The ID is "zl" and the first 12 hexadecimal digits of the SHA-1 hash, 14 characters in
        // all.
        const QString id =
            QStringLiteral("zl") + QString::fromLatin1(QCryptographicHash::hash(seed, QCryptographicHash::Sha1).toHex().left(12));
        QCOMPARE(readText(QDir(dataDir).filePath(QStringLiteral("live.check"))), id);

        // Without --alive the same start must not write the file.
        QTemporaryDir other;
        startAndStop({QStringLiteral("--dir"), other.path()}, other.path());
        QVERIFY(!QFileInfo::exists(other.filePath(QStringLiteral("live.check"))));
    }

    void listsInstancesAndClearsTheirTemporaryFolder()
    {
        QTemporaryDir dir;
        writeText(dir.filePath(QStringLiteral("instances/Alpha/instance.cfg")), "name=Alpha\n");
        // A folder without instance.cfg is not an instance, and its name must not turn up in the
        // log.
        QDir().mkpath(dir.filePath(QStringLiteral("instances/NoConfig")));
        // Settings that cannot be read still give an instance; their file stays as it is.
        const QByteArray broken = "[General\nname=Broken\n";
        // The section header lacks its closing bracket, so the name in the file cannot be read and
        // the instance is listed as "Unnamed Instance".
        writeText(dir.filePath(QStringLiteral("instances/Broken/instance.cfg")), broken);
        writeText(dir.filePath(QStringLiteral("instances/Other/instance.cfg")), "InstanceType=Legacy\n");
        writeText(dir.filePath(QStringLiteral("instances/.tmp/left-over/file")), "x");
        // A link in the temporary folder is removed as a link: what it points to stays.
        writeText(dir.filePath(QStringLiteral("keep/precious")), "x");
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("keep")), dir.filePath(QStringLiteral("instances/.tmp/link"))));
        // The lines of each load beyond the one finding the instance are written when the rules ask for them.
        writeText(dir.filePath(QStringLiteral("qtlogging.ini")), "[Rules]\nlauncher.instance.load.debug=true\n");

        // The folder is cleared just after the main window is shown.
        ProgramRun run({QStringLiteral("--dir"), dir.path()}, dir.path());
        // Waiting only for the main window could stop the program before the clearing has run, and
        // the checks on the temporary folder would then fail now and then.
        run.setReadyText(QStringLiteral("<> Temporary folder of the instances cleared."));
        QCOMPARE(run.run(SIGTERM).exitCode, 128 + SIGTERM);
        const QString log = logOf(dir.path());
        QVERIFY(log.contains(QStringLiteral("Found instance ID \"Alpha\"")));
        QVERIFY(!log.contains(QStringLiteral("NoConfig")));
        QVERIFY(log.contains(QStringLiteral("Loaded instance \"Alpha\"")));
        // The log names the resolved path of the instance, so the temporary folder has to be
        // resolved too, in case it is reached through a link.
        QVERIFY(log.contains(QStringLiteral("Loaded instance \"Unnamed Instance\" from \"%1\"")
                                 .arg(QDir(dir.path()).canonicalPath() + QStringLiteral("/instances/Broken"))));
        // The two spaces after "Instance" are in the logged text and must stay for the search to
        // match.
        QVERIFY(log.contains(QStringLiteral("Instance  \"Other\" has invalid type \"Legacy\"")));
        QCOMPARE(readText(dir.filePath(QStringLiteral("instances/Broken/instance.cfg"))).toUtf8(), broken);
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("instances/.tmp"))));
        // Had the link been followed while clearing, the file behind it would be gone although it
        // lies outside the instances folder.
        QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("keep/precious"))));
    }

    // Starts a game with a stored account that is not the default one, and checks that the refresh
    // of the accounts writes both back to a file with mode 0600.
    void storedAccountsAreListedAndTheirFileStaysOwnerOnly()
    {
        QTemporaryDir dir;
        const QString dataDir = dir.filePath(QStringLiteral("data"));
        QVERIFY(FakeGame::writeDataDir(dataDir, gameJar(), {QStringLiteral("Alpha")}, "0"));
        // Builds a stored offline account in the shape of the accounts file, with an empty skin
        // and no capes. It is not marked active, so the caller chooses the default account.
        const auto offline = [](const char* name, const char* id) {
            return QJsonObject{{"type", "Offline"},
                               {"ygg", QJsonObject{{"token", "0"}}},
                               {"profile", QJsonObject{{"id", id},
                                                       {"name", name},
                                                       {"skin", QJsonObject{{"id", ""}, {"url", ""}, {"variant", ""}}},
                                                       {"capes", QJsonArray()}}}};
        };
        QJsonObject steve = offline("Steve", "5627dd98e6be3c21b8a8e92344183641");
        // Steve is the default although Alex comes first in the list, so the order in the file and
        // the default cannot be confused.
        steve["active"] = true;
        const QJsonArray accounts{offline("Alex", "a0e5f4ba9d4f3ef6b0e4b1e8e0c4ac11"), steve};
        const QString accountsFile = QDir(dataDir).filePath(QStringLiteral("accounts.json"));
        writeText(accountsFile, QJsonDocument(QJsonObject{{"formatVersion", 3}, {"accounts", accounts}}).toJson());

        // The -a option asks for Alex, against the default, and the log line about the launching
        // account shows that the option won.
        ProgramRun program({QStringLiteral("--dir"), dataDir, QStringLiteral("--launch"), QStringLiteral("Alpha"), QStringLiteral("-a"),
                            QStringLiteral("Alex"), QStringLiteral("-o"), QStringLiteral("Alex")},
                           dir.path());
        // No signal: the program ends with its game, which succeeds here, so the exit code is 0.
        const Result result = program.run();
        QCOMPARE(result.exitCode, 0);
        const QString log = logOf(dataDir);
        QVERIFY2(log.contains(QStringLiteral("Launching with account \"Alex\"")), qPrintable(log));
        // The default account is refreshed first, and the refreshed account is written back.
        QVERIFY(log.contains(QStringLiteral("RefreshSchedule: Processing account \"Steve\"")));
        QVERIFY(log.contains(QStringLiteral("Saved account list to")));
        QCOMPARE(modeOf(accountsFile), 0600);
        // Refreshing one account and saving the list must not lose the other.
        QCOMPARE(QJsonDocument::fromJson(readText(accountsFile).toUtf8())["accounts"].toArray().size(), 2);
    }

    void importPathsResolveAgainstTheStartFolder()
    {
        QTemporaryDir dir;
        // The content is no real archive. Only the path that is resolved matters here, not whether
        // the import succeeds.
        writeText(dir.filePath(QStringLiteral("pack.zip")), "zip");
        const QString dataDir = dir.filePath(QStringLiteral("data"));
        // The path is relative to the start folder while the program moves to the data folder. If
        // it were resolved after that move, it would become "data/pack.zip", which does not exist.
        QCOMPARE(startAndStop({QStringLiteral("--dir"), dataDir, QStringLiteral("-I"), QStringLiteral("pack.zip")}, dir.path()).exitCode,
                 128 + SIGTERM);
        const QString log = logOf(dataDir);
        QVERIFY2(log.contains(QStringLiteral("<> Importing from url:")), qPrintable(log));
        QVERIFY(log.contains(QUrl::fromLocalFile(dir.filePath(QStringLiteral("pack.zip"))).toString()));
    }

    void aSignInAnswerOnTheCommandLineGoesToTheSignInUnlogged()
    {
        QTemporaryDir dir;
        const QString dataDir = dir.filePath(QStringLiteral("data"));
        // An answer arrives as a URL whose scheme is the program's own name. The value of "code"
        // is the part that must not be logged, and it is distinctive enough not to occur in the
        // log by chance.
        const QString answer = BuildConfig.launcherBinaryName + QStringLiteral("://oauth/microsoft?code=c0de-Zq81&state=s1");
        QCOMPARE(startAndStop({QStringLiteral("--dir"), dataDir, answer}, dir.path()).exitCode, 128 + SIGTERM);
        const QString log = logOf(dataDir);
        QVERIFY2(log.contains(QStringLiteral("<> Importing from url:")), qPrintable(log));
        // The line names the address only up to "oauth", without the query that carries the code.
        QVERIFY(log.contains(QStringLiteral("Processing quorlauncher://oauth")));
        QVERIFY2(!log.contains(QStringLiteral("c0de-Zq81")), qPrintable(log));
    }

    // The start-up action for --launch and --show. Without a signal the program must end by itself.
    void startupActionFollowsLaunchAndShow_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("outcome");  // of the game: its exit code, or "hold"
        // Empty means that the program gets no signal and has to end by itself. Otherwise SIGTERM
        // is sent once this text has appeared.
        QTest::addColumn<QString>("readyText");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("logged");
        QTest::addColumn<QStringList>("notLogged");

        const QString launched = QStringLiteral("Launching instance Alpha: mode offline, target none");
        // In these rows an import given with -I is carried out only where the main window is
        // shown. A start that only runs a game or opens an instance's window must not log this
        // line.
        const QString cleanUp = QStringLiteral("<> Importing from url:");
        // The temporary folder is cleared just after the main window is shown.
        const QString cleared = QStringLiteral("<> Temporary folder of the instances cleared.");
        // The program ends with its last game: 0 when the game succeeded, 1 when it did not.
        QTest::newRow("game succeeds, no window")
            << QStringList{"--launch", "Alpha", "-o", "Steve", "-I", "pack.zip"} << "0"
            << "" << 0 << QStringList{"<> Instance \"Alpha\" launching", launched} << QStringList{mainWindowShown, cleanUp};
        // The game's own exit code is not passed on: its 3 becomes 1.
        QTest::newRow("game fails, no window") << QStringList{"--launch", "Alpha", "-o", "Steve"} << "3"
                                               << "" << 1 << QStringList{launched} << QStringList{mainWindowShown};
        // Given both a server and a world, the launch takes the server. The brackets in
        // "[::1]:25570" separate the IPv6 address from the port, so the target is address ::1 with
        // port 25570.
        QTest::newRow("server and world") << QStringList{"--launch", "Alpha", "-o", "Steve", "-s", "[::1]:25570", "-w", "W"} << "0"
                                          << "" << 0 << QStringList{"   Launching with server \"[::1]:25570\"", "target server ::1:25570"}
                                          << QStringList{"Launching with world"};
        // A launch that cannot start is said; a start asked for nothing else then ends with 1.
        const QString noSuchInstance = QStringLiteral("Critical: Cannot launch \"Nope\": no instance has that ID");
        // The search is case-sensitive: "launching" stands for the line "<> Instance ...
        // launching", which must not be logged for an instance that does not exist.
        QTest::newRow("unknown instance") << QStringList{"--launch", "Nope"} << "0"
                                          << "" << 1 << QStringList{noSuchInstance} << QStringList{"launching", mainWindowShown};
        // The import gives the start something else to do, so after the message the program goes
        // on to the main window and runs until the signal.
        QTest::newRow("unknown instance and an import")
            << QStringList{"--launch", "Nope", "-I", "pack.zip"} << "0" << cleared << 128 + SIGTERM
            << QStringList{noSuchInstance, mainWindowShown, cleanUp} << QStringList{"launching"};
        QTest::newRow("type that cannot launch")
            << QStringList{"--launch", "Other"} << "0"
            << "" << 1 << QStringList{"Critical: Cannot launch \"Other\": instances of its type cannot be launched"}
            << QStringList{"launching", mainWindowShown};
        // Such an instance is found and can be asked for, so the launch fails later than for an
        // unknown ID, with a message about its profile.
        QTest::newRow("unreadable instance settings")
            << QStringList{"--launch", "Broken"} << "0"
            << "" << 1 << QStringList{"Couldn't load the instance profile."} << QStringList{"Launching instance", mainWindowShown};
        QTest::newRow("unknown profile") << QStringList{"--launch", "Alpha", "-a", "Nobody"} << "0"
                                         << "" << 1
                                         << QStringList{"Critical: Cannot launch \"Alpha\": no account has the profile name \"Nobody\""}
                                         << QStringList{"Launching instance", mainWindowShown};
        QTest::newRow("unknown profile and the main window")
            << QStringList{"--launch", "Alpha", "-a", "Nobody", "--show-window"} << "0" << cleared << 128 + SIGTERM
            << QStringList{"no account has the profile name", mainWindowShown} << QStringList{"Launching instance"};
        // The launch itself starts on the event loop, after the rest of the start-up action.
        QTest::newRow("launch and main window")
            << QStringList{"--launch", "Alpha", "-o", "Steve", "--show-window", "-I", "pack.zip"} << "hold" << launched << 128 + SIGTERM
            << QStringList{mainWindowShown, cleanUp, launched} << QStringList{};
        // The window of Beta takes the place of the main window, even though --show-window is
        // given too.
        QTest::newRow("launch and another's window")
            << QStringList{"--launch", "Alpha", "-o", "Steve", "--show-window", "--show", "Beta"} << "hold" << launched << 128 + SIGTERM
            << QStringList{"<> Showing window of instance  \"Beta\"", launched} << QStringList{mainWindowShown};
        QTest::newRow("instance window only") << QStringList{"--show", "Beta", "-I", "pack.zip"} << "hold"
                                              << "<> Showing window of instance" << 128 + SIGTERM
                                              << QStringList{"<> Showing window of instance  \"Beta\""}
                                              << QStringList{mainWindowShown, cleanUp};
        // When the instance to show does not exist, the program falls back to the main window
        // instead of ending with nothing on screen.
        QTest::newRow("unknown instance window") << QStringList{"--show", "Nope"} << "hold" << cleared << 128 + SIGTERM
                                                 << QStringList{mainWindowShown} << QStringList{"<> Showing window"};
    }
    void startupActionFollowsLaunchAndShow()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, outcome);
        QFETCH(QString, readyText);
        QFETCH(int, exitCode);
        QFETCH(QStringList, logged);
        QFETCH(QStringList, notLogged);

        QTemporaryDir dir;
        const QString dataDir = dir.filePath(QStringLiteral("data"));
        QVERIFY(FakeGame::writeDataDir(dataDir, gameJar(), {QStringLiteral("Alpha"), QStringLiteral("Beta")}, outcome.toUtf8()));
        // These two instances exist for the rows that launch them: one has a type that cannot be
        // launched, the other has settings that cannot be read.
        writeText(QDir(dataDir).filePath(QStringLiteral("instances/Other/instance.cfg")), "InstanceType=Legacy\n");
        writeText(QDir(dataDir).filePath(QStringLiteral("instances/Broken/instance.cfg")), "[General\nname=Broken\n");
        // The left-over file makes the temporary folder exist, so whether the folder is still
        // there at the end tells whether the clearing ran.
        writeText(QDir(dataDir).filePath(QStringLiteral("instances/.tmp/left-over")), "x");
        writeText(dir.filePath(QStringLiteral("pack.zip")), "zip");
        ProgramRun program(QStringList{QStringLiteral("--dir"), dataDir} + arguments, dir.path());
        if (!readyText.isEmpty())
            program.setReadyText(readyText);
        // A signal of 0 means none. The exit code is then the program's own, 0 or 1, and not 128
        // plus a signal.
        const Result result = program.run(readyText.isEmpty() ? 0 : SIGTERM);
        QCOMPARE(result.exitStatus, QProcess::NormalExit);
        QCOMPARE(result.exitCode, exitCode);

        const QString log = logOf(dataDir);
        qsizetype position = 0;
        for (const QString& text : logged) {
            // The search goes on from the previous find, so the texts of a row must be listed in
            // the order they are logged. A text that is not found gives -1 and ends the test
            // before that value is used as a start.
            position = log.indexOf(text, position);
            QVERIFY2(position >= 0, qPrintable(text + QStringLiteral("\n") + log));
        }
        for (const QString& text : notLogged)
            QVERIFY2(!log.contains(text), qPrintable(text));
        // What cannot be launched is said on the console too.
        for (const QString& text : logged) {
            // Only the rows with such a message are checked, since the other expected texts need
            // not be on the console.
            if (text.contains(QStringLiteral("Cannot launch")))
                QVERIFY2(result.err.contains(text), qPrintable(result.err));
        }
        // Only the full start-up action clears the instances' temporary folder.
        QCOMPARE(QFileInfo::exists(QDir(dataDir).filePath(QStringLiteral("instances/.tmp"))), !log.contains(mainWindowShown));
    }

    // Help and version need no display; anything else says in one line how to run headless.
    void withoutADisplay_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");

        QTest::newRow("help") << QStringList{"--help"} << 0 << "-l, --launch <instance>"
                              << "";
        QTest::newRow("version") << QStringList{"--version"} << 0 << BuildConfig.printableVersionString() << "";
        // A wrong option is reported as such, so the options are checked before the display is
        // missed.
        QTest::newRow("wrong option") << QStringList{"--bogus"} << 1 << ""
                                      << "Unknown option 'bogus'.";
        QTest::newRow("start") << QStringList{"--dir", "data"} << 1 << ""
                               << "No display to show windows on (DISPLAY or WAYLAND_DISPLAY is unset); to run without one, set "
                                  "QT_QPA_PLATFORM=offscreen\n";
        // A platform chosen on the command line leads to the same advice when that platform needs
        // a display. Only the advice is checked, not the whole line.
        QTest::newRow("chosen X11 platform") << QStringList{"--dir", "data", "-platform", "xcb"} << 1 << ""
                                             << "QT_QPA_PLATFORM=offscreen";
    }
    void withoutADisplay()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);

        QTemporaryDir dir;
        ProgramRun launch(arguments, dir.path());
        // The platform variable has to go as well, since the offscreen platform named there would
        // need no display and the start would succeed.
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            launch.unsetEnvironment(QString::fromLatin1(name));
        const Result result = launch.run();
        QCOMPARE(result.exitStatus, QProcess::NormalExit);
        QCOMPARE(result.exitCode, exitCode);
        QVERIFY2(result.out.contains(out), qPrintable(result.out));
        QVERIFY2(result.err.contains(err), qPrintable(result.err));
        // A line break at the end of the expected text marks a message that must be all there is
        // on the console. This holds for the row "start": one line break in the whole output means
        // one line.
        if (exitCode != 0 && out.isEmpty() && err.endsWith(QLatin1Char('\n')))
            QCOMPARE(result.err.count(QLatin1Char('\n')), 1);
        // The missing display has to be noticed before the data folder is created.
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("data"))));
    }

    // On the command line a text without a scheme is a path, never a web address.
    void importsThatNameNoFile_data()
    {
        QTest::addColumn<QStringList>("imports");
        QTest::addColumn<QString>("missing");  // relative to the start folder
        QTest::addColumn<int>("exitCode");

        QTest::newRow("relative, alone") << QStringList{"-I", "a.zip"} << "a.zip" << 1;
        // The placeholder is replaced by the test's folder below, as that path is not known when
        // the rows are made.
        QTest::newRow("absolute, alone") << QStringList{"-I", "%1/gone/a.zip"} << "gone/a.zip" << 1;
        // The text looks like a host and a path, but without a scheme it is still taken as a file
        // below the start folder.
        QTest::newRow("positional, alone") << QStringList{"example.org/pack.zip"} << "example.org/pack.zip" << 1;
        // The missing file is reported, and the one that exists keeps the program running until
        // the signal. A start that has nothing left to import ends with 1.
        QTest::newRow("beside one that exists") << QStringList{"-I", "a.zip", "-I", "pack.zip"} << "a.zip" << 128 + SIGTERM;
    }
    void importsThatNameNoFile()
    {
        QFETCH(QStringList, imports);
        QFETCH(QString, missing);
        QFETCH(int, exitCode);

        QTemporaryDir dir;
        writeText(dir.filePath(QStringLiteral("pack.zip")), "zip");
        for (QString& argument : imports)
            argument.replace(QStringLiteral("%1"), dir.path());
        const QString dataDir = dir.filePath(QStringLiteral("data"));
        const Result result = startAndStop(QStringList{QStringLiteral("--dir"), dataDir} + imports, dir.path());
        QCOMPARE(result.exitCode, exitCode);
        const QString said = QStringLiteral("Cannot import %1: file not found").arg(dir.filePath(missing));
        QVERIFY2(result.err.contains(said), qPrintable(result.err));
        // The text must not have been turned into a web address anywhere, not even in a message.
        QVERIFY(!result.err.contains(QStringLiteral("http://")));
        // Only the start that goes on is checked further: its log repeats the message and names
        // the import that was found.
        if (exitCode != 1) {
            QVERIFY(logOf(dataDir).contains(said));
            QVERIFY(logOf(dataDir).contains(QUrl::fromLocalFile(dir.filePath(QStringLiteral("pack.zip"))).toString()));
        }
    }

    // The settings file's mode is set on the file itself, never through a link, and only on a file.
    void settingsFileThatIsNoPlainFile_data()
    {
        QTest::addColumn<bool>("link");
        QTest::addColumn<QString>("said");
        QTest::newRow("link to a file elsewhere") << true << "it is a symbolic link, and what it leads to is not changed";
        QTest::newRow("folder") << false << "it is a folder, not a file";
    }
    void settingsFileThatIsNoPlainFile()
    {
        QFETCH(bool, link);
        QFETCH(QString, said);

        QTemporaryDir dir;
        const QString dataDir = dir.filePath(QStringLiteral("data"));
        const QString settingsFile = QDir(dataDir).filePath(QStringLiteral("quorlauncher.cfg"));
        const QString elsewhere = dir.filePath(QStringLiteral("elsewhere.cfg"));
        if (link) {
            writeText(elsewhere, "[General]\nConfigVersion=1.3\nLanguage=en_US\n");
            // This is mode 0644. It has to differ from the 0600 that the program sets on its
            // settings file, or a change made through the link would not show.
            QVERIFY(QFile::setPermissions(elsewhere, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
            QVERIFY(QDir().mkpath(dataDir));
            QVERIFY(QFile::link(elsewhere, settingsFile));
        } else {
            // Creates a folder where the settings file should be, along with the data folder above
            // it.
            QVERIFY(QDir().mkpath(settingsFile));
        }
        // What must keep its mode: the file behind the link, or the folder itself.
        const QString changed = link ? elsewhere : settingsFile;
        const int modeBefore = modeOf(changed);

        // Neither case is a reason to give up, so the program starts as usual and runs until the
        // signal.
        QCOMPARE(startAndStop({QStringLiteral("--dir"), dataDir}, dir.path()).exitCode, 128 + SIGTERM);
        QCOMPARE(modeOf(changed), modeBefore);
        const QString log = logOf(dataDir);
        QVERIFY2(log.contains(QStringLiteral("The permissions of the settings file \"quorlauncher.cfg\" are left as they are: ") + said),
                 qPrintable(log));
    }

    // A data folder that takes no files is said once, with its cause, before anything is moved.
    void readOnlyDataFolder_data()
    {
        QTest::addColumn<bool>("populated");
        QTest::newRow("empty") << false;
        QTest::newRow("populated") << true;
    }
    void readOnlyDataFolder()
    {
        QFETCH(bool, populated);

        QTemporaryDir dir;
        const QString dataDir = dir.filePath(QStringLiteral("data"));
        QVERIFY(QDir().mkpath(dataDir));
        if (populated) {
            writeText(QDir(dataDir).filePath(QStringLiteral("quorlauncher.cfg")), "[General]\nConfigVersion=1.3\n");
            for (int number = 0; number <= 4; ++number)
                writeText(QDir(dataDir).filePath(QStringLiteral("logs/QuorLauncher-%1.log").arg(number)), "old");
        }
        // The lock file goes to a temporary folder that can be written to, so the log file is the
        // first thing that fails.
        const QString lockFolder = dir.filePath(QStringLiteral("tmp"));
        QVERIFY(QDir().mkpath(lockFolder));
        // With 01777 any user may create files there, which is needed when the program runs as
        // nobody.
        QVERIFY(::chmod(QFile::encodeName(lockFolder).constData(), 01777) == 0);
        // QTemporaryDir creates its folder for the owner alone. With 0755 another user can pass
        // through it to the data folder.
        QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0755) == 0);
        // With 0555 the folders can be read and entered but take no new files. In the row "empty"
        // there is no logs folder, so this chmod fails for it and the result is left unchecked.
        for (const QString& folder : {dataDir, QDir(dataDir).filePath(QStringLiteral("logs"))})
            ::chmod(QFile::encodeName(folder).constData(), 0555);

        ProgramRun launch({QStringLiteral("--dir"), dataDir}, dir.path());
        launch.setEnvironment(QStringLiteral("TMPDIR"), lockFolder);
        // Permissions do not stop root: the program runs as nobody then.
        if (::geteuid() == 0)
            launch.setUser(65534, 65534);
        const Result result = launch.run();
        // The write permission has to come back before the test can return, or the temporary
        // folder could not be removed with its content.
        for (const QString& folder : {dataDir, QDir(dataDir).filePath(QStringLiteral("logs"))})
            ::chmod(QFile::encodeName(folder).constData(), 0755);
        // Under a home folder that nobody may enter, the program cannot even start as nobody.
        if (::geteuid() == 0 && result.exitCode == -1)
            QSKIP("The program cannot be started as nobody from this build folder");

        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.err.contains(QStringLiteral("The launcher couldn't create a log file - Permission denied.")),
                 qPrintable(result.err));
        QCOMPARE(result.err.count(QStringLiteral("Permission denied")), 1);
        // The old logs must not be touched before it is known that a new one can be written, so no
        // message may speak of moving or copying them.
        QVERIFY2(!result.err.contains(QStringLiteral("move")) && !result.err.contains(QStringLiteral("copy")), qPrintable(result.err));
        if (populated)
            QCOMPARE(logOf(dataDir, 4), QStringLiteral("old"));
    }

    // However the program ends, it takes its lock file with it.
    void lockFileGoesWithTheProgram_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("signal");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("signal") << QStringList{} << int(SIGTERM) << 128 + SIGTERM;
        QTest::newRow("failed launch") << QStringList{"--launch", "Nope"} << 0 << 1;
    }
    void lockFileGoesWithTheProgram()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, signal);
        QFETCH(int, exitCode);

        QTemporaryDir dir;
        const QString lockFolder = dir.filePath(QStringLiteral("tmp"));
        QVERIFY(QDir().mkpath(lockFolder));
        ProgramRun launch(QStringList{QStringLiteral("--dir"), dir.filePath(QStringLiteral("data"))} + arguments, dir.path());
        launch.setEnvironment(QStringLiteral("TMPDIR"), lockFolder);
        QVERIFY(launch.start());
        // In the row "failed launch" the program may end before it is up, so there the wait may
        // fail. It is still called first and gives the program time to run.
        QVERIFY(launch.waitUntilUp() || signal == 0);
        // Seeing the lock file while the program runs gives the check at the end its meaning: the
        // file was there and has been removed.
        QVERIFY(!lockFilesIn(lockFolder).isEmpty() || signal == 0);
        launch.sendSignal(signal);
        QCOMPARE(launch.finish().exitCode, exitCode);
        QCOMPARE(lockFilesIn(lockFolder), QStringList());
    }

    // Start-up does not run the event loop; a signal during it ends the program at once. The logging
    // rules are a named pipe that nobody writes: start-up waits there for as long as the test likes.
    void signalDuringAStalledStartUpEndsIt_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
    }
    void signalDuringAStalledStartUpEndsIt()
    {
        QFETCH(int, signal);

        QTemporaryDir dir;
        const QString lockFolder = dir.filePath(QStringLiteral("tmp"));
        QVERIFY(QDir().mkpath(lockFolder));
        // Opening a named pipe for reading blocks until someone opens it for writing. As nobody
        // does, start-up stops at the rules file.
        QVERIFY(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("qtlogging.ini"))).constData(), 0600) == 0);
        ProgramRun launch({QStringLiteral("--dir"), dir.path()}, dir.path());
        launch.setEnvironment(QStringLiteral("TMPDIR"), lockFolder);
        // This line is logged just before the rules are read, so once it appears the program is at
        // the pipe or about to open it.
        launch.setReadyText(QStringLiteral("Loading logging rules from:"));
        QVERIFY(launch.start());
        QVERIFY(launch.waitUntilUp());
        launch.sendSignal(signal);
        const Result result = launch.finish(10000);
        QCOMPARE(result.exitStatus, QProcess::NormalExit);
        // The exit code is the same as for a signal after start-up: 143 for SIGTERM and 130 for
        // SIGINT.
        QCOMPARE(result.exitCode, 128 + signal);
        const QString log = logOf(dir.path());
        QVERIFY2(log.contains(QStringLiteral("Quitting on signal %1 during start-up").arg(signal)), qPrintable(log));
        // Settings are loaded after the logging rules, so this line would mean that start-up had
        // got past the pipe.
        QVERIFY(!log.contains(QStringLiteral("<> Settings loaded.")));
        QCOMPARE(lockFilesIn(lockFolder), QStringList());
    }

    // A value of any length reaches the log and the console cut, with its length said.
    void longValuesAreCutInTheLog()
    {
        QTemporaryDir dir;
        // Two mebibytes are 2097152 characters, far beyond the 1000 at which a message is cut.
        const QByteArray value(2 * 1024 * 1024, 'y');
        writeText(dir.filePath(QStringLiteral("quorlauncher.cfg")), "[General]\nConfigVersion=1.3\nLanguage=" + value + "\n");
        const Result result = startAndStop({QStringLiteral("--dir"), dir.path()}, dir.path());
        QCOMPARE(result.exitCode, 128 + SIGTERM);
        const QString log = logOf(dir.path());
        QVERIFY(log.contains(QStringLiteral("Your language is")));
        // The search stops before the total, which depends on the rest of the message around the
        // value. On failure only the start of the log is printed, since an uncut one would run to
        // megabytes.
        QVERIFY2(log.contains(QStringLiteral("... (cut at 1000 of ")), qPrintable(log.left(5000)));
        for (const QString& text : {log, result.err}) {
            // The limit of 1300 leaves 300 characters beyond the 1000 that are kept, for the time,
            // the level, the note about the cut and the source place.
            for (const QString& line : text.split(QLatin1Char('\n')))
                QVERIFY2(line.size() < 1300, qPrintable(line.left(200)));
        }
    }

    // Gives the program a pseudo-terminal as its standard error. The test holds the other end and
    // collects what a user would see there.
    void terminalGetsColouredLinesWhileTheFileStaysPlain()
    {
        int master = -1;
        int terminal = -1;
        if (::openpty(&master, &terminal, nullptr, nullptr, nullptr) != 0)
            QSKIP("no pseudo-terminal available");
        ::fcntl(master, F_SETFL, O_NONBLOCK);
        QByteArray console;
        // The test's end is set not to block, so read returns -1 once nothing is waiting, and the
        // loop ends instead of holding up the test.
        const auto drain = [&] {
            char buffer[4096];
            ssize_t count = 0;
            while ((count = ::read(master, buffer, sizeof buffer)) > 0)
                console.append(buffer, count);
        };
        // The terminal is read while the program runs, or its buffer would fill up and block the program.
        QTimer reader;
        // The timer fires only while events are processed in this thread, so the reading depends
        // on the run below doing so while it waits.
        connect(&reader, &QTimer::timeout, this, drain);
        reader.start(5);

        QTemporaryDir dir;
        ProgramRun launch({QStringLiteral("--dir"), dir.path()}, dir.path());
        launch.setStandardErrorTerminal(terminal);
        // The console output goes to the terminal here, so the log file is where the run looks for
        // the sign that the program is up.
        launch.setReadyLog(dir.filePath(QStringLiteral("logs/QuorLauncher-0.log")));
        const Result result = launch.run(SIGTERM);
        reader.stop();
        // Fetches what arrived after the timer last fired. This must come before the ends are
        // closed, as the rest would be lost with them.
        drain();
        ::close(master);
        ::close(terminal);

        QCOMPARE(result.exitCode, 128 + SIGTERM);
        // The terminal gets the level as a short "I:" in bold (1) and blue (34), followed by a
        // reset (0) so that the message itself is not coloured.
        QVERIFY2(console.contains("\x1b[1m\x1b[34mI:\x1b[0m"), console.constData());
        QVERIFY(console.contains("<> Settings loaded."));
        const QString log = logOf(dir.path());
        QVERIFY(log.contains(QStringLiteral("Info: <> Settings loaded.")));
        // The escape character must not occur anywhere in the file, so colours are added for the
        // terminal only.
        QVERIFY(!log.contains(QLatin1Char('\x1b')));
    }
};

// The test program itself needs no display: it runs with a plain core application, which still
// provides the event loop for the timer.
QTEST_GUILESS_MAIN(StartupTest)
#include "StartupTest.moc"
