/*
 * Runs the FS read, write, append and timestamp functions on real files in temporary folders and
 * compares contents, error texts and leftover files. The same executable also serves as the
 * process that gets killed: main hands over to keepWriting when given --keep-writing, and
 * killedWriterLeavesWholeFile starts it that way. The two sides share generation(), which builds
 * the contents in the child and lets generationOf() check them in the parent. Failures are
 * provoked with a file size limit, a socket file, permission bits and a file standing where a
 * folder is needed.
 */
#include "filesystem/FileIO.h"
#include "filesystem/SavePathRegistry.h"

#include "TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <csignal>
#include <optional>

namespace {

// One version of the file the killed writer keeps replacing: a header naming the generation, then a
// fill whose length and byte depend on it, so any mix of two versions or a cut-off one is detected.
QByteArray generation(int n)
{
    QByteArray data = QByteArray::number(n).rightJustified(8, '0') + '\n';
    // For n = 5 the header is "00000005" and the fill is 512 KiB of 'f', since 5 % 4 = 1 doubles
    // the base length. Neighbouring generations differ in both length and fill byte.
    data.append(QByteArray((256 * 1024) * (1 + n % 4), char('a' + n % 26)));
    return data;
}

// Reads the number from the first eight bytes, then rebuilds that whole generation and compares.
// Empty data or a header that is no number gives nullopt, as does a single wrong or lacking byte
// further on.
std::optional<int> generationOf(const QByteArray& data)
{
    bool ok = false;
    const int n = data.left(8).toInt(&ok);
    if (!ok || data != generation(n))
        return std::nullopt;
    return n;
}

// Loops until a write fails, so in the normal case only a kill ends it. The exit code 2 then tells
// a failed write apart from a kill.
int keepWriting(const QString& path)
{
    for (int n = 1;; ++n) {
        if (!FS::write(path, generation(n)))
            return 2;
        // Sent only after generation 1 has been written, so a parent that has seen this line can
        // rely on finding generation 1 or later. The raw write call bypasses stdio buffering,
        // which could hold the line back.
        if (n == 1)
            ::write(STDOUT_FILENO, "ready\n", 6);
    }
}

// Writes beyond the limit fail (EFBIG) while it is in place, even for root.
class FileSizeLimit {
public:
    // The default action of SIGXFSZ would end the process, so it is ignored and the write call
    // returns an error instead. The signal stays ignored after the destructor has run.
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_previous);
        rlimit limited = m_previous;
        // Only the soft limit is lowered. The hard limit keeps its value, because an unprivileged
        // process could not raise it again in the destructor.
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    // The limit covers the whole process, so an object of this class should live only around the
    // call under test.
    ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &m_previous); }

private:
    rlimit m_previous{};
};

// A socket file exists but cannot be opened, not even by root. Bound by a relative name, since socket
// paths are limited to about a hundred bytes.
bool makeSocketFile(const QString& folder, const QString& name)
{
    const QString previous = QDir::currentPath();
    // The working folder belongs to the whole process and relative paths elsewhere depend on it,
    // so it is put back below whether or not the bind worked.
    if (!QDir::setCurrent(folder))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    qstrncpy(address.sun_path, QFile::encodeName(name).constData(), sizeof(address.sun_path));
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    // Closing the descriptor does not remove the name that bind created. The socket file stays in
    // the folder for the test to use.
    if (fd >= 0)
        ::close(fd);
    QDir::setCurrent(previous);
    return bound;
}

// Creates or truncates the file but not its parent folders, so callers must make those first. A
// short write counts as failure.
bool writeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

}  // namespace

// Tests that use m_dir share one folder and therefore pick different file names. Those that list a
// folder to look for leftovers create a QTemporaryDir of their own, where no other test's files
// can show up.
class FileIOTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString path(const QString& name) const { return m_dir.filePath(name); }

