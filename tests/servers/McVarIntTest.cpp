/*
 * Checks the variable-length integers of the server protocol in both directions: seven bits a
 * byte, lowest group first, with the high bit set while more bytes follow. Reading takes the bytes
 * off the front of the array it is given and returns a value or an error text; writing appends,
 * and its output is read back.
 */
#include "servers/McVarInt.h"

#include <QTest>

class McVarIntTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void reads_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("left");
        // The size is given because the array would otherwise end at the zero byte. 0xAA belongs
        // to what follows and has to stay.
        QTest::newRow("zero") << QByteArray("\x00\xAA", 2) << 0 << QString() << 1;
        QTest::newRow("one byte") << QByteArray("\x7F") << 127 << QString() << 0;
        // 0x80 adds 0 and says go on; 0x01 then counts 1 << 7, which is 128.
        QTest::newRow("two bytes") << QByteArray("\x80\x01") << 128 << QString() << 0;
        QTest::newRow("protocol 640") << QByteArray("\x80\x05") << 640 << QString() << 0;
        QTest::newRow("largest") << QByteArray("\xFF\xFF\xFF\xFF\x07") << 2147483647 << QString() << 0;
        QTest::newRow("minus one") << QByteArray("\xFF\xFF\xFF\xFF\x0F") << -1 << QString() << 0;
        // The fifth byte's high bits fall away instead of overflowing a signed shift.
        QTest::newRow("smallest, spare bits dropped") << QByteArray("\x80\x80\x80\x80\x78") << int(0x80000000u) << QString() << 0;
        // The error comes after the fifth byte, so the sixth is left. A failed read does not put
        // its bytes back.
        QTest::newRow("five continuation bytes") << QByteArray("\xFF\xFF\xFF\xFF\xFF\x01") << 0 << "VarInt is too big" << 1;
        QTest::newRow("ends early") << QByteArray("\x80\x80") << 0 << "No more bytes to read" << 0;
        QTest::newRow("empty") << QByteArray() << 0 << "No more bytes to read" << 0;
    }
    void reads()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, value);
        QFETCH(QString, error);
        QFETCH(int, left);
        const auto read = readVarInt(bytes);
        if (error.isEmpty()) {
            QVERIFY(read);
            QCOMPARE(*read, value);
        } else {
            QVERIFY(!read);
            QCOMPARE(read.error(), error);
        }
        QCOMPARE(bytes.size(), left);
    }

    void writesWhatItReads_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("zero") << 0 << QByteArray(1, '\0');
        QTest::newRow("127") << 127 << QByteArray("\x7F");
        QTest::newRow("128") << 128 << QByteArray("\x80\x01");
        QTest::newRow("640") << 640 << QByteArray("\x80\x05");
        QTest::newRow("largest") << 2147483647 << QByteArray("\xFF\xFF\xFF\xFF\x07");
        // The 32 bits of -1 are four groups of seven ones and a last group of four, 0x0F.
        QTest::newRow("negative, as unsigned") << -1 << QByteArray("\xFF\xFF\xFF\xFF\x0F");
    }
    void writesWhatItReads()
    {
        QFETCH(int, value);
        QFETCH(QByteArray, bytes);
        QByteArray written;
        writeVarInt(written, value);
        QCOMPARE(written.toHex(' '), bytes.toHex(' '));
        // -1 is one of the values under test, so -2 stands for a failed read.
        QCOMPARE(readVarInt(written).value_or(-2), value);
    }
};

QTEST_GUILESS_MAIN(McVarIntTest)
#include "McVarIntTest.moc"
