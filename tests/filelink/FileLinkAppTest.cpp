/*
 * Runs the real link helper program as a child process and checks it from outside, by exit code,
 * log, reply and the links found on disk. The test takes the launcher's part: it listens on a
 * local socket, passes the server name to the helper, sends a block of link pairs and reads back
 * one result for each pair. Closing the socket afterwards is what lets the helper end. Link
 * failures come back as results with exit code 0, while a missing server or a malformed block
 * gives exit code 1.
 */
#include "buildconfig/BuildConfig.h"
#include "filesystem/LinkChannel.h"

#include "FileFixtures.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <sys/stat.h>
#include <functional>

using FS::LinkPair;
using FS::LinkResult;

using TestSupport::writeFile;

namespace {

// The build folder comes from the environment, so the tests have to be started with
// QUOR_BINARY_DIR set.
QString helperProgram()
{
    return QDir(qEnvironmentVariable("QUOR_BINARY_DIR")).filePath("quorlauncher_filelink");
}

// What one run of the helper left behind. The defaults describe a run without a reply.
struct Run {
    // Stays -1 when the helper crashed, a value that none of the tests expects.
    int exitCode = -1;
    QString log;
    // Tells an empty reply from no reply, since the results are empty in both cases.
    bool gotReply = false;
    QList<LinkResult> results;
    QByteArray rawReply;
};

// Plays the launcher's side: serves one connection, lets the test write to it, reads the reply
// and closes the connection.
Run runHelper(const QStringList& extraArguments, const std::function<void(QLocalSocket&)>& send, bool withServer = true)
{
    Run run;
    QLocalServer server;
    const auto name = FS::LinkChannel::makeServerName();
    // Listening starts before the helper does, so the helper cannot try to connect too early.
    // Without a server the name is still passed on, but nobody answers to it.
    if (withServer && !FS::LinkChannel::listen(server, name))
        qFatal("cannot listen");

    QProcess helper;
    // Puts error output and standard output into one log, so the tests can search it without
    // knowing which stream a line went to.
    helper.setProcessChannelMode(QProcess::MergedChannels);
    helper.start(helperProgram(), QStringList{"-s", name} + extraArguments);
    if (!helper.waitForStarted())
        qFatal("cannot start the helper");

    // Without a server this whole part is skipped and send is never called, so an empty function
    // may be passed in that case.
    if (withServer && server.waitForNewConnection(10000)) {
        auto* socket = server.nextPendingConnection();
        send(*socket);
        socket->flush();
        FS::LinkChannel::BlockReader reader;
        QDeadlineTimer deadline(10000);
        // Ends on a reply, when the helper drops the connection, or after ten seconds. The last
        // two leave gotReply false, which is what the tests of bad requests look for.
        while (!deadline.hasExpired() && socket->state() == QLocalSocket::ConnectedState) {
            auto block = reader.read(*socket);
            // Both levels must hold a value before the bytes can be taken. Otherwise the loop
            // waits up to 100 ms for more data and asks the same reader again.
            if (block && block->has_value()) {
                run.gotReply = true;
                run.rawReply = **block;
                // A reply that cannot be decoded gives an empty list, so the tests compare the
                // number of results before they look at single ones.
                run.results = FS::LinkChannel::decodeReply(**block).value_or(QList<LinkResult>());
                break;
            }
            socket->waitForReadyRead(100);
        }
        // Must come before the wait for the end of the process: the helper stays connected after
        // its reply and exits when it sees the disconnect.
        socket->close();
        delete socket;
    }
    helper.waitForFinished(10000);
    run.exitCode = helper.exitStatus() == QProcess::NormalExit ? helper.exitCode() : -1;
    run.log = QString::fromLocal8Bit(helper.readAll());
    return run;
}

// The pairs are captured by value because the returned function runs after this one has ended and
// its argument may be gone.
std::function<void(QLocalSocket&)> sendPairs(const QList<LinkPair>& pairs)
{
    return [pairs](QLocalSocket& socket) { socket.write(FS::LinkChannel::encodeRequest(pairs)); };
}

}  // namespace

class FileLinkAppTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before all other tests. If it fails, Qt Test skips them, so a missing program gives one
    // clear message.
    void initTestCase() { QVERIFY2(QFileInfo(helperProgram()).isExecutable(), qPrintable(helperProgram())); }

    void withoutServerItEndsAtOnce()
    {
        QProcess helper;
        helper.setProcessChannelMode(QProcess::MergedChannels);
        helper.start(helperProgram(), {"-H", "true"});
        QVERIFY(helper.waitForFinished(10000));
        QCOMPARE(helper.exitCode(), 1);
        const auto log = QString::fromLocal8Bit(helper.readAll());
        QVERIFY2(log.contains("link program launched") && log.contains("no server to join"), qPrintable(log));
    }

    void unknownServerEndsWithFailure()
    {
        // The server name is well formed but nothing listens on it, so the helper gets as far as
        // connecting and fails there.
        const auto run = runHelper({}, {}, false);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.log.contains("The host was not found"), qPrintable(run.log));
    }

    // An empty value, "0" and "false" in any case mean symbolic links, as does leaving the option
    // out. Other text, such as "yes", means hard links.
    void hardOption_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("hard");
        QTest::newRow("missing") << QStringList() << false;
        QTest::newRow("empty") << QStringList({"-H", ""}) << false;
        QTest::newRow("0") << QStringList({"-H", "0"}) << false;
        QTest::newRow("false") << QStringList({"-H", "false"}) << false;
        QTest::newRow("FaLsE") << QStringList({"--hard", "FaLsE"}) << false;
        QTest::newRow("true") << QStringList({"-H", "true"}) << true;
        QTest::newRow("1") << QStringList({"-H", "1"}) << true;
        QTest::newRow("other text") << QStringList({"--hard", "yes"}) << true;
    }
    void hardOption()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, hard);
        QTemporaryDir dir;
        const auto src = dir.filePath("src.txt");
        // Neither folder exists yet, so the helper has to create both before it can link.
        const auto dst = dir.filePath("deep/er/dst.txt");
        QVERIFY(writeFile(src));
        const auto run = runHelper(arguments, sendPairs({{src, dst}}));
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.gotReply);
        QCOMPARE(run.results.size(), 1);
        QCOMPARE(run.results.at(0).err_value, 0);
        QVERIFY(run.results.at(0).err_msg.isEmpty());
        QCOMPARE(QFileInfo(dst).isSymLink(), !hard);
        QCOMPARE(QFileInfo(dst).symLinkTarget(), hard ? QString() : src);
        struct stat status {};
        QCOMPARE(::stat(QFile::encodeName(src).constData(), &status), 0);
        // The link count tells a hard link from a plain copy, as neither is a symbolic link. A
        // hard link is a second name for the same file and raises the count to 2; a symbolic link
        // is a file of its own and leaves it at 1. The cast gives both sides the same type for
        // QCOMPARE.
        QCOMPARE(status.st_nlink, nlink_t(hard ? 2 : 1));
        QVERIFY2(run.log.contains("done, should exit soon"), qPrintable(run.log));
        QVERIFY2(run.log.contains("disconnected from server, should exit"), qPrintable(run.log));
    }

    void emptyRequest()
    {
        const auto run = runHelper({"-H", "false"}, sendPairs({}));
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.gotReply);
        // An empty list is still answered. The size is checked as well because an undecodable
        // reply would also show up as no results.
        QCOMPARE(run.rawReply.size(), 4);
        QVERIFY(run.results.isEmpty());
    }

    void requestInPieces()
    {
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath("a")));
        const auto block = FS::LinkChannel::encodeRequest({{dir.filePath("a"), dir.filePath("b")}});
        const auto run = runHelper({"-H", "false"}, [&block](QLocalSocket& socket) {
            // The cuts fall at bytes 3, 7 and 12. The block starts with a four-byte size, then a
            // four-byte pair count, then the four-byte length of the first text, so the pieces end
            // inside the size, inside the count and right after that length.
            for (const auto& piece : {block.left(3), block.mid(3, 4), block.mid(7, 5), block.mid(12)}) {
                socket.write(piece);
                socket.flush();
                // Gives the helper time to read each piece on its own; written at once they could
                // arrive together.
                QTest::qWait(50);
            }
        });
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.results.size(), 1);
        QVERIFY(QFileInfo(dir.filePath("b")).isSymLink());
        // Each header field is read once, so the helper waits for the missing bytes and does not
        // start over with every piece.
        QCOMPARE(run.log.count("reading block size"), 1);
        QCOMPARE(run.log.count("numLinks"), 1);
    }

    void failuresTravelAsResults()
    {
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath("file")));
        QVERIFY(writeFile(dir.filePath("taken"), "keep me"));
        QVERIFY(QDir(dir.path()).mkpath("folder/inner"));
        // The pair that must fail comes first, to show that the ones after it are still linked.
        const QList<LinkPair> pairs = {
            {dir.filePath("file"), dir.filePath("taken")},
            {dir.filePath("folder"), dir.filePath("out/folder-link")},
            {dir.filePath("file"), dir.filePath("out/file-link")},
        };
        const auto run = runHelper({"-H", "false"}, sendPairs(pairs));
        // A failed link is not a failure of the program, so the launcher has to look at the
        // results and not at the exit code.
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.results.size(), 3);
        QCOMPARE(run.results.at(0).err_value, EEXIST);
        QVERIFY(!run.results.at(0).err_msg.isEmpty());
        QCOMPARE(run.results.at(0).src, pairs.at(0).src);
        QCOMPARE(run.results.at(0).dst, pairs.at(0).dst);
        QCOMPARE(run.results.at(1).err_value, 0);
        QCOMPARE(run.results.at(2).err_value, 0);
        QFile taken(dir.filePath("taken"));
        QVERIFY(taken.open(QIODevice::ReadOnly));
        // The existing file must not be replaced or emptied by the refused link.
        QCOMPARE(taken.readAll(), QByteArray("keep me"));
        // The path leads through the new link, so this holds only if the link really points to the
        // source folder.
        QVERIFY(QFileInfo(dir.filePath("out/folder-link/inner")).isDir());
        QVERIFY2(run.log.contains("Failed to link files:"), qPrintable(run.log));
    }

    void hardLinkToAFolderFails()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("folder"));
        QVERIFY(writeFile(dir.filePath("file")));
        const auto run =
            runHelper({"-H", "true"}, sendPairs({{dir.filePath("folder"), dir.filePath("x")}, {dir.filePath("file"), dir.filePath("y")}}));
        QCOMPARE(run.results.size(), 2);
        // The system refuses hard links to folders. Only a nonzero value is asked for, as the
        // exact code is left to the system.
        QVERIFY(run.results.at(0).err_value != 0);
        QCOMPARE(run.results.at(1).err_value, 0);
        QVERIFY(!QFileInfo::exists(dir.filePath("x")));
    }

    void closedBeforeSending()
    {
        // Nothing is sent, so runHelper keeps waiting until its ten seconds are over or the helper
        // leaves, and then closes the socket. The helper takes that as a normal end.
        const auto run = runHelper({"-H", "false"}, [](QLocalSocket&) {});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(!run.gotReply);
        QVERIFY2(run.log.contains("disconnected from server, should exit"), qPrintable(run.log));
    }

    void badRequestsMakeNoLinks_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("count beyond the pairs") << "count";
        QTest::newRow("data after the pairs") << "trailing";
        QTest::newRow("oversized block") << "oversized";
        QTest::newRow("text longer than the block") << "text";
    }
    void badRequestsMakeNoLinks()
    {
        QFETCH(QString, fault);
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath("src")));
        const auto link = dir.filePath("out/link");
        // The pair itself is valid: nothing at all may be linked from a bad block.
        auto block = FS::LinkChannel::encodeRequest({{dir.filePath("src"), link}});
        if (fault == "count") {
            // Bytes 4 to 7 hold the number of pairs. The block now announces 50 and contains one.
            qToBigEndian<qint32>(50, block.data() + 4);
        } else if (fault == "trailing") {
            block += QByteArray(6, 'x');
            // The size field leaves out its own four bytes. It has to grow with the block, or the
            // six added bytes would lie outside it and the block itself would still be valid.
            qToBigEndian<quint32>(quint32(block.size() - 4), block.data());
        } else if (fault == "oversized") {
            // Only the announced size changes and the bytes for it never arrive, so the helper has
            // to refuse on the size alone instead of waiting for the rest.
            qToBigEndian<quint32>(FS::LinkChannel::MaxBlockSize + 1, block.data());
        } else {
            // Bytes 8 to 11 hold the length of the first text, which now reaches far past the end
            // of the block.
            qToBigEndian<quint32>(100000, block.data() + 8);
        }
        const auto run = runHelper({"-H", "false"}, [&block](QLocalSocket& socket) { socket.write(block); });
        QCOMPARE(run.exitCode, 1);
        QVERIFY(!run.gotReply);
        QVERIFY2(run.log.contains("Rejected the link request:"), qPrintable(run.log));
        QVERIFY(!run.log.contains("creating links"));
        QVERIFY(!QFileInfo::exists(link));
        // Not even the target folder may appear: the block has to be checked as a whole before the
        // first change on disk.
        QVERIFY(!QFileInfo::exists(dir.filePath("out")));
    }

    // The version is the printable version with the source commit on the next line.
    void versionAndHelp()
    {
        QProcess helper;
        helper.start(helperProgram(), {"--version"});
        QVERIFY(helper.waitForFinished(10000));
        QCOMPARE(helper.exitCode(), 0);
        const auto lines = QString::fromLocal8Bit(helper.readAllStandardOutput()).split(QLatin1Char('\n'));
        // Makes sure that the second line exists before at(1) reads it.
        QVERIFY2(lines.size() >= 2, qPrintable(lines.join('|')));
        QCOMPARE(lines.at(0), BuildConfig.launcherName + "FileLink " + BuildConfig.printableVersionString());
        QCOMPARE(lines.at(1), BuildConfig.gitCommit);
        // The same QProcess can be started again because the first run has finished.
        helper.start(helperProgram(), {"--no-such-option"});
        QVERIFY(helper.waitForFinished(10000));
        QCOMPARE(helper.exitCode(), 1);
    }
};

QTEST_GUILESS_MAIN(FileLinkAppTest)
#include "FileLinkAppTest.moc"
