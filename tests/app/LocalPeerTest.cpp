/*
 * Runs LocalPeer in both its roles over real lock files and local sockets: the primary, which
 * holds the lock and listens, and the client, which finds the lock taken and sends its message.
 * Receiving is tested by writing raw bytes to a Primary; sending is tested against a FakePrimary
 * with a fixed answer, while the test holds the lock itself. A peer's role is settled when
 * isClient() is called, not when it is built, so the order of those calls decides who is primary.
 * Each test uses random channel names, so tests do not meet on the same files.
 */
#include "ChannelClient.h"
#include "app/LocalPeer.h"
#include "app/LockedFile.h"

#include "../tasks/LogCapture.h"

#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QUuid>
#include <QtEndian>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Declared ahead because the constructor of Primary uses it as its default argument.
ApplicationId freshId();

// A primary on a channel of its own and the messages it hands on.
struct Primary {
    // Members are built in the order they stand: the peer needs the id and the spy needs the peer,
    // so they must not be reordered.
    ApplicationId id;
    LocalPeer peer{nullptr, id};
    // Connected before the constructor's body makes the peer listen, so no message can arrive
    // unseen.
    QSignalSpy received{&peer, &LocalPeer::messageReceived};

    // isClient() is called for its effect: it takes the lock and opens the channel. On a fresh
    // channel the peer becomes the primary.
    explicit Primary(const ApplicationId& channel = freshId()) : id(channel) { peer.isClient(); }
    std::unique_ptr<QLocalSocket> client(const QByteArray& bytes) const { return connectAndWrite(id.toString(), bytes); }
};

ApplicationId freshId()
{
    // The name has 18 characters, six fixed and twelve random hex digits. It has to stay short, as
    // the socket's path must fit into sun_path, which holds 108 bytes on Linux.
    return ApplicationId::fromRawString(QStringLiteral("zltest") + QUuid::createUuid().toString(QUuid::Id128).left(12));
}

// On Unix Qt places a local server with a plain name in the temporary folder, so the tests can
// look at the socket file there.
QString socketPath(const ApplicationId& id)
{
    return QDir(QDir::tempPath()).filePath(id.toString());
}

QString lockPath(const ApplicationId& id)
{
    return socketPath(id) + QStringLiteral("-lockfile");
}

// A primary copy of another process: it answers one connection as told, on a thread of its own,
// since the client's waits block this one.
class FakePrimary : public QThread {
public:
    FakePrimary(const QString& name, const QByteArray& reply) : m_name(name), m_reply(reply) {}

    // Returns only once run() has passed listen(), so a client that connects afterwards does not
    // come too early.
    void startListening()
    {
        start();
        m_listening.acquire();
    }
    // Has no lock of its own: call it only after wait() has returned, when the thread no longer
    // writes these bytes.
    QByteArray received() const { return m_received; }

protected:
    // Accepts one connection, collects a whole message and writes the fixed reply. The server is
    // created here because it has to belong to the thread that waits on it. Each wait has a limit,
    // so the thread ends even if no client comes.
    void run() override
    {
        QLocalServer server;
        // A socket file left under this name would make listen() fail.
        QLocalServer::removeServer(m_name);
        server.listen(m_name);
        m_listening.release();
        if (!server.waitForNewConnection(5000))
            return;
        QLocalSocket* socket = server.nextPendingConnection();
        QDeadlineTimer deadline(5000);
        // Stops at a whole message, at the deadline shared by all reads, or when a wait fails
        // because the client hung up.
        while (!complete() && !deadline.hasExpired() && socket->waitForReadyRead(int(deadline.remainingTime())))
            m_received += socket->readAll();
        // An empty reply plays a primary that reads the message and says nothing.
        if (!m_reply.isEmpty()) {
            socket->write(m_reply);
            socket->waitForBytesWritten(1000);
        }
        // Stays until the client hangs up, two seconds at most, so that without a reply the client
        // meets silence and not a connection closed at once.
        if (socket->state() == QLocalSocket::ConnectedState)
            socket->waitForDisconnected(2000);
    }

private:
    // A message is four bytes of length, highest byte first, and then the body. The first test
    // keeps the length from being read out of fewer than four bytes. A body of 32 bytes is
    // complete at 36.
    bool complete() const { return m_received.size() >= 4 && m_received.size() >= 4 + qFromBigEndian<quint32>(m_received.constData()); }

    QString m_name;
    QByteArray m_reply;
    QByteArray m_received;
    QSemaphore m_listening;
};

}  // namespace

class LocalPeerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void firstPeerIsPrimaryLaterOnesAreClients()
    {
        const ApplicationId id = freshId();
        auto primary = std::make_unique<LocalPeer>(nullptr, id);
        LocalPeer second(nullptr, id);
        LocalPeer elsewhere(nullptr, freshId());
        QVERIFY(!primary->isClient());
        // Asked twice, because the holder of the lock must not take its own lock for that of
        // another copy.
        QVERIFY(!primary->isClient());
        QVERIFY(second.isClient());
        QVERIFY(!elsewhere.isClient());
        QCOMPARE(second.applicationId().toString(), id.toString());
        QVERIFY(QFileInfo::exists(lockPath(id)));

        // The primary ended, taking its lock file along: the next one to ask takes its place, on the file
        // that is there now, so a copy after it is its client.
        primary.reset();
        QVERIFY(!QFileInfo::exists(lockPath(id)));
        QVERIFY(!second.isClient());
        QVERIFY(QFileInfo::exists(lockPath(id)));
        LocalPeer third(nullptr, id);
        QVERIFY(third.isClient());
    }

    void onlyThePrimaryRemovesTheLockFile()
    {
        const ApplicationId id = freshId();
        LocalPeer primary(nullptr, id);
        QVERIFY(!primary.isClient());
        {
            LocalPeer client(nullptr, id);
            QVERIFY(client.isClient());
        }
        // Had the client removed the file on its way out, the next copy would lock a new file and
        // become a second primary.
        QVERIFY(QFileInfo::exists(lockPath(id)));
        QCOMPARE(primary.lockFilePath(), lockPath(id));
    }

    // A copy that cannot open its lock file cannot know of another; it runs rather than handing its
    // request to nobody.
    void copyWithoutItsLockFileRunsAlone()
    {
        const ApplicationId id = freshId();
        // A folder in the place of the lock file makes opening it fail whatever rights the user
        // running the test has.
        QVERIFY(QDir().mkpath(lockPath(id)));
        // Has to come before the peer is asked. It also makes the test fail if the warning does
        // not appear.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Could not open the lock file")));
        LocalPeer peer(nullptr, id);
        QVERIFY(!peer.isClient());
    }

    void channelIsOpenToItsUserOnly()
    {
        const ApplicationId id = freshId();
        LocalPeer primary(nullptr, id);
        QVERIFY(!primary.isClient());
        struct stat info = {};
        QCOMPARE(::stat(QFile::encodeName(socketPath(id)).constData(), &info), 0);
        QVERIFY(S_ISSOCK(info.st_mode));
        // The mask keeps the rights of group and others: 0700 leaves 0, while 0755 would leave
        // 055.
        QCOMPARE(int(info.st_mode & 077), 0);
    }

    void socketLeftByACrashIsReplaced()
    {
        const ApplicationId id = freshId();
        // A bound socket whose process is gone: the file stays, nobody listens.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        // Zeroed first, so the path copied in below is followed by a terminating zero.
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(socketPath(id));
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        // bind() alone creates the socket file, and close() does not remove it, which is the state
        // a crash leaves behind.
        QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
        QVERIFY(QFileInfo::exists(socketPath(id)));

        // A new bind to an existing path fails, so the primary can only listen here once it has
        // cleared the dead file away.
        Primary primary(id);
        const auto client = primary.client(framed("hello"));
        QVERIFY(client);
        QTRY_COMPARE(primary.received.count(), 1);
    }

    // What a client writes, whether it then closes, and what the primary makes of it: the message
    // delivered after an "ack", or the warning that says why there was none.
    void receivesOnlyWholeMessages_data()
    {
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<bool>("clientCloses");
        QTest::addColumn<bool>("acknowledged");
        QTest::addColumn<QByteArray>("delivered");
        QTest::addColumn<QString>("warning");

        const QByteArray largest(int(LocalPeer::maxMessageSize), 'x');
        const QByteArray activate = "{\"args\":{},\"command\":\"activate\"}";
        QTest::newRow("whole message") << framed(activate) << false << true << activate << QString();
        // A length of zero announces a whole message, which is acknowledged and delivered as empty
        // bytes.
        QTest::newRow("empty body") << framed({}) << false << true << QByteArray() << QString();
        QTest::newRow("largest accepted") << framed(largest) << false << true << largest << QString();
        // The length says 3, so the message ends after "abc".
        QTest::newRow("trailing bytes ignored") << framed("abc") + "def" << false << true << QByteArray("abc") << QString();
        // One byte over the limit. Just "{" follows and the client stays connected, so the primary
        // has to refuse on the length alone and not wait for the body.
        QTest::newRow("too long announced") << lengthOnly(LocalPeer::maxMessageSize + 1) + "{" << false << false << QByteArray()
                                            << "A message of 65537 bytes was announced; at most 65536 are accepted";
        // The largest unsigned value would turn into -1 as a signed number and slip below the
        // limit; the warning must show it in full.
        QTest::newRow("largest length field") << lengthOnly(0xFFFFFFFFu) << false << false << QByteArray()
                                              << "A message of 4294967295 bytes was announced";
        // Announces 40 bytes and closes after 11 of them.
        QTest::newRow("body cut short") << lengthOnly(40) + "{\"args\":{}," << true << false << QByteArray()
                                        << "Message reception failed (closed before the end of the message)";
        // Two of the four length bytes arrive, so the primary never learns how long the message
        // was to be.
        QTest::newRow("length cut short") << QByteArray("\0\0", 2) << true << false << QByteArray()
                                          << "Message reception failed (closed before its length)";
    }
    void receivesOnlyWholeMessages()
    {
        QFETCH(QByteArray, sent);
        QFETCH(bool, clientCloses);
        QFETCH(bool, acknowledged);
        QFETCH(QByteArray, delivered);
        QFETCH(QString, warning);

        Primary primary;
        // Set up before the client writes, so that no warning is missed.
        LogCapture log;
        const auto client = primary.client(sent);
        QVERIFY(client);
        if (clientCloses)
            client->disconnectFromServer();
        const QSignalSpy& received = primary.received;

        if (acknowledged) {
            // The primary lives in this same thread. The QTRY macros run the event loop while they
            // wait, and only then does it get to read and answer.
            QTRY_COMPARE(client->bytesAvailable(), qint64(3));
            QCOMPARE(client->readAll(), QByteArray("ack"));
            QCOMPARE(received.count(), 1);
            QCOMPARE(received.first().first().toByteArray(), delivered);
            QCOMPARE(log.count(QtWarningMsg, QStringLiteral("QtLocalPeer")), 0);
            return;
        }
        // At once, not after a time-out.
        QTRY_COMPARE_WITH_TIMEOUT(log.count(QtWarningMsg, warning), 1, 1000);
        // A message that is not accepted ends the connection without a single byte of answer.
        QTRY_COMPARE(client->state(), QLocalSocket::UnconnectedState);
        QCOMPARE(client->readAll(), QByteArray());
        QCOMPARE(received.count(), 0);
    }

    // The primary's check answers before the message is acted on: a refusal carries its reason.
    void refusedMessageIsAnsweredWithItsReason()
    {
        Primary primary;
        QByteArray checked;
        // An empty string accepts the message; other text refuses it and goes back to the sender
        // as the reason.
        primary.peer.setCheck([&checked](const QByteArray& message) {
            checked = message;
            return message == "launch Nope" ? QStringLiteral("No instance has the ID \"Nope\"") : QString();
        });
        const auto refused = primary.client(framed("launch Nope"));
        QVERIFY(refused);
        const QByteArray reason = QStringLiteral("No instance has the ID \"Nope\"").toUtf8();
        // A refusal is "nak" followed by the reason framed like a message: 3 + 4 + 29 bytes, 36 in
        // all.
        QTRY_COMPARE(refused->bytesAvailable(), qint64(3 + 4 + reason.size()));
        QCOMPARE(refused->readAll(), QByteArray("nak") + framed(reason));
        QCOMPARE(checked, QByteArray("launch Nope"));
        QCOMPARE(primary.received.count(), 0);

        // The same primary goes on serving after a refusal, and only this second message is handed
        // on.
        const auto taken = primary.client(framed("activate"));
        QVERIFY(taken);
        QTRY_COMPARE(taken->bytesAvailable(), qint64(3));
        QCOMPARE(taken->readAll(), QByteArray("ack"));
        QCOMPARE(primary.received.count(), 1);
    }

    void messageInPartsArrivesWhole()
    {
        Primary primary;
        const QByteArray frame = framed("0123456789");
        const auto client = primary.client(frame.left(2));
        QVERIFY(client);
        // The 14 bytes go out as 2, 4 and 8. The first cut falls inside the length field, the
        // second after the first two characters of the body.
        for (const QByteArray& part : {frame.mid(2, 4), frame.mid(6)}) {
            // The pause runs the event loop, so the primary reads each part by itself; without it
            // the parts could arrive as one.
            QTest::qWait(50);
            client->write(part);
            client->flush();
        }
        QTRY_COMPARE(primary.received.count(), 1);
        QCOMPARE(primary.received.first().first().toByteArray(), QByteArray("0123456789"));
    }

    void stalledMessageIsDroppedUnanswered()
    {
        Primary primary;
        LogCapture log;
        // Announces 100 bytes, sends 7 and stays connected, so nothing but the silence can end the
        // wait.
        const auto client = primary.client(lengthOnly(100) + "{\"args\"");
        QVERIFY(client);
        // A stalled body is given up after two seconds of silence.
        QTRY_COMPARE_WITH_TIMEOUT(client->state(), QLocalSocket::UnconnectedState, 5000);
        QCOMPARE(client->readAll(), QByteArray());
        QCOMPARE(primary.received.count(), 0);
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("Message reception failed (the message stopped before its end)")), 1);
    }

    void silentClientHoldsUpNobody()
    {
        Primary primary;
        // A single byte of the length, so the primary is left in the middle of a message by this
        // client.
        const auto silent = primary.client(QByteArray("\0", 1));
        QVERIFY(silent);
        const auto client = primary.client(framed("next"));
        QVERIFY(client);
        // One second is less than the two after which a stalled body is given up, so the answer
        // has to come while the silent client is still waiting.
        QTRY_COMPARE_WITH_TIMEOUT(client->bytesAvailable(), qint64(3), 1000);
        QCOMPARE(primary.received.count(), 1);
        QCOMPARE(silent->state(), QLocalSocket::ConnectedState);
    }

    // How a primary of another process answers, and what the sender makes of it.
    void sendsAndTrustsOnlyAnAck_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("delivered");
        QTest::addColumn<QString>("reason");  // of a refusal; empty when there was no answer

        QTest::newRow("ack") << QByteArray("ack") << true << QString();
        QTest::newRow("refused") << QByteArray("nak") + framed("Cannot launch \"Nope\"") << false << "Cannot launch \"Nope\"";
        QTest::newRow("refusal without its reason") << QByteArray("nak") << false << QString();
        // Six bytes are left of the framed reason: its length and "Ca". A reason cut short is not
        // shown in part but counts as none.
        QTest::newRow("refusal with its reason cut short") << QByteArray("nak") + framed("Cannot").left(6) << false << QString();
        QTest::newRow("other answer") << QByteArray("yes") << false << QString();
        QTest::newRow("answer cut short") << QByteArray("ac") << false << QString();
        QTest::newRow("no answer") << QByteArray() << false << QString();
    }
    void sendsAndTrustsOnlyAnAck()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, delivered);
        QFETCH(QString, reason);

        const ApplicationId id = freshId();
        // The test holds the lock in place of the other process, which makes the peer below a
        // client.
        LockedFile lock(lockPath(id));
        QVERIFY(lock.open(QIODevice::ReadWrite));
        QVERIFY(lock.lock(LockedFile::WriteLock, false));
        FakePrimary primary(id.toString(), reply);
        primary.startListening();

        LocalPeer client(nullptr, id);
        QVERIFY(client.isClient());
        const QByteArray body = "{\"args\":{},\"command\":\"activate\"}";
        const auto sent = client.sendMessage(body, 400);
        QCOMPARE(sent.has_value(), delivered);
        // An error with text is a refusal by the primary; an empty one means that no usable answer
        // came.
        if (!sent)
            QCOMPARE(sent.error(), reason);
        // The thread must have ended before received() is read, as it writes those bytes without a
        // lock.
        QVERIFY(primary.wait(5000));
        QCOMPARE(primary.received(), framed(body));
    }

    void nobodyListeningIsNoDelivery()
    {
        const ApplicationId id = freshId();
        // The lock says there is a primary, but no socket exists. Sending has to report a failure
        // rather than pass the message off as delivered.
        LockedFile lock(lockPath(id));
        QVERIFY(lock.open(QIODevice::ReadWrite));
        QVERIFY(lock.lock(LockedFile::WriteLock, false));
        LocalPeer client(nullptr, id);
        QVERIFY(!client.sendMessage("x", 200));
    }

    void senderWhosePrimaryEndedBecomesPrimary()
    {
        const ApplicationId id = freshId();
        // Built first, yet not the primary: the other peer asks for its role before this one does.
        LocalPeer client(nullptr, id);
        {
            LocalPeer primary(nullptr, id);
            QVERIFY(!primary.isClient());
            QVERIFY(client.isClient());
        }
        // The primary ended with the block above. This peer still sends as a client and fails, and
        // only the next isClient() lets it take over.
        QVERIFY(!client.sendMessage("x", 200));
        QVERIFY(!client.isClient());
        // Holding the lock is not enough for a primary, so a real connection checks that it
        // listens as well.
        QLocalSocket probe;
        probe.connectToServer(id.toString());
        QVERIFY(probe.waitForConnected(1000));
    }
};

QTEST_GUILESS_MAIN(LocalPeerTest)
#include "LocalPeerTest.moc"
