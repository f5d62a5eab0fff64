/*
 * Tests GZip's whole-buffer functions, zip and unzip, and its streaming reader,
 * readGzFileByBlocks. The helpers make the input: repeatable noise, gzip data from GZip::zip
 * itself, other deflate framings straight from zlib, and fixture files. The tests pass such input
 * to one reader or both and compare the output, the message and the size of the blocks. zip and
 * unzip report success as a bool, while the streaming reader returns a message that is empty when
 * nothing went wrong.
 */
#include "utils/GZip.h"

#include "TestSupport.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <zlib.h>

namespace {

// The seed is fixed, so a size gives the same bytes on each run and a failure can be repeated.
// Evenly spread byte values leave deflate nothing to shorten.
QByteArray noise(qsizetype size)
{
    QRandomGenerator generator(7);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& byte : bytes)
        byte = static_cast<char>(generator.bounded(256));
    return bytes;
}

// Ends the program with qFatal on failure, since QVERIFY returns without a value and so cannot be
// used in a function that returns one.
QByteArray gzipped(const QByteArray& data)
{
    QByteArray out;
    if (!GZip::zip(data, out))
        qFatal("zip failed");
    return out;
}

// A stream in another framing than gzip: windowBits 15 is the zlib wrapper, -15 raw deflate.
QByteArray deflated(const QByteArray& data, int windowBits)
{
    z_stream stream{};
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    // deflateBound needs the initialised stream and gives an upper limit for the compressed size,
    // so one deflate call with Z_FINISH has room for the whole stream. The buffer is cut to
    // total_out afterwards.
    QByteArray out(static_cast<qsizetype>(deflateBound(&stream, data.size())), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = data.size();
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = out.size();
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// Streams source to its end; returns the message and what the blocks held.
std::pair<QString, QByteArray> streamAll(QFile* source)
{
    QByteArray streamed;
    // Returning true from the callback asks for the next block.
    const QString message = GZip::readGzFileByBlocks(source, [&streamed](const QByteArray& block) {
        streamed += block;
        return true;
    });
    return {message, streamed};
}

QByteArray readFixture(const QString& name)
{
    QFile file(TestSupport::fixturePath(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture");
    return file.readAll();
}

}  // namespace

class GZipTest : public QObject {
    Q_OBJECT

private:
    // The folder and its files go away together with the test object.
    QTemporaryDir m_dir;

    // Truncating lets the rows of one test reuse a file name without leftovers of a longer earlier
    // file. The local QFile closes when the method returns, which flushes the bytes before the
    // caller opens the path again.
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(bytes);
        return path;
    }

private slots:
    // Qt Test runs a slot ending in _data first, then calls the slot of the same name once for
    // each row it added.
    void roundTrip_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("one byte") << QByteArray("x");
        QTest::newRow("compresses well, output doubles many times") << QByteArray(4 * 1024 * 1024, 'a');
        QTest::newRow("does not compress") << noise(300000);
    }
    void roundTrip()
    {
        QFETCH(QByteArray, data);
        // Both output buffers start with old content, so the test also shows that it is replaced
        // and not appended to.
        QByteArray packed("stale");
        QVERIFY(GZip::zip(data, packed));
        // Empty data packs to an empty buffer, not to a gzip stream with nothing in it, and unzip
        // must turn that empty buffer back into empty data. Other data starts with the two gzip
        // magic bytes.
        if (data.isEmpty())
            QVERIFY(packed.isEmpty());
        else
            QVERIFY(packed.startsWith("\x1f\x8b"));
        QByteArray unpacked("stale");
        QVERIFY(GZip::unzip(packed, unpacked));
        QCOMPARE(unpacked, data);
    }

    void unzipRealFiles_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<qsizetype>("size");
        QTest::addColumn<QByteArray>("contains");
        QTest::newRow("classic NBT test file") << "real/nbt/bigtest.nbt" << qsizetype(1544)
                                               << QByteArray("HELLO WORLD THIS IS A TEST STRING");
        QTest::newRow("level data, grows five times")
            << "real/nbt/level.1.21.11-micanbt.dat" << qsizetype(84002) << QString::fromUtf8("长期生存世界").toUtf8();
    }
    void unzipRealFiles()
    {
        QFETCH(QString, fixture);
        QFETCH(qsizetype, size);
        QFETCH(QByteArray, contains);
        QByteArray unpacked;
        QVERIFY(GZip::unzip(readFixture(fixture), unpacked));
        QCOMPARE(unpacked.size(), size);
        QVERIFY(unpacked.contains(contains));

        // The same file goes through the streaming reader, which must deliver the bytes unzip
        // gave, with an empty message.
        QFile file(TestSupport::fixturePath(fixture));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(streamAll(&file), std::pair(QString(), unpacked));
    }

    void unzipRefuses_data()
    {
        const QByteArray text = QByteArray("some text to compress ").repeated(100);
        const QByteArray packed = gzipped(text);
        QTest::addColumn<QByteArray>("input");
        QTest::newRow("zlib wrapper") << deflated(text, 15);
        QTest::newRow("raw deflate") << deflated(text, -15);
        // A gzip stream ends with 8 bytes of checksum and length, so cutting 12 removes these and
        // the last 4 bytes of deflate data.
        QTest::newRow("truncated gzip") << packed.left(packed.size() - 12);
        // The fixed part of a gzip header is 10 bytes long, so no compressed data follows it here.
        QTest::newRow("only a gzip header") << packed.left(10);
        QTest::newRow("garbage") << noise(1000);
    }
    void unzipRefuses()
    {
        QFETCH(QByteArray, input);
        QByteArray output;
        QVERIFY(!GZip::unzip(input, output));
    }

    // Gzip allows several members in a row. unzip succeeds after the first and ignores what
    // follows, whether that is another member or junk.
    void unzipReadsOnlyTheFirstMember()
    {
        QByteArray output;
        QVERIFY(GZip::unzip(gzipped("first") + gzipped("second") + "trailing junk", output));
        QCOMPARE(output, QByteArray("first"));
    }

    // A few kilobytes that inflate to megabytes must stop at the caller's limit, not exhaust memory.
    void unzipStopsAtTheOutputLimit_data()
    {
        QTest::addColumn<qsizetype>("limit");
        QTest::addColumn<bool>("succeeds");
        const qsizetype size = 1024 * 1024;
        // The limit is inclusive. For 1048576 bytes of output, limits of 131072 and 1048575 fail,
        // while 1048576 and 1048577 succeed.
        QTest::newRow("far below") << size / 8 << false;
        QTest::newRow("one byte short") << size - 1 << false;
        QTest::newRow("exactly the output") << size << true;
        QTest::newRow("above") << size + 1 << true;
    }
    void unzipStopsAtTheOutputLimit()
    {
        QFETCH(qsizetype, limit);
        QFETCH(bool, succeeds);
        const QByteArray bomb = gzipped(QByteArray(1024 * 1024, '\0'));
        QByteArray output;
        QCOMPARE(GZip::unzip(bomb, output, limit), succeeds);
        // Holds for the failing rows too: whatever is left in output after a refusal may not
        // exceed the limit.
        QVERIFY(output.size() <= limit);
    }

    // zlib's counters are 32 bits wide: buffers past 4 GiB fail instead of wrapping. The buffer is
    // reserved but never touched, so no memory is spent.
    void buffersPastFourGibibytesFail()
    {
        QByteArray huge;
        // Address space for the buffer may be refused on a small or restricted machine. That says
        // nothing about GZip, so the test is skipped and not failed.
        try {
            huge = QByteArray(GZip::MaxBufferSize + 1, Qt::Uninitialized);
        } catch (const std::bad_alloc&) {
            QSKIP("cannot reserve 4 GiB of address space");
        }
        QByteArray output;
        QVERIFY(!GZip::zip(huge, output));
        QVERIFY(!GZip::unzip(huge, output));
    }

    void readByBlocks_data()
    {
        // 19 bytes repeated 10000 times give 190000 bytes, which need at least 12 blocks of 16384
        // bytes.
        const QByteArray text = QByteArray("line of a log file\n").repeated(10000);
        const QByteArray packed = gzipped(text);
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<QString>("error");
        QTest::newRow("whole file") << packed << text << QString();
        QTest::newRow("trailing bytes after the stream") << packed + "junk" << text << QString();
        // An empty file is an error for the streaming reader, whereas unzip accepts an empty
        // buffer.
        QTest::newRow("empty file") << QByteArray() << QByteArray() << "invalid or incomplete deflate data";
        QTest::newRow("not gzip") << QByteArray("plain text, not compressed") << QByteArray() << "invalid or incomplete deflate data";
        // A truncated file hands over the beginning it could read, then fails.
        QTest::newRow("truncated") << packed.left(packed.size() / 2) << text << "invalid or incomplete deflate data";
    }
    void readByBlocks()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, expected);
        QFETCH(QString, error);
        QFile source(writeFile(QStringLiteral("blocks.gz"), file));
        QVERIFY(source.open(QIODevice::ReadOnly));
        QByteArray streamed;
        int calls = 0;
        qsizetype largest = 0;
        QCOMPARE(GZip::readGzFileByBlocks(&source,
                                          [&](const QByteArray& block) {
                                              ++calls;
                                              largest = std::max(largest, block.size());
                                              streamed += block;
                                              return true;
                                          }),
                 error);
        // A block never holds more than 16384 bytes, however well the data was compressed.
        QVERIFY(largest <= 16384);
        if (file.isEmpty())
            QCOMPARE(calls, 0);
        // Without an error the blocks must add up to the whole text. With an error and an expected
        // text they must form a real beginning of it: not empty, shorter than the text and equal
        // to its first bytes. The rows with an error and no expected text check only the message
        // and the limits on calls and block size.
        if (error.isEmpty()) {
            QCOMPARE(streamed, expected);
        } else if (!expected.isEmpty()) {
            QVERIFY(!streamed.isEmpty());
            QVERIFY(streamed.size() < expected.size());
            QVERIFY(expected.startsWith(streamed));
        }
    }

    void readByBlocksStartsAtTheFilePosition()
    {
        const QByteArray text = QByteArray("payload ").repeated(5000);
        QFile source(writeFile(QStringLiteral("prefixed.gz"), "HEADER" + gzipped(text)));
        QVERIFY(source.open(QIODevice::ReadOnly));
        // Skips the 6 bytes of HEADER. The reader must start there and not rewind, or it would
        // meet bytes that are no gzip header.
        QVERIFY(source.seek(6));
        QCOMPARE(streamAll(&source), std::pair(QString(), text));
    }

    void readByBlocksStopsWhenAsked()
    {
        // 200000 bytes would take at least 13 blocks, so a single call proves that returning false
        // ended the reading. Stopping this way is no error, hence the empty message.
        QFile source(writeFile(QStringLiteral("stop.gz"), gzipped(noise(200000))));
        QVERIFY(source.open(QIODevice::ReadOnly));
        int calls = 0;
        QCOMPARE(GZip::readGzFileByBlocks(&source,
                                          [&calls](const QByteArray&) {
                                              ++calls;
                                              return false;
                                          }),
                 QString());
        QCOMPARE(calls, 1);
    }

    void readByBlocksReportsFileErrors()
    {
        // The file exists and holds valid gzip data but is never opened, so reading it is what
        // fails. The expected Qt warning must be announced before the call that causes it.
        QFile closed(writeFile(QStringLiteral("closed.gz"), gzipped("x")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("device not open"));
        QCOMPARE(GZip::readGzFileByBlocks(&closed, [](const QByteArray&) { return true; }), QString("error handling file"));
    }
};

QTEST_GUILESS_MAIN(GZipTest)
#include "GZipTest.moc"
