/*
 * Tests Hashing: the names of its algorithms and its hash function for bytes, file paths and open
 * or closed devices. Digests are compared with fixed values for short input and with
 * QCryptographicHash for a large file. FailingDevice and a stop callback interrupt the reading,
 * and the result must then be an empty string. The device tests also check that hash leaves the
 * device closed, whatever the outcome.
 */
#include "utils/Hashing.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>

#include "TestSupport.h"

using Hashing::Algorithm;

namespace {

// Delivers `good` bytes of its data, then fails the way a disk error or a vanished share does.
class FailingDevice : public QIODevice {
public:
    // Error makes a read return -1. Stall makes it return 0, which for a sequential device means
    // no data at the moment and so is easily mistaken for the end.
    enum class Failure { Error, Stall };

    FailingDevice(QByteArray data, qint64 good, Failure failure) : m_data(std::move(data)), m_good(good), m_failure(failure) {}

    // A sequential device has no position to seek to and no size to rely on, so the hashing code
    // has to go by what its reads return.
    bool isSequential() const override { return true; }
    // Counts the undelivered rest too, including the part beyond m_good that never comes. The
    // device therefore does not claim to be at its end when it fails, and the shortfall can be
    // noticed. The base class adds what QIODevice holds in its own buffer.
    qint64 bytesAvailable() const override { return m_data.size() - m_delivered + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        // m_delivered never passes m_good, because each read is cut to the difference. Once the
        // two are equal, each further read fails in the chosen way.
        if (m_delivered >= m_good)
            return m_failure == Failure::Error ? -1 : 0;
        const qint64 count = std::min(maxSize, m_good - m_delivered);
        std::memcpy(data, m_data.constData() + m_delivered, count);
        m_delivered += count;
        return count;
    }
    // Pure virtual in QIODevice, so it has to be defined. Writing is refused.
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_good;
    Failure m_failure;
    qint64 m_delivered = 0;
};

// A fixed seed gives the same bytes on each run.
QByteArray randomBytes(qsizetype size)
{
    QByteArray data(size, Qt::Uninitialized);
    QRandomGenerator random(7);
    for (char& byte : data)
        byte = static_cast<char>(random.bounded(256));
    return data;
}

}  // namespace

// Lets both enums serve as column types of test data, which Qt stores by meta type. The macro has
// to stand outside any namespace and before the first use of the types.
Q_DECLARE_METATYPE(Algorithm)
Q_DECLARE_METATYPE(FailingDevice::Failure)

class HashingTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void algorithmNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Algorithm>("algorithm");
        QTest::newRow("md4") << "md4" << Algorithm::Md4;
        QTest::newRow("md5") << "md5" << Algorithm::Md5;
        QTest::newRow("sha1") << "sha1" << Algorithm::Sha1;
        QTest::newRow("sha256") << "sha256" << Algorithm::Sha256;
        QTest::newRow("sha512") << "sha512" << Algorithm::Sha512;
        QTest::newRow("murmur2") << "murmur2" << Algorithm::Murmur2;
    }
    void algorithmNames()
    {
        QFETCH(QString, name);
        QFETCH(Algorithm, algorithm);
        // Checks both directions, so a name and its enum value cannot drift apart.
        QCOMPARE(Hashing::algorithmFromString(name), algorithm);
        QCOMPARE(Hashing::algorithmToString(algorithm), name);
    }

    void unknownAlgorithmNames_data()
    {
        QTest::addColumn<QString>("name");
        // Names are matched exactly, with no folding of case and no removal of dashes. The word
        // unknown is no algorithm either and gives the same value as any other strange text.
        QTest::newRow("upper case") << "SHA1";
        QTest::newRow("with a dash") << "sha-1";
        QTest::newRow("empty") << "";
        QTest::newRow("its own name") << "unknown";
    }
    void unknownAlgorithmNames()
    {
        QFETCH(QString, name);
        QCOMPARE(Hashing::algorithmFromString(name), Algorithm::Unknown);
        QCOMPARE(Hashing::hash(QByteArray("abc"), Hashing::algorithmFromString(name)), QString());
    }

    void unknownValuesHaveTheUnknownName()
    {
        QCOMPARE(Hashing::algorithmToString(Algorithm::Unknown), "unknown");
        // Values outside the enum, above and below its range, must fall back to the same name and
        // not index past a table.
        QCOMPARE(Hashing::algorithmToString(static_cast<Algorithm>(42)), "unknown");
        QCOMPARE(Hashing::algorithmToString(static_cast<Algorithm>(-1)), "unknown");
    }

    void digestsOfBytes_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<Algorithm>("algorithm");
        QTest::addColumn<QString>("expected");
        const QByteArray abc("abc");
        QTest::newRow("md4") << abc << Algorithm::Md4 << "a448017aaf21d8525fc10ae87aa6729d";
        QTest::newRow("md5") << abc << Algorithm::Md5 << "900150983cd24fb0d6963f7d28e17f72";
        QTest::newRow("sha1") << abc << Algorithm::Sha1 << "a9993e364706816aba3e25717850c26c9cd0d89d";
        QTest::newRow("sha256") << abc << Algorithm::Sha256 << "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
        QTest::newRow("sha512") << abc << Algorithm::Sha512
                                << "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd454d"
                                   "4423643ce80e2a9ac94fa54ca49f";
        // Murmur2 results are written as decimal numbers, the other digests as lower-case hex.
        QTest::newRow("murmur2") << abc << Algorithm::Murmur2 << "1621425345";
        // 3376380438 does not fit a signed 32-bit integer, where it would read as -918586858.
        QTest::newRow("murmur2 above 2^31 is unsigned") << QByteArray("abcd") << Algorithm::Murmur2 << "3376380438";
        QTest::newRow("md5 of nothing") << QByteArray() << Algorithm::Md5 << "d41d8cd98f00b204e9800998ecf8427e";
        // Tab, line feed, carriage return and space are dropped before murmur2 runs, so nothing is
        // left here. The value is that of empty input with seed 1.
        QTest::newRow("murmur2 of whitespace only") << QByteArray(" \t\r\n") << Algorithm::Murmur2 << "1540447798";
        QTest::newRow("unknown") << abc << Algorithm::Unknown << "";
    }
    void digestsOfBytes()
    {
        QFETCH(QByteArray, data);
        QFETCH(Algorithm, algorithm);
        QFETCH(QString, expected);
        QCOMPARE(Hashing::hash(data, algorithm), expected);
    }

    // Files bigger than every read buffer, against Qt's own implementations.
    void digestsOfFiles_data()
    {
        QTest::addColumn<Algorithm>("algorithm");
        QTest::addColumn<QCryptographicHash::Algorithm>("qtAlgorithm");
        // Murmur2 has no row because Qt offers no implementation to compare with.
        QTest::newRow("md4") << Algorithm::Md4 << QCryptographicHash::Md4;
        QTest::newRow("md5") << Algorithm::Md5 << QCryptographicHash::Md5;
        QTest::newRow("sha1") << Algorithm::Sha1 << QCryptographicHash::Sha1;
        QTest::newRow("sha256") << Algorithm::Sha256 << QCryptographicHash::Sha256;
        QTest::newRow("sha512") << Algorithm::Sha512 << QCryptographicHash::Sha512;
    }
    void digestsOfFiles()
    {
        QFETCH(Algorithm, algorithm);
        QFETCH(QCryptographicHash::Algorithm, qtAlgorithm);
        QTemporaryDir folder;
        const QString path = folder.filePath("big.bin");
        // 4194304 + 307200 + 5 = 4501509 bytes. The odd 5 bytes make the last read a short one
        // that does not end on a hash block boundary.
        const QByteArray data = randomBytes(4 * 1024 * 1024 + 300 * 1024 + 5);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(data);
        // Closing flushes the written bytes, so that hash, which opens the path itself, sees the
        // whole file.
        file.close();
        QCOMPARE(Hashing::hash(path, algorithm), QString::fromLatin1(QCryptographicHash::hash(data, qtAlgorithm).toHex()));
    }

    // The fingerprint CurseForge gives this real file.
    void curseForgeFingerprintOfRealFile()
    {
        const QString path = TestSupport::fixturePath("real/api/curseforge/fingerprint-input.test.txt");
        // Checks the size first, so a fixture that was altered, for instance in its line endings,
        // is told apart from a wrong hash.
        QCOMPARE(QFileInfo(path).size(), 3048);
        QCOMPARE(Hashing::hash(path, Algorithm::Murmur2), "3069266640");
    }

    void unreadableFilesHaveNoHash_data()
    {
        QTest::addColumn<QString>("relativePath");
        QTest::newRow("missing") << "missing.jar";
        QTest::newRow("folder") << "folder.jar";
    }
    void unreadableFilesHaveNoHash()
    {
        QFETCH(QString, relativePath);
        QTemporaryDir folder;
        // The folder exists in both rows and has a name like a file's, so that row tests a path
        // that is present but cannot be read as a file.
        QVERIFY(QDir(folder.path()).mkdir("folder.jar"));
        for (Algorithm algorithm : {Algorithm::Sha1, Algorithm::Murmur2})
            QCOMPARE(Hashing::hash(folder.filePath(relativePath), algorithm), QString());
    }

    // A read that fails part way must give no hash, never the digest of what was read before.
    void failedReadGivesNoHash_data()
    {
        QTest::addColumn<Algorithm>("algorithm");
        QTest::addColumn<FailingDevice::Failure>("failure");
        for (Algorithm algorithm :
             {Algorithm::Md4, Algorithm::Md5, Algorithm::Sha1, Algorithm::Sha256, Algorithm::Sha512, Algorithm::Murmur2}) {
            const QString name = Hashing::algorithmToString(algorithm);
            // The algorithm's name goes into the row name, since each algorithm gets two rows and
            // they must be told apart in the output.
            QTest::addRow("%s, read error", qPrintable(name)) << algorithm << FailingDevice::Failure::Error;
            QTest::addRow("%s, reads stall", qPrintable(name)) << algorithm << FailingDevice::Failure::Stall;
        }
    }
    void failedReadGivesNoHash()
    {
        QFETCH(Algorithm, algorithm);
        QFETCH(FailingDevice::Failure, failure);
        // 307200 of 1048576 bytes arrive before the failure, so a digest of the partial data would
        // be there to return by mistake.
        FailingDevice device(randomBytes(1024 * 1024), 300 * 1024, failure);
        QVERIFY(device.open(QIODevice::ReadOnly));
        // Also a check: Qt Test fails the test if the announced message does not appear.
        QTest::ignoreMessage(QtCriticalMsg, "Failed to read JAR to create hash!");
        QCOMPARE(Hashing::hash(&device, algorithm), QString());
        QVERIFY(!device.isOpen());
    }

    // Closed devices are opened for reading; every device is closed afterwards.
    void deviceIsLeftClosed_data()
    {
        QTest::addColumn<bool>("openedByCaller");
        QTest::addColumn<Algorithm>("algorithm");
        QTest::newRow("closed, sha1") << false << Algorithm::Sha1;
        QTest::newRow("open, sha1") << true << Algorithm::Sha1;
        QTest::newRow("closed, murmur2") << false << Algorithm::Murmur2;
        // No hash is computed in this row, yet the device must still be closed.
        QTest::newRow("open, unknown algorithm") << true << Algorithm::Unknown;
    }
    void deviceIsLeftClosed()
    {
        QFETCH(bool, openedByCaller);
        QFETCH(Algorithm, algorithm);
        QBuffer buffer;
        buffer.setData("abc");
        if (openedByCaller)
            QVERIFY(buffer.open(QIODevice::ReadOnly));
        // The expected value comes from the overload for bytes, so both must agree. For the
        // unknown algorithm both are empty.
        QCOMPARE(Hashing::hash(&buffer, algorithm), Hashing::hash(QByteArray("abc"), algorithm));
        QVERIFY(!buffer.isOpen());
    }

    void stopRequestGivesNoHash_data()
    {
        QTest::addColumn<Algorithm>("algorithm");
        QTest::newRow("sha512") << Algorithm::Sha512;
        QTest::newRow("murmur2") << Algorithm::Murmur2;
    }
    void stopRequestGivesNoHash()
    {
        QFETCH(Algorithm, algorithm);
        QBuffer buffer;
        buffer.setData(randomBytes(1000));
        int asked = 0;
        // The third argument is asked during hashing whether to stop. It says yes at the first
        // question, and the counter then proves that it was asked at all, even for only 1000
        // bytes.
        QCOMPARE(Hashing::hash(&buffer, algorithm, [&asked] { return ++asked > 0; }), QString());
        QVERIFY(asked > 0);
        QVERIFY(!buffer.isOpen());
    }
};

QTEST_GUILESS_MAIN(HashingTest)
#include "HashingTest.moc"