private Q_SLOTS:
    // A failure here makes Qt Test skip the remaining test functions, which would otherwise work
    // with an unusable folder.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void readReturnsWholeFile_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::newRow("empty") << QByteArray();
        QByteArray binary;
        // The pattern repeats every 251 bytes, which does not divide common block sizes: offset
        // 4096 holds 80, not 0. A dropped, repeated or swapped block thus changes the data. The
        // bytes include zero and values above 127, so text handling would show too.
        for (int i = 0; i < 3 * 1024 * 1024; ++i)
            binary.append(char(i % 251));
        QTest::newRow("binary, several MiB") << binary;
    }
    void readReturnsWholeFile()
    {
        QFETCH(QByteArray, contents);
        const QString file = path(QStringLiteral("read.bin"));
        QVERIFY(writeFile(file, contents));
        auto result = FS::read(file);
        QVERIFY(result);
        QCOMPARE(*result, contents);
    }

    void readFailures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("missing file") << QStringLiteral("missing.txt");
        QTest::newRow("folder") << QStringLiteral("a-folder");
    }
    void readFailures()
    {
        QFETCH(QString, name);
        // This runs for both rows. The second call returns false because the folder exists
        // already, so its result is not checked.
        QDir(m_dir.path()).mkdir(QStringLiteral("a-folder"));
        const QString file = path(name);
        auto result = FS::read(file);
        QVERIFY(!result);
        const QString prefix = QStringLiteral("Unable to open %1 for reading: ").arg(file);
        // The size check demands that a reason follows the prefix, without fixing its wording,
        // which comes from the system.
        QVERIFY2(result.error().startsWith(prefix) && result.error().size() > prefix.size(), qPrintable(result.error()));
    }

    void writeReplacesTarget_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("before");  // null: no file yet
        QTest::addColumn<QByteArray>("data");
        // A default-constructed QByteArray is null, while one made from "" is empty but not null.
        // The column relies on that difference to tell no file from an empty one.
        QTest::newRow("new file in missing folders") << QStringLiteral("new/deeper/file.json") << QByteArray() << QByteArray("{}");
        // Writing in place without truncating would leave "newong old text" here.
        QTest::newRow("shorter than before") << QStringLiteral("shorter.txt") << QByteArray("a long old text") << QByteArray("new");
        QTest::newRow("empty data") << QStringLiteral("emptied.txt") << QByteArray("old") << QByteArray("");
    }
    void writeReplacesTarget()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, data);
        QTemporaryDir dir;
        const QString file = dir.filePath(name);
        if (!before.isNull())
            QVERIFY(writeFile(file, before));
        auto result = FS::write(file, data);
        QVERIFY2(result, qPrintable(TestSupport::errorOf(result)));
        QCOMPARE(*FS::read(file), data);
        // Besides the target no file may remain, so a temporary file left behind by the write
        // fails the test. Hidden files are listed because such names may start with a dot.
        QCOMPARE(QDir(QFileInfo(file).path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(file).fileName()});
    }

    void writeWorksWithoutApplicationObject()
    {
        // Confirms the precondition first: with a registry present, the write below would not show
        // that FS::write copes without one.
        QVERIFY(!SavePathRegistry::current());
        QVERIFY(FS::write(path(QStringLiteral("plain-process.txt")), "x"));
    }

    void failedFolderCreationIsReported()
    {
        const QString blocker = path(QStringLiteral("blocker"));
        QVERIFY(writeFile(blocker, "a file where a folder should be"));
        const QString expected = QStringLiteral("Unable to create folder blocker (%1)").arg(QFileInfo(blocker).absoluteFilePath());
        // The parent of this path is a regular file, so no folder can be made there. The three
        // functions must report it with the same text.
        const QString file = blocker + QStringLiteral("/file.txt");
        const QByteArray data("data");
        QCOMPARE(FS::write(file, data).error(), expected);
        QCOMPARE(FS::append(file, data).error(), expected);
        QCOMPARE(FS::appendSafe(file, data).error(), expected);
    }

    void writeOverFolderFails()
    {
        const QString folder = path(QStringLiteral("occupied"));
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/inside")));
        auto result = FS::write(folder, "data");
        QVERIFY(!result);
        QVERIFY2(result.error().startsWith(QStringLiteral("Couldn't open %1 for writing: ").arg(folder)), qPrintable(result.error()));
        // The subfolder shows that the failed write neither removed nor emptied the folder it was
        // aimed at.
        QVERIFY(QFileInfo(folder + QStringLiteral("/inside")).isDir());
    }

    void failedWriteKeepsOldContents_data()
    {
        QTest::addColumn<bool>("appending");
        QTest::newRow("write") << false;
        QTest::newRow("appendSafe") << true;
    }
    void failedWriteKeepsOldContents()
    {
        QFETCH(bool, appending);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("kept.txt"));
        const QByteArray old("the previous contents");
        QVERIFY(writeFile(file, old));
        const QByteArray big(256 * 1024, 'x');
        std::expected<void, QString> result;
        {
            // The 21 old bytes are written before the limit applies, and the 256 KiB of new data
            // then exceeds 64 KiB partway through. The block lifts the limit before the checks,
            // whose output may itself go to a file.
            FileSizeLimit limit(64 * 1024);
            result = appending ? FS::appendSafe(file, big) : FS::write(file, big);
        }
        QVERIFY(!result);
        QVERIFY2(result.error().startsWith(QStringLiteral("Error writing data to %1: ").arg(file)), qPrintable(result.error()));
        QCOMPARE(*FS::read(file), old);
        // A partly written temporary file must be gone as well, not just kept away from the
        // target.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("kept.txt")});
    }

    void appendAddsToTheEnd_data()
    {
        QTest::addColumn<bool>("safe");
        QTest::addColumn<QByteArray>("before");  // null: no file yet
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QByteArray>("after");
        // Both functions get the same three cases and the same expected results, so they may
        // differ in how they write but not in what ends up in the file.
        for (bool safe : {false, true}) {
            const char* name = safe ? "appendSafe" : "append";
            QTest::addRow("%s: missing file", name) << safe << QByteArray() << QByteArray("first") << QByteArray("first");
            QTest::addRow("%s: existing file", name) << safe << QByteArray("one,") << QByteArray("two") << QByteArray("one,two");
            QTest::addRow("%s: nothing to add", name) << safe << QByteArray("same") << QByteArray() << QByteArray("same");
        }
    }
    void appendAddsToTheEnd()
    {
        QFETCH(bool, safe);
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, data);
        QFETCH(QByteArray, after);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("sub/log.txt"));
        // In the missing file rows the folder "sub" is not created here, so the function under
        // test has to make it.
        if (!before.isNull()) {
            QVERIFY(QDir().mkpath(QFileInfo(file).path()));
            QVERIFY(writeFile(file, before));
        }
        auto result = safe ? FS::appendSafe(file, data) : FS::append(file, data);
        QVERIFY2(result, qPrintable(TestSupport::errorOf(result)));
        QCOMPARE(*FS::read(file), after);
    }

    // appendSafe needs the old contents to build the new file. If it took an unreadable file for a
    // missing one, it would replace the old data with just the new data.
    void appendSafeKeepsUnreadableFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("socket") << QStringLiteral("socket");
        QTest::newRow("no read permission") << QStringLiteral("permissions");
    }
    void appendSafeKeepsUnreadableFile()
    {
        QFETCH(QString, kind);
        const QString name = QStringLiteral("unreadable-") + kind;
        const QString file = path(name);
        if (kind == QLatin1String("socket")) {
            QVERIFY(makeSocketFile(m_dir.path(), name));
        } else {
            if (::geteuid() == 0)
                QSKIP("Permissions do not keep root from reading");
            QVERIFY(writeFile(file, "precious"));
            // Write permission remains, so the expected failure can come only from reading the old
            // contents.
            QVERIFY(QFile::setPermissions(file, QFileDevice::WriteOwner));
        }
        auto result = FS::appendSafe(file, "new data");
        QVERIFY(!result);
        QVERIFY2(result.error().startsWith(QStringLiteral("Unable to open %1 for reading: ").arg(file)), qPrintable(result.error()));
        if (kind == QLatin1String("socket")) {
            // A replaced socket would now be a regular file, so this shows that the original entry
            // was left in place.
            QVERIFY(!QFileInfo(file).isFile());
        } else {
            // Reading has to be allowed again before the contents can be compared.
            QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
            QCOMPARE(*FS::read(file), QByteArray("precious"));
        }
    }

    void updateTimestampSetsNow()
    {
        const QString file = path(QStringLiteral("touched.txt"));
        QVERIFY(writeFile(file, "x"));
        const QDateTime past(QDate(2001, 2, 3), QTime(4, 5, 6));
        {
            // setFileTime needs an open file. The block closes it before the timestamp is updated,
            // so the two do not overlap.
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(past, QFileDevice::FileModificationTime));
            QVERIFY(f.setFileTime(past, QFileDevice::FileAccessTime));
        }
        // Two seconds of slack allow for file systems that store coarse times and for clocks that
        // differ slightly. The old date lies years back, so an untouched timestamp still fails.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-2);
        QVERIFY(FS::updateTimestamp(file));
        const QFileInfo info(file);
        QVERIFY(info.lastModified() >= before);
        QVERIFY(info.lastRead() >= before);
        QVERIFY(!FS::updateTimestamp(path(QStringLiteral("never-created.txt"))));
    }

    // A writer killed at any moment leaves the target wholly old or wholly new, never torn.
    void killedWriterLeavesWholeFile()
    {
        const QString file = path(QStringLiteral("killed/target.bin"));
        for (int round = 0; round < 8; ++round) {
            // Each round starts again from generation 0. The check for at least 1 at the end then
            // proves that the child's own output was read, not a leftover from this line or an
            // earlier round.
            QVERIFY(FS::write(file, generation(0)));
            QProcess writer;
            writer.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--keep-writing"), file});
            QVERIFY(writer.waitForStarted());
            QVERIFY(writer.waitForReadyRead(30000));
            // The delays run from 0 to 21 ms in steps of 3, so the kill falls at different points
            // of the endless rewriting.
            QThread::msleep(round * 3);
            writer.kill();
            QVERIFY(writer.waitForFinished());
            // A crash exit proves that the kill ended the writer. Had a write failed, the child
            // would have returned 2 and counted as a normal exit.
            QCOMPARE(writer.exitStatus(), QProcess::CrashExit);

            auto contents = FS::read(file);
            QVERIFY(contents);
            auto n = generationOf(*contents);
            QVERIFY2(n, qPrintable(QStringLiteral("round %1: torn file of %2 bytes").arg(round).arg(contents->size())));
            QVERIFY(*n >= 1);
        }
    }
};

int main(int argc, char** argv)
{
    // Checked before Qt Test sees the arguments, as it would reject this option. The child thus
    // runs no tests and creates no application object.
    if (argc == 3 && qstrcmp(argv[1], "--keep-writing") == 0)
        return keepWriting(QString::fromLocal8Bit(argv[2]));
    QCoreApplication app(argc, argv);
    FileIOTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "FileIOTest.moc"
