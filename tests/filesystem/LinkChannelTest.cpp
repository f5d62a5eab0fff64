/*
 * Checks the blocks that carry link requests and replies: a four-byte big-endian size, then a
 * payload written with QDataStream. The encoders return the whole block while the decoders take
 * the payload alone, so the tests drop the first four bytes with mid(4) in between. BlockReader is
 * fed from memory buffers to show when it takes bytes from a device and when it waits. The server
 * tests look at the generated name and at the permissions of the socket on disk.
 */
#include "filesystem/LinkChannel.h"

#include <QBuffer>
#include <QDataStream>
#include <QLocalServer>
#include <QRegularExpression>
#include <QTest>
#include <QtEndian>

#include <sys/stat.h>

using FS::LinkPair;
using FS::LinkResult;

namespace {

// Reads four bytes without a length check, so the block must hold at least a size field.
quint32 sizeField(const QByteArray& block)
{
    return qFromBigEndian<quint32>(block.constData());
}

// A block of the given payload, with the size field announcing it.
QByteArray framed(const QByteArray& payload)
{
    QByteArray block(4, '\0');
    qToBigEndian<quint32>(quint32(payload.size()), block.data());
    return block + payload;
}

// Writes the values back to back: a qint32 takes four bytes, a QString a four-byte length in bytes
// followed by its UTF-16 text. Payloads built this way can be broken at a chosen place.
template <typename... Values>
QByteArray streamed(const Values&... values)
{
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    (out << ... << values);
    return data;
}

}  // namespace

class LinkChannelTest : public QObject {
    Q_OBJECT

private slots:
    void blockSizes()
    {
        // An empty list still carries its count: four bytes of size field and four of count.
        const auto empty = FS::LinkChannel::encodeRequest({});
        QCOMPARE(empty.size(), 8);
        QCOMPARE(sizeField(empty), 4u);

        // Count 4, then two texts of 4 + 2 bytes each, makes 16; the size field doesn't count
        // itself, so the block is 20.
        const auto request = FS::LinkChannel::encodeRequest({{"a", "b"}});
        QCOMPARE(sizeField(request), 16u);
        QCOMPARE(request.size(), 20);

        // Count 4, two texts of 6, an empty text of 4 and the error number of 4 make 24.
        const auto reply = FS::LinkChannel::encodeReply({{"a", "b", "", 0}});
        QCOMPARE(sizeField(reply), 24u);
        QCOMPARE(reply.size(), 28);
        QCOMPARE(sizeField(FS::LinkChannel::encodeReply({})), 4u);
    }

    void roundTrip()
    {
        // The first source has characters outside ASCII; the second pair holds an empty and a null
        // text and must still arrive as a pair.
        const QList<LinkPair> pairs = {{QString::fromUtf8("/x/ünï/中.txt"), "/y/b"}, {"", QString()}};
        const auto request = FS::LinkChannel::encodeRequest(pairs);
        const auto decoded = FS::LinkChannel::decodeRequest(request.mid(4));
        QVERIFY(decoded);
        QCOMPARE(decoded->size(), 2);
        QCOMPARE(decoded->at(0).src, pairs.at(0).src);
        QCOMPARE(decoded->at(0).dst, pairs.at(0).dst);
        QVERIFY(decoded->at(1).src.isEmpty());

        const QList<LinkResult> results = {{"s", "d", "File exists", 17}, {"s2", "d2", "", 0}};
        const auto reply = FS::LinkChannel::decodeReply(FS::LinkChannel::encodeReply(results).mid(4));
        QVERIFY(reply);
        QCOMPARE(reply->size(), 2);
        QCOMPARE(reply->at(0).err_msg, QString("File exists"));
        QCOMPARE(reply->at(0).err_value, 17);
        QCOMPARE(reply->at(1).err_value, 0);
    }

