#include "utils/Murmur2.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

bool isWhitespace(char byte)
{
    return byte == '\t' || byte == '\n' || byte == '\r' || byte == ' ';
}

// What a reader can do wrong, on one of its two readings.
enum class Fault { None, ErrorPartWay, StallPartWay, ShorterSecondReading, NoRewind };

// Serves bytes from memory, at most `chunk` per read, and misbehaves as told.
class MemoryReader : public Murmur2::Reader {
public:
    MemoryReader(QByteArray data, int chunk = 1 << 30, Fault fault = Fault::None) : m_data(std::move(data)), m_chunk(chunk), m_fault(fault)
    {
    }

    int read(char* buffer, int length) override
    {
        const bool firstReading = m_rewinds == 0;
        const qsizetype half = m_data.size() / 2;
        if (m_position >= half && ((m_fault == Fault::ErrorPartWay && !firstReading) || (m_fault == Fault::StallPartWay && firstReading)))
            return m_fault == Fault::ErrorPartWay ? -1 : 0;
        const int count = static_cast<int>(std::min<qsizetype>({length, m_chunk, size() - m_position}));
        std::memcpy(buffer, m_data.constData() + m_position, count);
        m_position += count;
        return count;
    }
    bool eof() override { return m_position >= size(); }
    void goToBeginning() override
    {
        ++m_rewinds;
        if (m_fault != Fault::NoRewind)
            m_position = 0;
    }
    void close() override {}

    int rewinds() const { return m_rewinds; }

private:
    // The input as the current reading sees it.
    qsizetype size() const { return m_rewinds > 0 && m_fault == Fault::ShorterSecondReading ? m_data.size() - 1 : m_data.size(); }

    QByteArray m_data;
    int m_chunk;
    Fault m_fault;
    qsizetype m_position = 0;
    int m_rewinds = 0;
};

// The textbook 32-bit MurmurHash2 over the filtered bytes held in one piece of memory.
quint32 reference(const QByteArray& input, const std::function<bool(char)>& filter, quint32 seed)
{
    QByteArray kept;
    for (char byte : input)
        if (!filter || !filter(byte))
            kept.append(byte);
    const quint32 m = 0x5bd1e995;
    auto len = static_cast<quint32>(kept.size());
    quint32 h = seed ^ len;
    const auto* data = reinterpret_cast<const unsigned char*>(kept.constData());
    while (len >= 4) {
        quint32 k = data[0] | data[1] << 8 | data[2] << 16 | static_cast<quint32>(data[3]) << 24;
        k *= m;
        k ^= k >> 24;
        k *= m;
        h *= m;
        h ^= k;
        data += 4;
        len -= 4;
    }
    switch (len) {
        case 3:
            h ^= data[2] << 16;
            [[fallthrough]];
        case 2:
            h ^= data[1] << 8;
            [[fallthrough]];
        case 1:
            h ^= data[0];
            h *= m;
    }
    h ^= h >> 13;
    h *= m;
    h ^= h >> 15;
    return h;
}

// Random bytes where about one byte in `whitespaceEvery` is a tab, line feed, carriage return or space.
QByteArray sample(qsizetype size, int whitespaceEvery, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray data(size, Qt::Uninitialized);
    const char whitespace[] = {'\t', '\n', '\r', ' '};
    for (char& byte : data)
        byte = whitespaceEvery > 0 && random.bounded(whitespaceEvery) == 0 ? whitespace[random.bounded(4)]
                                                                           : static_cast<char>(random.bounded(256));
    return data;
}

}  // namespace

Q_DECLARE_METATYPE(Fault)

