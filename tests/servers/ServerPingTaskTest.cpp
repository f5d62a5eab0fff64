/*
 * Runs whole server queries, from the host name to the player count, against a small server on the
 * loopback address. The server decides how a reply arrives: at once, byte by byte, trickling on or
 * not at all. Each test starts the task, lets the event loop run until finished, and then reads
 * success, reason and player count. Where names matter, FakeMcLookups stands in for the name
 * server; elsewhere the address is a literal.
 */
#include "servers/ServerPingTask.h"

#include "FakeMcLookups.h"
#include "StatusServer.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

namespace {

// Runs the ping to its end.
bool runToEnd(ServerPingTask& ping, int timeout = 15000)
{
    QSignalSpy finished(&ping, &Task::finished);
    ping.start();
    // wait reports only signals that arrive while it runs; the count covers a task that had
    // already finished inside start.
    return finished.wait(timeout) || finished.count() == 1;
}

// 0x1a announces 26 bytes: the id 00, the text length 0x18 and the 24 characters of JSON.
const QByteArray sevenOnline = QByteArray::fromHex("1a 00 18") + R"({"players":{"online":7}})";

}  // namespace

Q_DECLARE_METATYPE(StatusServer::Mode)

class ServerPingTaskTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsTheReply_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("byteByByte");
        QTest::addColumn<int>("online");
        QTest::addColumn<QString>("reason");
        QTest::newRow("seven online") << sevenOnline << false << 7 << QString();
        // The length and the text both arrive in pieces, so the reply has to be collected before
        // it is parsed.
        QTest::newRow("byte by byte") << sevenOnline << true << 7 << QString();
        // What follows the 26 announced bytes is not handed to the JSON parser, which would reject
        // it.
        QTest::newRow("trailing garbage") << sevenOnline + "}garbage" << false << 7 << QString();
        QTest::newRow("a whole server's answer") << StatusServer::playersOnline(12) << false << 12 << QString();
        // A count that is not a whole number, not a number or not there gives 0, and the query
        // still succeeds: the server did answer.
        QTest::newRow("fractional count") << StatusServer::statusReply(R"({"players":{"online":3.5}})") << false << 0 << QString();
        QTest::newRow("count as text") << StatusServer::statusReply(R"({"players":{"online":"7"}})") << false << 0 << QString();
        QTest::newRow("no players") << StatusServer::statusReply(R"({"version":{"name":"1.21"}})") << false << 0 << QString();
        // The length and the JSON are as in sevenOnline; only the second byte, the id, is changed
        // from 00 to 1a.
        QTest::newRow("wrong packet id") << QByteArray::fromHex("1a 1a 18") + R"({"players":{"online":7}})" << false << -1
                                         << "Packet ID doesn't match expected value (0x00 vs 0x1a)";
        // Five bytes in a row say that more follow, so the length itself cannot be read and no
        // packet is awaited.
        QTest::newRow("length too big") << QByteArray::fromHex("ff ff ff ff ff 01") << false << -1 << "VarInt is too big";
        QTest::newRow("length 2^31 - 1") << QByteArray::fromHex("ff ff ff ff 07 00 00") << false << -1
                                         << "Packet length is out of range (2147483647 bytes)";
        // The length is a signed number, so these bytes read as -1. A check against an upper limit
        // alone would let it pass.
        QTest::newRow("negative length") << QByteArray::fromHex("ff ff ff ff 0f 00 00") << false << -1
                                         << "Packet length is out of range (-1 bytes)";
        QTest::newRow("no JSON") << StatusServer::statusReply("players") << false << -1 << "illegal value";
    }
    void readsTheReply()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, byteByByte);
        QFETCH(int, online);
        QFETCH(QString, reason);
        StatusServer server(reply, byteByByte ? StatusServer::Mode::ByteByByte : StatusServer::Mode::Answer);
        QVERIFY(server.listen());

        ServerPingTask ping(QStringLiteral("127.0.0.1"), server.port());
        // -1 means not known. It is there before the start and stays after a failure, which tells
        // it apart from a server with 0 players.
        QCOMPARE(ping.onlinePlayers(), -1);
        QVERIFY(runToEnd(ping));
        QCOMPARE(ping.wasSuccessful(), reason.isEmpty());
        QCOMPARE(ping.failReason(), reason);
        QCOMPARE(ping.onlinePlayers(), online);
    }

    void closedPortFails()
    {
        ServerPingTask ping(QStringLiteral("127.0.0.1"), StatusServer::closedPort());
        QVERIFY(runToEnd(ping));
        QVERIFY(!ping.wasSuccessful());
        // Only the beginning is compared, because the rest is a text that comes from the socket.
        QVERIFY2(ping.failReason().startsWith("Socket disconnected: "), qPrintable(ping.failReason()));
        QCOMPARE(ping.onlinePlayers(), -1);
    }

    // A server that never ends its answer cannot hold the query: it fails when its time is up.
    void unfinishedAnswersTimeOut_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<StatusServer::Mode>("mode");
        QTest::newRow("accepts, never answers") << QByteArray() << StatusServer::Mode::Silent;
        QTest::newRow("four bytes") << QByteArray::fromHex("03 00 01 7b") << StatusServer::Mode::Answer;
        // 80 80 40 reads as 64 << 14, which is 1048576 bytes and an accepted length. Data keeps
        // arriving, so this shows that the time limit covers the whole query and does not start
        // again with each byte.
        QTest::newRow("1 MiB announced, trickled") << QByteArray::fromHex("80 80 40 00") << StatusServer::Mode::Trickle;
    }
    void unfinishedAnswersTimeOut()
    {
        QFETCH(QByteArray, reply);
        QFETCH(StatusServer::Mode, mode);
        StatusServer server(reply, mode);
        QVERIFY(server.listen());
        ServerPingTask ping(QStringLiteral("127.0.0.1"), server.port());
        ping.setTimeout(std::chrono::milliseconds(400));
        QElapsedTimer clock;
        clock.start();
        QVERIFY(runToEnd(ping));
        // A coarse timer may end up to 5 % early.
        QVERIFY(clock.elapsed() >= 370);
        // Well below the default of 10 seconds, so it was the 400 ms set above that ended the
        // query.
        QVERIFY(clock.elapsed() < 5000);
        QVERIFY(!ping.wasSuccessful());
        QCOMPARE(ping.failReason(), "The server did not answer within 0.4 seconds");
        QCOMPARE(ping.onlinePlayers(), -1);
        QCOMPARE(ServerPingTask::defaultTimeout, std::chrono::milliseconds(10000));
    }

    // 2^31 - 1 bytes announced and then data without end: refused at the length, long before the time-out.
    void hugeAnnouncementFailsAtOnce()
    {
        StatusServer server(QByteArray::fromHex("ff ff ff ff 07"), StatusServer::Mode::Trickle);
        QVERIFY(server.listen());
        ServerPingTask ping(QStringLiteral("127.0.0.1"), server.port());
        QElapsedTimer clock;
        clock.start();
        QVERIFY(runToEnd(ping));
        // Trickled data would otherwise keep the task busy until the default time-out of 10
        // seconds; staying under 5 shows that the length ended it.
        QVERIFY(clock.elapsed() < 5000);
        QCOMPARE(ping.failReason(), "Packet length is out of range (2147483647 bytes)");
    }

    // The service record's host and port are where the query goes; the handshake still names the
    // entry's own host, with the port connected to.
    void followsTheServiceRecord()
    {
        StatusServer server(sevenOnline);
        QVERIFY(server.listen());
        auto lookups = std::make_shared<FakeMcLookups>();
        // The fake starts out with an error text, and an answer with an error would send the
        // resolver to the domain itself, which is not in the host table.
        lookups->serviceError.clear();
        // The record carries the port the test server really listens on; the 25565 given to the
        // task is only the entry's own.
        lookups->serviceRecords = {{"node.example.net", server.port(), 0, 0}};
        lookups->hosts.insert("node.example.net", {QHostAddress(QHostAddress::LocalHost)});

        ServerPingTask ping(QStringLiteral("play.example.org"), 25565, lookups);
        QVERIFY(runToEnd(ping));
        QVERIFY2(ping.wasSuccessful(), qPrintable(ping.failReason()));
        QCOMPARE(ping.onlinePlayers(), 7);
        QCOMPARE(lookups->askedServices, QStringList{"_minecraft._tcp.play.example.org"});
        const quint16 port = server.port();
        // 0x17 is 23: 1 for the id, 2 for the version, 1 for the host length, 16 for the host, 2
        // for the port and 1 for the closing 01. node.example.net must not appear in it.
        const QByteArray handshake = QByteArray::fromHex("17 00 80 05 10") + "play.example.org" + QByteArray(1, char(port >> 8)) +
                                     QByteArray(1, char(port & 0xFF)) + QByteArray::fromHex("01 01 00");
        QCOMPARE(server.received().toHex(' '), handshake.toHex(' '));
    }

    void unresolvableHostFails()
    {
        // Left as created, the fake fails both lookups. The reason reported is that of the host
        // lookup, the last one tried.
        auto lookups = std::make_shared<FakeMcLookups>();
        ServerPingTask ping(QStringLiteral("gone.example.org"), 25565, lookups);
        QVERIFY(runToEnd(ping));
        QCOMPARE(ping.failReason(), "A record lookup failed");
        QCOMPARE(ping.onlinePlayers(), -1);
    }
};

// No test here touches a window or picture, so an application object without GUI is enough to run
// the event loop for sockets and timers.
QTEST_GUILESS_MAIN(ServerPingTaskTest)
#include "ServerPingTaskTest.moc"
