#include "filesystem/platform/FolderThread.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using FS::Platform::FolderThread;

class FolderThreadTest : public QObject {
    Q_OBJECT

private slots:
    // Relative paths of the work resolve in the folder it entered; the rest of the process keeps its own.
    void relativePathsResolveInTheEnteredFolder()
    {
        QTemporaryDir dir;
        const QString before = QDir::currentPath();
        bool entered = false;
        bool written = false;
        FolderThread::run([&](FolderThread& thread) {
            entered = thread.enter(dir.path());
            QFile file(QStringLiteral("inside.txt"));
            written = file.open(QIODevice::WriteOnly) && file.write("x") == 1;
        });
        QVERIFY(entered);
        QVERIFY(written);
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("inside.txt"))));
        QVERIFY(!QFile::exists(QStringLiteral("inside.txt")));
        QCOMPARE(QDir::currentPath(), before);
    }

    void missingFolderIsNotEntered()
    {
        QTemporaryDir dir;
        bool entered = true;
        QString current;
        FolderThread::run([&](FolderThread& thread) {
            entered = thread.enter(dir.filePath(QStringLiteral("missing")));
            current = QDir::currentPath();
        });
        QVERIFY(!entered);
        QCOMPARE(current, QDir::currentPath());
    }

    // The work runs on a thread of its own, the caller's meanwhile on the caller's, both before run returns.
    void meanwhileRunsOnTheCallingThread()
    {
        QThread* workThread = nullptr;
        QThread* meanwhileThread = nullptr;
        FolderThread::run([&](FolderThread&) { workThread = QThread::currentThread(); },
                          [&] { meanwhileThread = QThread::currentThread(); });
        QVERIFY(workThread && workThread != QThread::currentThread());
        QCOMPARE(meanwhileThread, QThread::currentThread());
    }
};

QTEST_GUILESS_MAIN(FolderThreadTest)
#include "FolderThreadTest.moc"