class Murmur2Test : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Known values: the CurseForge fingerprint vectors (seed 1) and those of a CurseForge client library.
    void knownValues_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<quint32>("expected");
        QTest::newRow("abc") << QByteArray("abc") << 1u << 1621425345u;
        QTest::newRow("abc with whitespace between") << QByteArray("a b\tc\r\n") << 1u << 1621425345u;
        QTest::newRow("empty") << QByteArray() << 1u << 1540447798u;
        QTest::newRow("whitespace only") << QByteArray(" \t\r\n  \n") << 1u << 1540447798u;
        QTest::newRow("one block") << QByteArray("abcd") << 1u << 3376380438u;
        QTest::newRow("block and one-byte tail") << QByteArray("abcde") << 1u << 3469237630u;
        QTest::newRow("foo, seed 123") << QByteArray("foo") << 123u << 1412061192u;
        QTest::newRow("foo and line feed, seed 123") << QByteArray("foo\n") << 123u << 1412061192u;
        QTest::newRow("fo o and line feed, seed 123") << QByteArray("fo o\n") << 123u << 1412061192u;
        QTest::newRow("foobarbaz, seed 234") << QByteArray("foobarbaz") << 234u << 1777016281u;
    }
    void knownValues()
    {
        QFETCH(QByteArray, input);
        QFETCH(quint32, seed);
        QFETCH(quint32, expected);
        // Buffers smaller than the input make it read twice and carry blocks across reads.
        for (int bufferSize : {1, 3, 4, 5, 4096}) {
            MemoryReader reader(input);
            const auto value = Murmur2::hash(&reader, bufferSize, isWhitespace, seed);
            QVERIFY2(value.has_value(), qPrintable(QString::number(bufferSize)));
            QCOMPARE(*value, expected);
        }
    }

    // Long inputs take the vector paths, pieces and carried blocks; the textbook hash says what they must give.
    void matchesTextbookHash_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("bufferSize");
        QTest::addColumn<int>("chunk");
        QTest::addColumn<int>("filterKind");  // 0 none, 1 whitespace, 2 one value, 3 every control byte
        const QByteArray binary = sample(300 * 1024 + 7, 0, 1);
        const QByteArray text = sample(200 * 1024 + 3, 5, 2);
        const int whole = 1 << 30;
        QTest::newRow("binary, whitespace skipped, many reads") << binary << 64 * 1024 + 5 << whole << 1;
        QTest::newRow("binary, whitespace skipped, short reads") << binary << 4 * 1024 * 1024 << 10007 << 1;
        QTest::newRow("binary, one read") << binary << 4 * 1024 * 1024 << whole << 1;
        QTest::newRow("text-like, whitespace skipped") << text << 9999 << whole << 1;
        QTest::newRow("mostly whitespace") << sample(50 * 1024, 1, 3) << 1000 << whole << 1;
        QTest::newRow("bytes of 128 and more are hashed") << QByteArray(1000, '\x80') + QByteArray(999, '\xff') << 77 << whole << 1;
        QTest::newRow("no filter") << text << 8191 << whole << 0;
        QTest::newRow("filter of one value") << text << 8191 << whole << 2;
        QTest::newRow("filter of many values") << binary << 8191 << whole << 3;
    }
    void matchesTextbookHash()
    {
        QFETCH(QByteArray, input);
        QFETCH(int, bufferSize);
        QFETCH(int, chunk);
        QFETCH(int, filterKind);
        const std::function<bool(char)> filters[] = {
            {}, isWhitespace, [](char byte) { return byte == ' '; }, [](char byte) { return static_cast<unsigned char>(byte) < 32; }};
        const auto& filter = filters[filterKind];
        MemoryReader reader(input, chunk);
        const auto value = Murmur2::hash(&reader, bufferSize, filter, 1);
        QVERIFY(value.has_value());
        QCOMPARE(*value, reference(input, filter, 1));
    }

    // An input that fits into the buffer is read once, so that devices that cannot seek work too.
    void smallInputIsReadOnce()
    {
        MemoryReader small(QByteArray("some bytes"));
        QVERIFY(Murmur2::hash(&small, 4096, isWhitespace).has_value());
        QCOMPARE(small.rewinds(), 0);

        MemoryReader large(sample(10000, 5, 4));
        QVERIFY(Murmur2::hash(&large, 4096, isWhitespace).has_value());
        QCOMPARE(large.rewinds(), 1);
    }

    // A digest of part of the input must not pass for the input's.
    void incompleteReadingGivesNoHash_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::newRow("read error on the second reading") << Fault::ErrorPartWay;
        QTest::newRow("reads stop short of the end") << Fault::StallPartWay;
        QTest::newRow("input shrank between the readings") << Fault::ShorterSecondReading;
        QTest::newRow("rewind did nothing") << Fault::NoRewind;
    }
    void incompleteReadingGivesNoHash()
    {
        QFETCH(Fault, fault);
        MemoryReader reader(sample(10000, 5, 5), 1000, fault);
        QVERIFY(!Murmur2::hash(&reader, 1024, isWhitespace).has_value());
    }
};

QTEST_GUILESS_MAIN(Murmur2Test)
#include "Murmur2Test.moc"
