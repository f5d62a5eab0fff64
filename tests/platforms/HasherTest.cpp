/*
 * Runs hashing tasks against real files and pipes in a temporary folder and compares their digests
 * with Hashing::hash over the same bytes in memory. initTestCase writes one large file that the
 * digest tests share, and the data functions feed algorithm names, failing inputs and platforms to
 * their test functions. The abort and destruction tests read from a named pipe instead, because a
 * reader of an open but empty pipe stays blocked until the test closes it. Those two follow a
 * fixed order: start, open the writer, write, wait until the pipe is drained, then act.
 */
#include "platforms/Hasher.h"

#include "TaskFixtures.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

using Hashing::Algorithm;
using Hashing::Hasher;
using ModPlatform::ResourceProvider;

// Test data cells are stored as QVariant, so the enum needs a metatype before platformHashers_data
// can declare a column of it.
Q_DECLARE_METATYPE(Hashing::Algorithm)

namespace {

// A pipe in the file system: the hasher's job blocks on it until the test writes or closes it, which shows
// when the job runs and holds it there.
class Fifo {
public:
    // mkfifo also fails when the path already exists, so each test uses its own pipe name and
    // checks made() first.
    explicit Fifo(const QString& path) : m_path(path) { m_made = ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }
    ~Fifo() { closeWriter(); }

    bool made() const { return m_made; }
    // Succeeds once a reader has the pipe open.
    bool openWriter()
    {
        // With O_NONBLOCK, opening a pipe for writing fails at once while there is no reader,
        // instead of blocking the test thread. That makes the call fit for polling, and a
        // descriptor that is already open is kept.
        if (m_writer < 0)
            m_writer = ::open(QFile::encodeName(m_path).constData(), O_WRONLY | O_NONBLOCK);
        return m_writer >= 0;
    }
    // A short write counts as failure, so true means the whole block is in the pipe.
    bool write(const QByteArray& data) { return ::write(m_writer, data.constData(), data.size()) == data.size(); }
    // Bytes written that the reader has not taken yet; once none are left, the reader waits inside a read.
    int unread() const
    {
        // Stays -1 if the ioctl fails, so an error can't be mistaken for a drained pipe.
        int count = -1;
        ::ioctl(m_writer, FIONREAD, &count);
        return count;
    }
    void closeWriter()
    {
        // Closing the only writer gives the reader end of file. The reset to -1 lets a test close
        // early and the destructor call this again without closing a foreign descriptor.
        if (m_writer >= 0)
            ::close(m_writer);
        m_writer = -1;
    }

private:
    QString m_path;
    bool m_made = false;
    int m_writer = -1;
};

}  // namespace

class HasherTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_folder;
    QString m_file;
    // Kept in memory after it is written, since the expected digests are computed from it.
    QByteArray m_content;

