// Two real copies of the program on one data directory: the second hands its request to the first.

#include "ChannelClient.h"
#include "FakeGame.h"
#include "FileFixtures.h"
#include "ProgramRun.h"
#include "app/ApplicationId.h"
#include "app/LockedFile.h"
#include "buildconfig/BuildConfig.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <csignal>

namespace {

using Result = ProgramRun::Result;

// A second copy prints this when its request got no answer in time or a refusal without a reason.
// When a reason came back, it prints that instead, so several tests check that this text is
// absent.
const QString unableToRedirect = QStringLiteral("Unable to redirect command to already running instance");

// The tiny game, built once for the whole test program.
QString gameJar()
{
    // Both statics are set on the first call, the folder before the jar that is built in it. The
    // folder, and the jar with it, is removed when the test program exits.
    static QTemporaryDir folder;
    static const QString jar = FakeGame::buildJar(folder.path());
    return jar;
}

// A data directory with settings that ask nothing at start-up, a default offline account and one
// instance, "Alpha", whose game keeps running until the program ends.
struct Installation {
    // Must stay above dataDir: members are initialised in the order of declaration, and dataDir is
    // computed from this one.
    QTemporaryDir dir;
    QString dataDir = dir.filePath(QStringLiteral("data"));

    Installation()
    {
        // "hold" selects the game that keeps running, so a launch is still alive when the log is
        // read.
        FakeGame::writeDataDir(dataDir, gameJar(), {QStringLiteral("Alpha")}, "hold");
        // The start folder lies beside the data directory, which lets a second copy name that
        // directory as "../data".
        QDir().mkpath(dir.filePath(QStringLiteral("start")));
    }

    QString log() const { return ProgramRun::logOf(dataDir); }
    // The name that copies on the same data directory share. It is built from the canonical path,
    // so links and ".." do not change it, and from the version. The tests use it as the name of
    // the socket and, with "-lockfile" added, of the lock file.
    QString channelName() const
    {
        return ApplicationId::fromPathAndVersion(QDir(dataDir).canonicalPath(), BuildConfig.printableVersionString()).toString();
    }
    // The copy that runs first; its launches keep running until it ends.
    std::unique_ptr<ProgramRun> startPrimary() const
    {
        // Gives null when the copy does not start or does not come up, so a caller has to check
        // the pointer before use. Its owner also has to keep it for as long as the copy should
        // run.
        auto primary = std::make_unique<ProgramRun>(QStringList{QStringLiteral("--dir"), dataDir}, dir.path());
        if (!primary->start() || !primary->waitUntilUp())
            return nullptr;
        return primary;
    }
    // A later copy, started in the folder "start".
    Result runSecond(const QStringList& arguments) const { return ProgramRun(arguments, dir.filePath(QStringLiteral("start"))).run(); }
};

// Ends a copy through its handling of SIGTERM and waits until it is gone. Callers expect exit code
// 128 + SIGTERM, which is 143 on Linux.
Result stop(ProgramRun& program)
{
    program.sendSignal(SIGTERM);
    return program.finish();
}

// Waits until the log holds every text, in this order.
bool logShowsInOrder(const Installation& installation, const QStringList& texts)
{
    // Reads the log afresh on each call, because another process is still writing to it.
    const auto shows = [&] {
        const QString log = installation.log();
        qsizetype position = 0;
        for (const QString& text : texts) {
            position = log.indexOf(text, position);
            if (position < 0)
                return false;
            // The next search begins behind the match, so a text listed twice must occur twice.
            // The row "imports after activate" relies on this for its two import commands.
            position += text.size();
        }
        return true;
    };
    // The running copy may write its log lines after the second copy has ended, so the log is
    // polled every 10 ms for up to five seconds instead of being read once.
    QDeadlineTimer deadline(5000);
    while (!shows()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(10);
    }
    return true;
}

}  // namespace

