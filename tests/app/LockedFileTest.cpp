/*
 * Checks that a LockedFile refuses to truncate, that its locks exclude or share as their modes
 * say, and that a lock goes away with its object or its process. The tests use one path in a
 * temporary directory, so the file made by the first lives on for the others. Contention is played
 * out between two objects in one process, and between this process and a forked child that locks
 * through the lower-level function.
 */
#include "app/LockedFile.h"
#include "app/platform/SingleInstance.h"

#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

class LockedFileTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString lockPath() const { return m_dir.filePath(QStringLiteral("zl-lockfile")); }

private Q_SLOTS:
    void refusesTruncationAndLocksOnlyOpenFiles()
    {
        QFile seed(lockPath());
        QVERIFY(seed.open(QIODevice::WriteOnly));
        seed.write("held by another copy");
        seed.close();

        LockedFile file(lockPath());
        QTest::ignoreMessage(QtWarningMsg, "QtLockedFile::lock(): file is not opened");
        QVERIFY(!file.lock(LockedFile::WriteLock, false));
        QTest::ignoreMessage(QtWarningMsg, "QtLockedFile::open(): Truncate mode not allowed.");
        QVERIFY(!file.open(QIODevice::ReadWrite | QIODevice::Truncate));
        // The seed text is 20 bytes long, so an unchanged size shows that the refused open left
        // the content alone.
        QCOMPARE(QFileInfo(lockPath()).size(), qint64(20));

        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.lock(LockedFile::WriteLock, false));
        QCOMPARE(file.lockMode(), LockedFile::WriteLock);
        QVERIFY(file.unlock());
        QVERIFY(!file.isLocked());
        // Unlocking again with nothing held has to report success too.
        QVERIFY(file.unlock());
    }

    // Each row: the lock the first holder takes, the one a second asks for without waiting.
    void holdersExcludeEachOther_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::addColumn<bool>("granted");

        QTest::newRow("writer keeps out writer") << int(LockedFile::WriteLock) << int(LockedFile::WriteLock) << false;
        QTest::newRow("writer keeps out reader") << int(LockedFile::WriteLock) << int(LockedFile::ReadLock) << false;
        QTest::newRow("reader keeps out writer") << int(LockedFile::ReadLock) << int(LockedFile::WriteLock) << false;
        QTest::newRow("readers share") << int(LockedFile::ReadLock) << int(LockedFile::ReadLock) << true;
    }
    void holdersExcludeEachOther()
    {
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(bool, granted);

        LockedFile holder(lockPath());
        LockedFile other(lockPath());
        QVERIFY(holder.open(QIODevice::ReadWrite));
        QVERIFY(other.open(QIODevice::ReadWrite));
        QVERIFY(holder.lock(LockedFile::LockMode(first), false));
        QCOMPARE(other.lock(LockedFile::LockMode(second), false), granted);
        QCOMPARE(other.isLocked(), granted);

        QVERIFY(holder.lock(LockedFile::NoLock));
        // In the "readers share" row the second holder already has its read lock, so there this
        // asks again for a mode it holds.
        QVERIFY(other.lock(LockedFile::LockMode(second), false));
    }

    void lockEndsWithItsObjectAndTheFileStays()
    {
        {
            LockedFile holder(lockPath());
            QVERIFY(holder.open(QIODevice::ReadWrite));
            QVERIFY(holder.lock(LockedFile::WriteLock, false));
        }
        QVERIFY(QFileInfo::exists(lockPath()));
        LockedFile next(lockPath());
        QVERIFY(next.open(QIODevice::ReadWrite));
        QVERIFY(next.lock(LockedFile::WriteLock, false));
    }

    void lockOfAKilledProcessIsFree()
    {
        int ready[2];
        QVERIFY(::pipe(ready) == 0);
        // Encoded before the fork, so the child needs no allocation to get at the path.
        const QByteArray path = QFile::encodeName(lockPath());
        const pid_t child = ::fork();
        if (child == 0) {
            // Only system calls between fork and the end of the child.
            const int fd = ::open(path.constData(), O_RDWR | O_CREAT, 0600);
            // One byte carries the outcome: 'y' when both the open and the lock worked, 'n'
            // otherwise. The parent's read blocks until it comes, so the parent never asks for the
            // lock too early.
            const char state = fd >= 0 && singleinstance::lockFile(fd, true, false) ? 'y' : 'n';
            (void)!::write(ready[1], &state, 1);
            ::pause();
            ::_exit(0);
        }
        char state = 0;
        QCOMPARE(::read(ready[0], &state, 1), ssize_t(1));
        ::close(ready[0]);
        ::close(ready[1]);
        QCOMPARE(state, 'y');

        LockedFile next(lockPath());
        QVERIFY(next.open(QIODevice::ReadWrite));
        QVERIFY(!next.lock(LockedFile::WriteLock, false));
        ::kill(child, SIGKILL);
        // Killing is asynchronous; once the child is reaped its descriptors are closed, and the
        // lock must be free.
        QCOMPARE(::waitpid(child, nullptr, 0), child);
        QVERIFY(next.lock(LockedFile::WriteLock, false));
    }
};

QTEST_GUILESS_MAIN(LockedFileTest)
#include "LockedFileTest.moc"