private Q_SLOTS:
    void initTestCase()
    {
        // A failure here makes Qt Test skip the test functions, which could not work without the
        // folder and file.
        QVERIFY(m_folder.isValid());
        m_file = m_folder.filePath("mod.jar");
        // Bigger than one read buffer, with some whitespace.
        for (int i = 0; i < 5 * 1024 * 1024 / 16; ++i)
            m_content.append(QByteArray::number(i * 2654435761u, 16).rightJustified(15, ' ') + '\n');
        // The local QFile closes at the end of this function, which flushes the data before a
        // hasher opens the path.
        QFile file(m_file);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(m_content), m_content.size());
    }

    void hashesTheFile_data()
    {
        QTest::addColumn<QString>("algorithm");
        for (const char* name : {"md4", "md5", "sha1", "sha256", "sha512", "murmur2"})
            QTest::newRow(name) << name;
    }
    void hashesTheFile()
    {
        QFETCH(QString, algorithm);
        const Hasher::Ptr hasher = Hashing::createHasher(m_file, algorithm);
        // The spy is attached before the task runs, or a result delivered during the run would be
        // missed.
        QSignalSpy results(hasher.get(), &Hasher::resultsReady);
        QVERIFY(hasher->getResult().isEmpty());
        QVERIFY(TestSupport::runToEnd(*hasher));
        const QString expected = Hashing::hash(m_content, Hashing::algorithmFromString(algorithm));
        QVERIFY(hasher->wasSuccessful());
        QCOMPARE(hasher->getResult(), expected);
        QCOMPARE(results.count(), 1);
        QCOMPARE(results.first().first().toString(), expected);
    }

    void failsWithoutHash_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("algorithm");
        // The file exists here, so the failure comes from the name alone: "SHA1" isn't accepted
        // where "sha1" is.
        QTest::newRow("upper-case name") << "mod.jar"
                                         << "SHA1";
        QTest::newRow("missing file") << "missing.jar"
                                      << "sha1";
        QTest::newRow("missing file, fingerprint") << "missing.jar"
                                                   << "murmur2";
    }
    void failsWithoutHash()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, algorithm);
        Hasher hasher(m_folder.filePath(fileName), algorithm);
        QSignalSpy results(&hasher, &Hasher::resultsReady);
        QVERIFY(TestSupport::runToEnd(hasher));
        // An unknown algorithm and an unreadable file end with the same reason, and neither emits
        // resultsReady.
        QCOMPARE(hasher.failReason(), "Empty hash!");
        QVERIFY(hasher.getResult().isEmpty());
        QCOMPARE(results.count(), 0);
    }

    void platformHashers_data()
    {
        QTest::addColumn<ResourceProvider>("provider");
        QTest::addColumn<Algorithm>("algorithm");
        QTest::newRow("Modrinth") << ResourceProvider::MODRINTH << Algorithm::Sha512;
        QTest::newRow("CurseForge") << ResourceProvider::FLAME << Algorithm::Murmur2;
    }
    void platformHashers()
    {
        QFETCH(ResourceProvider, provider);
        QFETCH(Algorithm, algorithm);
        const Hasher::Ptr hasher = Hashing::createHasher(m_file, provider);
        QVERIFY(hasher);
        QVERIFY(TestSupport::runToEnd(*hasher));
        QCOMPARE(hasher->getResult(), Hashing::hash(m_content, algorithm));
    }

    void noHasherForUnknownPlatform()
    {
        // Must be announced before the call that logs it; the test also fails if the message never
        // comes.
        QTest::ignoreMessage(QtCriticalMsg, "[Hashing] Unrecognized mod platform!");
        QVERIFY(!Hashing::createHasher(m_file, static_cast<ResourceProvider>(7)));
    }

    void abortWhileHashing()
    {
        Fifo fifo(m_folder.filePath("abort.pipe"));
        QVERIFY(fifo.made());
        const Hasher::Ptr hasher = Hashing::createHasher(m_folder.filePath("abort.pipe"), "sha1");
        QSignalSpy results(hasher.get(), &Hasher::resultsReady);
        QSignalSpy aborted(hasher.get(), &Task::aborted);
        QVERIFY(!hasher->abort());  // nothing runs yet

        hasher->start();
        // Opening succeeds only once the job has opened the reading end, so this proves that the
        // job is running.
        QTRY_VERIFY(fifo.openWriter());
        QVERIFY(fifo.write("first part"));
        QTRY_COMPARE(fifo.unread(), 0);
        QVERIFY(hasher->abort());
        // The job notices once its read returns and ends without a digest.
        fifo.closeWriter();
        // wait() notices only signals that arrive while it waits; the count covers one that was
        // delivered before.
        QVERIFY(aborted.wait(10000) || aborted.count() == 1);
        QCOMPARE(hasher->isFinished(), true);
        QCOMPARE(hasher->wasSuccessful(), false);
        QCOMPARE(results.count(), 0);
        QVERIFY(hasher->getResult().isEmpty());
        QVERIFY(!hasher->abort());
    }

    // Destroying a running hasher waits for its job: nothing reads the file after the task is gone.
    void destructionWaitsForTheJob()
    {
        Fifo fifo(m_folder.filePath("destroy.pipe"));
        QVERIFY(fifo.made());
        auto* hasher = new Hasher(m_folder.filePath("destroy.pipe"), Algorithm::Sha256);
        hasher->start();
        QTRY_VERIFY(fifo.openWriter());
        QVERIFY(fifo.write("data"));
        QTRY_COMPARE(fifo.unread(), 0);

        // The job can only end once the pipe is closed, which happens a little later on another thread.
        std::atomic_bool closed = false;
        std::thread closer([&] {
            QThread::msleep(200);
            closed = true;
            // The flag is set before the pipe closes, so a destructor released by that close is
            // sure to find it true.
            fifo.closeWriter();
        });
        delete hasher;
        // Read before join(), because after the join the flag would be true whether or not the
        // destructor had waited.
        const bool waited = closed;
        // The join comes before the check: a failing QVERIFY returns early, and destroying a
        // thread that is still joinable ends the program.
        closer.join();
        QVERIFY(waited);
    }
};

QTEST_GUILESS_MAIN(HasherTest)
#include "HasherTest.moc"
