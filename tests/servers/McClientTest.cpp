/*
 * Compares, byte for byte, what McClient sends to a silent local server: a handshake packet and
 * then the status request. The host named in the handshake and the address connected to are
 * separate arguments, so made-up hosts can be tried over loopback.
 */
#include "servers/McClient.h"

#include "StatusServer.h"

#include <QSignalSpy>
#include <QTest>

class McClientTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The handshake names the host as the entry has it and the port connected to; the status request follows.
    void sendsTheHandshakeAndTheRequest_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QByteArray>("head");
        // 0x10 announces 16 bytes: the id 00, 80 05 for 640, the host length 09, nine host bytes,
        // two port bytes and a closing 01.
        QTest::newRow("address literal") << QStringLiteral("127.0.0.1") << QByteArray::fromHex("10 00 80 05 09") + "127.0.0.1";
        const QString host120(120, u'a');
        // 1 + 2 + 1 + 120 + 2 + 1 is 127, the largest length that fits one byte.
        QTest::newRow("120 bytes: one-byte length") << host120 << QByteArray::fromHex("7f 00 80 05 78") + host120.toUtf8();
        const QString host128(128, u'b');
        QTest::newRow("128 bytes: two-byte lengths") << host128 << QByteArray::fromHex("88 01 00 80 05 80 01") + host128.toUtf8();
        // 2 + 4 bytes of UTF-8.
        QTest::newRow("UTF-8 length") << QStringLiteral("é.𝄞") << QByteArray::fromHex("0e 00 80 05 07") + QStringLiteral("é.𝄞").toUtf8();
    }
    void sendsTheHandshakeAndTheRequest()
    {
        QFETCH(QString, host);
        QFETCH(QByteArray, head);
        StatusServer server({}, StatusServer::Mode::Silent);
        QVERIFY(server.listen());
        const quint16 port = server.port();
        // The port goes high byte first. After the 01 that ends the handshake, 01 00 is the
        // request: length 1, id 0.
        const QByteArray expected =
            head + QByteArray(1, char(port >> 8)) + QByteArray(1, char(port & 0xFF)) + QByteArray::fromHex("01 01 00");

        McClient client(nullptr, host, QStringLiteral("127.0.0.1"), port);
        client.getStatusData();
        QTRY_COMPARE(server.received().size(), expected.size());
        QCOMPARE(server.received().toHex(' '), expected.toHex(' '));
    }
};

QTEST_GUILESS_MAIN(McClientTest)
#include "McClientTest.moc"