// Each test works on its own Installation. As the channel name depends on the data directory, the
// copies of one test cannot reach those of another. The usual order is to start the first copy,
// run the second to its end, wait for the log and then stop the first.
class SingleInstanceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The second copy's arguments after "--dir" and the data directory; what the first one logs.
    void handsTheRequestToTheRunningCopy_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("logged");
        QTest::addColumn<QStringList>("notLogged");

        const QString activated = QStringLiteral("Received command \"activate\"");
        const QString imported = QStringLiteral("Processing quorlauncher://import");
        const QString launched = QStringLiteral("Launching instance");
        QTest::newRow("activate") << QStringList{"--alive"} << QStringList{activated} << QStringList{imported};
        // The request travels as separate messages: activate first, then one import for each
        // address in the order given.
        QTest::newRow("imports after activate")
            << QStringList{"-I", "quorlauncher://import", "zelthlauncher://import"}
            << QStringList{"Received command \"activate\"", "Received command \"import\"", "Processing quorlauncher://import",
                           "Received command \"import\"", "Processing zelthlauncher://import"}
            << QStringList{};
        // The running copy logs that a sign-in answer arrived, but the code inside the address
        // must not show up in the log.
        QTest::newRow("sign-in answer") << QStringList{BuildConfig.launcherBinaryName + "://oauth/microsoft?code=c0de-Zq81&state=s1"}
                                        << QStringList{"Received command \"import\"", "Processing quorlauncher://oauth"}
                                        << QStringList{"c0de-Zq81"};
        // With --launch no activate message is sent. When both a server and a world are given, the
        // server is the target.
        QTest::newRow("launch alone, server over world")
            << QStringList{"--launch", "Alpha", "--server", "mc.example.org:25570", "--world", "W", "-o", "Steve", "-I", "pack.zip"}
            << QStringList{"Received command \"launch\"",
                           "Launching instance Alpha: mode offline, target server mc.example.org:25570, account none, offline name "
                           "\"Steve\", profiler none"}
            << QStringList{activated, imported};
        // An empty name after -o still means offline mode: what counts is that the option was
        // given, not its text.
        QTest::newRow("launch with an empty offline name")
            << QStringList{"--launch", "Alpha", "-o", ""} << QStringList{"mode offline, target none, account none, offline name \"\""}
            << QStringList{};
    }
    void handsTheRequestToTheRunningCopy()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, logged);
        QFETCH(QStringList, notLogged);

        Installation installation;
        // The second copy runs in "start", so the relative name "pack.zip" in one of the rows
        // refers to this file.
        TestSupport::writeFile(installation.dir.filePath(QStringLiteral("start/pack.zip")), "zip");
        auto primary = installation.startPrimary();
        QVERIFY(primary);

        const Result second = installation.runSecond(QStringList{QStringLiteral("--dir"), installation.dataDir} + arguments);
        QCOMPARE(second.exitCode, 0);
        QVERIFY2(!second.err.contains(unableToRedirect), qPrintable(second.err));
        for (QString& text : logged)
            text = text.arg(installation.dir.path());
        QVERIFY2(logShowsInOrder(installation, logged), qPrintable(installation.log()));

        // The first copy is stopped before the log is searched for unwanted texts, since while it
        // runs such a line could still be added after the check.
        QCOMPARE(stop(*primary).exitCode, 128 + SIGTERM);
        const QString log = installation.log();
        for (const QString& text : notLogged)
            QVERIFY2(!log.contains(text), qPrintable(text));
        // The second copy logged nothing to files and left no live check.
        QCOMPARE(QDir(QDir(installation.dataDir).filePath(QStringLiteral("logs"))).entryList(QDir::Files),
                 QStringList{"QuorLauncher-0.log"});
        QVERIFY(!QFileInfo::exists(QDir(installation.dataDir).filePath(QStringLiteral("live.check"))));
    }

    // A launch the running copy cannot make is refused with its reason, which the second copy says
    // before it ends with 1.
    void refusedLaunchFailsTheSecondCopy_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("reason");

        // In each row the text after "Cannot launch" is expected twice: on the second copy's
        // standard error and in the first copy's log.
        QTest::newRow("unknown instance") << QStringList{"--launch", "Nope"} << "Cannot launch \"Nope\": no instance has that ID";
        QTest::newRow("type that cannot launch")
            << QStringList{"--launch", "Other"} << "Cannot launch \"Other\": instances of its type cannot be launched";
        QTest::newRow("unknown profile") << QStringList{"--launch", "Alpha", "--profile", "Nobody"}
                                         << "Cannot launch \"Alpha\": no account has the profile name \"Nobody\"";
    }
    void refusedLaunchFailsTheSecondCopy()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, reason);

        Installation installation;
        // Written before the first copy starts, so that the instance is there when it reads its
        // folders. The type in this file is what makes the launch be refused.
        TestSupport::writeFile(QDir(installation.dataDir).filePath(QStringLiteral("instances/Other/instance.cfg")),
                               "InstanceType=Legacy\n");
        auto primary = installation.startPrimary();
        QVERIFY(primary);

        const Result second = installation.runSecond(QStringList{QStringLiteral("--dir"), installation.dataDir} + arguments);
        // Exit code 1 together with the reason shows that the hand-over itself worked and that the
        // running copy said no.
        QCOMPARE(second.exitCode, 1);
        QVERIFY2(second.err.contains(reason), qPrintable(second.err));
        QVERIFY(!second.err.contains(unableToRedirect));
        QVERIFY2(logShowsInOrder(installation, {QStringLiteral("Refused a request of a later copy: ") + reason}),
                 qPrintable(installation.log()));
        QCOMPARE(stop(*primary).exitCode, 128 + SIGTERM);
        // Checked after the first copy has ended, when a late launch can no longer be added to the
        // log.
        QVERIFY(!installation.log().contains(QStringLiteral("Launching instance")));
    }

    // A hand-over reported as failed is never carried out later: the user who tries again gets one launch.
    void stoppedRunningCopyDoesNotActLater()
    {
        Installation installation;
        auto primary = installation.startPrimary();
        QVERIFY(primary);
        // A stopped process keeps its lock and its listening socket. The second copy can therefore
        // still connect and send, but nobody answers before its waiting time is over.
        primary->sendSignal(SIGSTOP);
        const Result second =
            installation.runSecond({QStringLiteral("--dir"), installation.dataDir, QStringLiteral("--launch"), QStringLiteral("Alpha")});
        // Sent before any check, since a failing one would return and leave the first copy frozen.
        primary->sendSignal(SIGCONT);
        QCOMPARE(second.exitCode, 1);
        QVERIFY2(second.err.contains(unableToRedirect), qPrintable(second.err));

        // Once awake, the first copy finds the waiting request, sees that its sender has stopped
        // waiting and refuses it instead of launching.
        QVERIFY2(
            logShowsInOrder(installation,
                            {QStringLiteral("Refused a request of a later copy: The running copy answered the launch request too late")}),
            qPrintable(installation.log()));
        // The retry is carried out, once.
        QCOMPARE(
            installation.runSecond({QStringLiteral("--dir"), installation.dataDir, QStringLiteral("--launch"), QStringLiteral("Alpha")})
                .exitCode,
            0);
        // Waits for the launch to appear before the copy is stopped, as stopping too early could
        // cut it off.
        QVERIFY(logShowsInOrder(installation, {QStringLiteral("Launching instance Alpha")}));
        QCOMPARE(stop(*primary).exitCode, 128 + SIGTERM);
        // Counted over the finished log: the retry gives one launch, and a second would mean that
        // the refused request was carried out after all.
        QCOMPARE(installation.log().count(QStringLiteral("Launching instance Alpha")), 1);
    }

    // How the second copy names the same data directory, from its start folder.
    void findsTheRunningCopyUnderAnySpelling_data()
    {
        QTest::addColumn<QString>("spelling");

        // These paths are relative to "start": "../data" leaves that folder and enters the data
        // directory beside it.
        QTest::newRow("relative with ..") << "../data";
        QTest::newRow("with . and ..") << "../start/../data/.";
        QTest::newRow("through a link") << "../link";
        // An empty spelling stands for no --dir at all, which leaves the environment variable to
        // name the directory.
        QTest::newRow("through the environment") << "";
    }
    void findsTheRunningCopyUnderAnySpelling()
    {
        QFETCH(QString, spelling);

        Installation installation;
        // The link is a second path to the same directory. The copies meet only if both reduce it
        // to the canonical path before they derive the channel name.
        QVERIFY(QFile::link(installation.dataDir, installation.dir.filePath(QStringLiteral("link"))));
        auto primary = installation.startPrimary();
        QVERIFY(primary);

        ProgramRun second(spelling.isEmpty() ? QStringList{} : QStringList{QStringLiteral("--dir"), spelling},
                          installation.dir.filePath(QStringLiteral("start")));
        // Set in all rows, but it decides the directory only where --dir is missing. It goes
        // through the link and ends in a slash, two more differences the name has to survive.
        second.setEnvironment(QStringLiteral("QUORLAUNCHER_DATA_DIR"), installation.dir.filePath(QStringLiteral("link/")));
        const Result result = second.run();
        QCOMPARE(result.exitCode, 0);
        // Exit code 0 alone could also come from a copy that found nobody and ran by itself; the
        // log line shows that the first copy got the message.
        QVERIFY(logShowsInOrder(installation, {QStringLiteral("Received command \"activate\"")}));
        stop(*primary);
    }

    void killedCopyDoesNotBlockTheNextStart()
    {
        Installation installation;
        auto primary = installation.startPrimary();
        QVERIFY(primary);
        // SIGKILL cannot be handled, so the copy has no chance to remove its socket file.
        primary->sendSignal(SIGKILL);
        // finish() waits until the process is gone, and with it its lock, before the next copy
        // starts. QProcess reports death by a signal as CrashExit.
        QCOMPARE(primary->finish().exitStatus, QProcess::CrashExit);
        // Its lock is gone with it; its socket file is left behind.
        QVERIFY(QFileInfo::exists(QDir(QDir::tempPath()).filePath(installation.channelName())));

        // The new copy has to take over a socket name whose file already exists. A result that is
        // not null shows that it came up, and the second copy below that it can be reached.
        auto next = installation.startPrimary();
        QVERIFY(next);
        QCOMPARE(installation.runSecond({QStringLiteral("--dir"), installation.dataDir}).exitCode, 0);
        QVERIFY(logShowsInOrder(installation, {ProgramRun::mainWindowShown, QStringLiteral("Received command \"activate\"")}));
        QCOMPARE(stop(*next).exitCode, 128 + SIGTERM);
    }

    // Bytes written straight to the running copy's socket; how it answers ("ack", "nak" with a reason,
    // or not at all), and what it logs.
    void strayMessagesAreLoggedAndAnswered_data()
    {
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("logged");

        const QString refused = QStringLiteral("Refused a request of a later copy: ");
        // A body that cannot be read is refused with "nak" and a reason, so the sender learns that
        // nothing was done.
        QTest::newRow("not JSON") << framed("activate") << QByteArray("nak")
                                  << refused + "The running copy cannot read the request: ApplicationMessage: Error parsing JSON";
        QTest::newRow("JSON array") << framed("[\"activate\"]") << QByteArray("nak")
                                    << refused + "The running copy cannot read the request: ApplicationMessage is not an object";
        // An unknown command is logged as invalid and yet answered with "ack", as is an import
        // without an address.
        QTest::newRow("unknown command") << framed("{\"command\":\"explode\"}") << QByteArray("ack")
                                         << "Received invalid message \"{\\\"command\\\":\\\"explode\\\"}\"";
        QTest::newRow("import without url") << framed("{\"command\":\"import\",\"args\":{}}") << QByteArray("ack")
                                            << "Received \"import\" message without a zip path/URL.";
        // Unlike the incomplete import above, a launch without an instance is refused, and the
        // reason is logged as well.
        QTest::newRow("launch without id") << framed("{\"command\":\"launch\",\"args\":{\"server\":\"x\"}}") << QByteArray("nak")
                                           << refused + "Launch command called without an instance ID";
        // Announces 1 << 20 = 1048576 bytes and sends a single one. The running copy must give up
        // on the announcement alone instead of waiting for the rest.
        QTest::newRow("too long") << lengthOnly(1 << 20) + "{" << QByteArray() << "A message of 1048576 bytes was announced";
    }
    void strayMessagesAreLoggedAndAnswered()
    {
        QFETCH(QByteArray, sent);
        QFETCH(QByteArray, answer);
        QFETCH(QString, logged);

        Installation installation;
        auto primary = installation.startPrimary();
        QVERIFY(primary);
        const auto socket = connectAndWrite(installation.channelName(), sent);
        QVERIFY(socket);
        // "ack" and "nak" both have three bytes, so three are enough to tell them apart. A reason
        // that follows "nak" is not read here but checked through the log.
        if (!answer.isEmpty()) {
            QTRY_VERIFY(socket->bytesAvailable() >= 3);
            QCOMPARE(socket->read(3), answer);
        } else {
            // With no answer expected, the running copy has to close the connection itself, and
            // nothing may have been sent before that.
            QTRY_COMPARE(socket->state(), QLocalSocket::UnconnectedState);
            QCOMPARE(socket->readAll(), QByteArray());
        }
        socket->disconnectFromServer();
        QVERIFY2(logShowsInOrder(installation, {logged}), qPrintable(installation.log()));

        // The running copy goes on serving.
        QCOMPARE(installation.runSecond({QStringLiteral("--dir"), installation.dataDir}).exitCode, 0);
        QVERIFY(logShowsInOrder(installation, {QStringLiteral("Received command \"activate\"")}));
        QCOMPARE(stop(*primary).exitCode, 128 + SIGTERM);
    }

    void slowClientDoesNotHoldUpTheHandOver()
    {
        Installation installation;
        auto primary = installation.startPrimary();
        QVERIFY(primary);
        // Two bytes are half of the four-byte length that begins a message, so the running copy
        // cannot know yet how much will follow. The size is passed explicitly because a zero byte
        // would otherwise end the literal.
        const auto slow = connectAndWrite(installation.channelName(), QByteArray("\0\0", 2));
        QVERIFY(slow);

        QCOMPARE(installation.runSecond({QStringLiteral("--dir"), installation.dataDir}).exitCode, 0);
        QVERIFY(logShowsInOrder(installation, {QStringLiteral("Received command \"activate\"")}));
        // The unfinished connection is still open after the other request was served: it was
        // neither dropped nor waited for.
        QCOMPARE(slow->state(), QLocalSocket::ConnectedState);
        QCOMPARE(stop(*primary).exitCode, 128 + SIGTERM);
    }

    // The answers of a running copy to "activate" and then "import"; the second copy's exit code.
    void everyMessageMustBeAcknowledged_data()
    {
        QTest::addColumn<QList<QByteArray>>("answers");
        QTest::addColumn<int>("exitCode");
        // What standard error says, each once; the answers without a reason say that nothing was taken.
        QTest::addColumn<QStringList>("said");

        // A refusal with its reason: the three letters, then the text as a message of its own. A
        // bare "nak" in the other rows carries no reason.
        const QByteArray starting = "nak" + framed("Quor Launcher is still starting up");
        QTest::newRow("both") << QList<QByteArray>{"ack", "ack"} << 0 << QStringList{};
        QTest::newRow("not the last") << QList<QByteArray>{"ack", "nak"} << 1 << QStringList{unableToRedirect};
        // One refusal decides the exit code even if a later message is accepted. The second
        // message is still sent, as the check for two bodies below applies to all rows.
        QTest::newRow("only the last") << QList<QByteArray>{"nak", "ack"} << 1 << QStringList{unableToRedirect};
        // Both messages are refused for the same reason, and the user should read it once, not
        // twice.
        QTest::newRow("both refused for one reason")
            << QList<QByteArray>{starting, starting} << 1 << QStringList{"Quor Launcher is still starting up"};
    }
    void everyMessageMustBeAcknowledged()
    {
        QFETCH(QList<QByteArray>, answers);
        QFETCH(int, exitCode);
        QFETCH(QStringList, said);

        Installation installation;
        TestSupport::writeFile(installation.dir.filePath(QStringLiteral("start/pack.zip")), "zip");
        const QString name = installation.channelName();
        // A running copy of another build: it holds the lock and answers as told.
        LockedFile lock(QDir(QDir::tempPath()).filePath(name + QStringLiteral("-lockfile")));
        // The held lock is what makes the program started below act as a later copy. It is taken
        // before the server listens, and both stay until the test returns.
        QVERIFY(lock.open(QIODevice::ReadWrite));
        QVERIFY(lock.lock(LockedFile::WriteLock, false));
        QLocalServer server;
        QVERIFY(server.listen(name));
        QList<QByteArray> bodies;
        connect(&server, &QLocalServer::newConnection, &server, [&] {
            QLocalSocket* socket = server.nextPendingConnection();
            // The socket pointer is captured by value because it is a local of the outer lambda,
            // which has returned by the time data arrives. The lists captured by reference belong
            // to the test and live longer.
            connect(socket, &QLocalSocket::readyRead, socket, [&, socket] {
                // peek() leaves the bytes in the socket, so a message that arrives in pieces is
                // looked at again from its start on the next signal.
                const QByteArray frame = socket->peek(socket->bytesAvailable());
                // The first test protects the second, which reads four bytes as a big-endian
                // length. A body of 40 bytes is complete at 44; with 30 received the slot returns
                // and waits for more.
                if (frame.size() < 4 || frame.size() < 4 + qFromBigEndian<quint32>(frame.constData()))
                    return;
                bodies.append(socket->readAll().mid(4));
                // The body is appended first, so size() - 1 is the index of this message: the
                // first gets answers[0], the second answers[1]. value() gives an empty array past
                // the end instead of failing.
                socket->write(answers.value(bodies.size() - 1));
            });
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        });

        // A plain file argument is enough for an import. The server above answers from this same
        // thread while runSecond() waits for the copy to end.
        const Result second = installation.runSecond({QStringLiteral("--dir"), installation.dataDir, QStringLiteral("pack.zip")});
        QCOMPARE(second.exitCode, exitCode);
        // Checks both directions: the general message has to be there when the row lists it and
        // absent when it does not.
        QCOMPARE(second.err.contains(unableToRedirect), said.contains(unableToRedirect));
        for (const QString& text : std::as_const(said))
            QCOMPARE(second.err.count(text), 1);
        // The sender has to turn the relative "pack.zip" into a full file address, since the
        // running copy may have a different current directory.
        const QString url = QUrl::fromLocalFile(installation.dir.filePath(QStringLiteral("start/pack.zip"))).toString();
        // Each message carries the moment its sender stops waiting for the answer.
        static const QRegularExpression deadline(QStringLiteral(",\"deadline\":[1-9][0-9]*}$"));
        QCOMPARE(bodies.size(), 2);
        for (QByteArray& body : bodies) {
            QVERIFY2(deadline.match(QString::fromUtf8(body)).hasMatch(), body.constData());
            // The deadline differs from run to run, so it is cut out before the comparison:
            // {"args":{},"command":"activate","deadline":17} becomes
            // {"args":{},"command":"activate"}.
            body = QString::fromUtf8(body).replace(deadline, QStringLiteral("}")).toUtf8();
        }
        // Compared as exact text, which also fixes the order: activate comes before import.
        QCOMPARE(bodies, (QList<QByteArray>{"{\"args\":{},\"command\":\"activate\"}",
                                            QStringLiteral("{\"args\":{\"url\":\"%1\"},\"command\":\"import\"}").arg(url).toUtf8()}));
        // No real first copy ran here, so a logs folder could only have come from the second copy,
        // which must not write one.
        QVERIFY(!QFileInfo::exists(QDir(installation.dataDir).filePath(QStringLiteral("logs"))));
    }
};

// The test process needs no windows of its own, as the copies under test are separate processes,
// so a core application is enough.
QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "SingleInstanceTest.moc"