    void malformedRequests_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("short count") << QByteArray(2, '\0');
        QTest::newRow("negative count") << streamed(qint32(-1));
        // The count promises a million pairs but the data holds one, so the decoder has to notice
        // where the data ends.
        QTest::newRow("count beyond the block") << streamed(qint32(1000000), QString("a"), QString("b"));
        QTest::newRow("missing dst") << streamed(qint32(1), QString("a"));
        QTest::newRow("text longer than the block") << streamed(qint32(1), quint32(4000)) + QByteArray(8, 'x');
        // UTF-16 takes two bytes per unit, so a text of three bytes can't exist.
        QTest::newRow("odd text length") << streamed(qint32(1), quint32(3)) + QByteArray(3, 'x') + streamed(QString("b"));
        // A complete pair is not enough: the payload must be used up to its last byte.
        QTest::newRow("trailing bytes") << streamed(qint32(1), QString("a"), QString("b")) + QByteArray(3, 'x');
    }
    void malformedRequests()
    {
        QFETCH(QByteArray, payload);
        const auto decoded = FS::LinkChannel::decodeRequest(payload);
        QVERIFY(!decoded);
        QVERIFY(!decoded.error().isEmpty());
    }

    void malformedReply()
    {
        // Three texts without the error number are an incomplete result; the same payload with the
        // number added is accepted.
        QVERIFY(!FS::LinkChannel::decodeReply(streamed(qint32(1), QString("a"), QString("b"), QString("c"))));
        QVERIFY(FS::LinkChannel::decodeReply(streamed(qint32(1), QString("a"), QString("b"), QString("c"), qint32(0))));
    }

    void readerWaitsForTheWholeBlock()
    {
        const auto block = FS::LinkChannel::encodeRequest({{"a", "b"}, {"c", "d"}});
        QBuffer device;
        QVERIFY(device.open(QIODevice::ReadWrite));
        FS::LinkChannel::BlockReader reader;

        // A QBuffer has one position for both reading and writing, so the piece is appended at the
        // end and the reader's place is then restored.
        const auto feed = [&device](const QByteArray& piece) {
            const auto position = device.pos();
            device.seek(device.size());
            device.write(piece);
            device.seek(position);
        };

        feed(block.left(3));
        auto result = reader.read(device);
        QVERIFY(result && !result->has_value());
        QCOMPARE(device.bytesAvailable(), 3);  // nothing taken before the size is whole
        QVERIFY(!reader.blockSize());

        // Eight of the 32 bytes are now there. The reader takes the size field and leaves the four
        // payload bytes in the device until all 28 have arrived.
        feed(block.mid(3, 5));
        result = reader.read(device);
        QVERIFY(result && !result->has_value());
        QCOMPARE(reader.blockSize(), std::optional<quint32>(sizeField(block)));
        QCOMPARE(device.bytesAvailable(), 4);  // the size field is read once, the rest stays

        feed(block.mid(8));
        result = reader.read(device);
        QVERIFY(result && result->has_value());
        QCOMPARE(**result, block.mid(4));
        QCOMPARE(FS::LinkChannel::decodeRequest(**result)->size(), 2);
    }

    void readerRejectsOversizedBlocks()
    {
        QByteArray field(4, '\0');
        // The device holds nothing but a size one above the limit, so the refusal comes from the
        // announced size, without waiting for a payload.
        qToBigEndian<quint32>(FS::LinkChannel::MaxBlockSize + 1, field.data());
        QBuffer device(&field);
        QVERIFY(device.open(QIODevice::ReadOnly));
        FS::LinkChannel::BlockReader reader;
        const auto result = reader.read(device);
        QVERIFY(!result);
        QVERIFY(result.error().contains("larger"));
    }

    void readerTakesExactlyOneBlock()
    {
        // The payload is a single count of zero, four bytes long; the five bytes after it belong
        // to whatever follows and must stay unread.
        auto data = framed(streamed(qint32(0))) + QByteArray("extra");
        QBuffer device(&data);
        QVERIFY(device.open(QIODevice::ReadOnly));
        FS::LinkChannel::BlockReader reader;
        const auto result = reader.read(device);
        QVERIFY(result && result->has_value());
        QCOMPARE((*result)->size(), 4);
        QCOMPARE(device.bytesAvailable(), 5);
    }

    void serverNames()
    {
        static const QRegularExpression pattern(QStringLiteral("(^|/)quorlauncher_filelink_server[0-9a-f]{32}$"));
        const auto first = FS::LinkChannel::makeServerName();
        const auto second = FS::LinkChannel::makeServerName();
        QVERIFY2(pattern.match(first).hasMatch(), qPrintable(first));
        QVERIFY(first != second);
    }

    void serverAcceptsOnlyTheCurrentUser()
    {
        QLocalServer server;
        QVERIFY(FS::LinkChannel::listen(server, FS::LinkChannel::makeServerName()));
        struct stat status {};
        QCOMPARE(::stat(QFile::encodeName(server.fullServerName()).constData(), &status), 0);
        QVERIFY(S_ISSOCK(status.st_mode));
        QCOMPARE(status.st_uid, ::getuid());
        // The mask keeps the group and other bits: a mode of 0700 gives 0, while 0755 would leave
        // 055 and fail.
        QCOMPARE(status.st_mode & 077, 0u);
    }
};

QTEST_GUILESS_MAIN(LinkChannelTest)
#include "LinkChannelTest.moc"
