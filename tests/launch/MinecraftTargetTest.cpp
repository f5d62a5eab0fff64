/*
 * Pins down how one text becomes a join target, either a server address with its port or the name
 * of a world. The table rows each give a text with the expected address and port, and a single
 * function parses and compares them. Wherever no usable port is found, 25565 is expected.
 */
#include "launch/MinecraftTarget.h"

#include <QTest>

class MinecraftTargetTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parsesServerAddresses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("port");

        QTest::newRow("host") << "server1"
                              << "server1" << 25565;
        QTest::newRow("host and port") << "server1:25570"
                                       << "server1" << 25570;
        QTest::newRow("empty port") << "server1:"
                                    << "server1" << 25565;
        QTest::newRow("word port") << "server1:abc"
                                   << "server1" << 25565;
        // 70000 does not fit in 16 bits. It must fall back to the default and not wrap round to
        // 70000 - 65536 = 4464.
        QTest::newRow("port too large") << "server1:70000"
                                        << "server1" << 25565;
        QTest::newRow("highest port") << "server1:65535"
                                      << "server1" << 65535;
        QTest::newRow("ipv6 with port") << "[2001:db8::1]:25570"
                                        << "2001:db8::1" << 25570;
        QTest::newRow("ipv6 without port") << "[2001:db8::1]"
                                           << "2001:db8::1" << 25565;
        // Text after the bracket that is not a port is dropped, and the address inside the
        // brackets is kept.
        QTest::newRow("ipv6 with junk") << "[2001:db8::1]x"
                                        << "2001:db8::1" << 25565;
        QTest::newRow("ipv6 blank before colon") << "[::1]  :25570"
                                                 << "::1" << 25570;
        // With no address the port is not kept either: 25570 is given, yet the default comes back.
        QTest::newRow("empty brackets drop the port") << "[]:25570"
                                                      << "" << 25565;
        // Without brackets, more than one colon means that the whole text is the address.
        // Splitting at the last colon would give port 1 here.
        QTest::newRow("bare ipv6 loopback") << "::1"
                                            << "::1" << 25565;
        QTest::newRow("bare ipv6") << "2001:db8::1"
                                   << "2001:db8::1" << 25565;
        // The colons decide this, not whether the text is a valid IPv6 address.
        QTest::newRow("three parts") << "a:b:c"
                                     << "a:b:c" << 25565;
        // The closing bracket is missing, so nothing is stripped and the opening bracket stays in
        // the address.
        QTest::newRow("unclosed bracket") << "[::1"
                                          << "[::1" << 25565;
        QTest::newRow("empty") << ""
                               << "" << 25565;
    }
    void parsesServerAddresses()
    {
        QFETCH(QString, text);
        QFETCH(QString, address);
        QFETCH(int, port);

        const MinecraftTarget target = MinecraftTarget::parse(text, false);
        QCOMPARE(target.address, address);
        QCOMPARE(int(target.port), port);
        QVERIFY(target.world.isEmpty());
    }

    // As a server address this text would split into a host and port 1. As a world name it stays
    // whole, and the port is 0, not 25565, because there is no server.
    void worldTargetKeepsTextWhole()
    {
        const MinecraftTarget target = MinecraftTarget::parse(QStringLiteral("New World:1"), true);
        QCOMPARE(target.world, QStringLiteral("New World:1"));
        QVERIFY(target.address.isEmpty());
        QCOMPARE(int(target.port), 0);
    }
};

QTEST_GUILESS_MAIN(MinecraftTargetTest)
#include "MinecraftTargetTest.moc"
