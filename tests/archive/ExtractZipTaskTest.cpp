#include "archive/ExtractZipTask.h"

#include "ArchiveFixtures.h"
#include "FileFixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace ArchiveFixtures;
using TVSZip::ExtractZipTask;

namespace {

// Ten entries large enough that extracting them takes a while.
QList<Entry> tenLargeFiles()
{
    QList<Entry> entries;
    for (int i = 0; i < 10; ++i)
        entries << makeStoredFile(QStringLiteral("file%1.bin").arg(i).toUtf8(), noise(2 * 1024 * 1024, i));
    return entries;
}

}  // namespace

class ExtractZipTaskTest : public QObject {
    Q_OBJECT

private:
    ArchiveFolder m_archives;

    QString archive(const QList<Entry>& entries, Format format = Format::Zip) { return m_archives.archive(entries, format); }

private slots:
    void extractsBelowTheSubFolder_data()
    {
        QTest::addColumn<QString>("subFolder");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("status");
        QTest::newRow("whole archive") << QString() << QStringList{"a.txt=a", "pack/d/b.txt=b", "pack/x<y>.txt=x"}
                                       << "Unpacking: pack/x<y>.txt";
        QTest::newRow("sub-folder, leading slash dropped") << "pack" << QStringList{"d/b.txt=b", "x<y>.txt=x"} << "Unpacking: /x<y>.txt";
        QTest::newRow("sub-folder no entry begins with") << "nothing/" << QStringList() << "Extracting files...";
    }
    void extractsBelowTheSubFolder()
    {
        QFETCH(QString, subFolder);
        QFETCH(QStringList, files);
        QFETCH(QString, status);
        QTemporaryDir target;
        // Names are taken as the archive has them: characters Windows refuses stay.
        ExtractZipTask task(
            archive({makeFile("a.txt", "a"), makeFolder("pack/"), makeFile("pack/d/b.txt", "b"), makeFile("pack/x<y>.txt", "x")}),
            QDir(target.path()), subFolder);
        QVERIFY(TestSupport::runToEnd(task));
        QVERIFY2(task.wasSuccessful(), qPrintable(task.failReason()));
        QCOMPARE(contentsBelow(target.path()), files);
        QCOMPARE(task.getStatus(), status);
    }

    // The filter sees each path as it would be written, so no spelling of a name slips past it; names
    // leading outside still fail the run.
    void filterLeavesEntriesOut_data()
    {
        QTest::addColumn<QList<Entry>>("entries");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("leftOut");
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("spellings of a left-out name")
            << QList<Entry>{makeFile("keep/a.txt", "a"),       makeFile("./drop.txt", "d"), makeFile("/drop/b.txt", "b"),
                            makeFile("keep/../drop.txt", "c"), makeFolder("drop/"),         makeSymlink("keep/l", "../drop.txt")}
            << QStringList{"keep/a.txt=a"} << QStringList{"drop.txt", "drop/b.txt", "drop.txt", "drop", "keep/l"} << true;
        QTest::newRow("leading outside") << QList<Entry>{makeFile("keep/a.txt", "a"), makeFile("../drop.txt", "d")} << QStringList()
                                         << QStringList() << false;
    }
    void filterLeavesEntriesOut()
    {
        QFETCH(QList<Entry>, entries);
        QFETCH(QStringList, files);
        QFETCH(QStringList, leftOut);
        QFETCH(bool, succeeds);
        QTemporaryDir target;
        ExtractZipTask task(archive(entries, Format::Tar), QDir(target.path()));
        task.setEntryFilter([](const QString& path) { return path.startsWith(QLatin1String("keep/")) && path != "keep/l"; });
        QVERIFY(TestSupport::runToEnd(task));
        QCOMPARE(task.wasSuccessful(), succeeds);
        QCOMPARE(contentsBelow(target.path()), files);
        QCOMPARE(task.leftOut(), leftOut);
    }

    // One step per entry walked, while the total counts regular files only. Steps reported faster
    // than the task's thread takes them are joined, so only the last one is sure to arrive.
    void progressCountsEveryEntry()
    {
        QTemporaryDir target;
        ExtractZipTask task(archive({makeFolder("a/"), makeFile("a/1.txt", "1"), makeFolder("b/"), makeFile("b/2.txt", "2")}),
                            QDir(target.path()));
        QSignalSpy progress(&task, &Task::progress);
        QVERIFY(TestSupport::runToEnd(task));
        QVERIFY(task.wasSuccessful());
        QCOMPARE(progress.last(), (QVariantList{qint64(4), qint64(2)}));
        qint64 previous = -1;
        for (const QVariantList& step : progress) {
            QCOMPARE(step.at(1).toLongLong(), qint64(2));
            QVERIFY(step.at(0).toLongLong() > previous);
            previous = step.at(0).toLongLong();
        }
    }

    void archiveWithoutFilesWarns()
    {
        QTemporaryDir target;
        ExtractZipTask task(archive({makeFolder("a/")}), QDir(target.path()));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Extracting empty archives seems odd"));
        QVERIFY(TestSupport::runToEnd(task));
        QVERIFY(task.wasSuccessful());
        QCOMPARE(task.warnings(), QStringList{"Extracting empty archives seems odd..."});
        QCOMPARE(TestSupport::entriesBelow(target.path()), QStringList());
    }

    // The file size limit stands in for a full disk.
    void failedWriteNamesTheEntry()
    {
        Sandbox sandbox;
        ExtractZipTask task(archive({makeFile("pack/a.txt", "a"), makeStoredFile("pack/d/big.bin", noise(1024 * 1024))}),
                            QDir(sandbox.target()), QStringLiteral("pack"));
        {
            FileSizeLimit limit(64 * 1024);
            QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("Failed writing data block:.*"));
            QVERIFY(TestSupport::runToEnd(task));
        }
        const QString prefix =
            QStringLiteral("Failed to extract file /d/big.bin to %1/d/big.bin: Failed reading data block: ").arg(sandbox.target());
        QVERIFY2(task.failReason().startsWith(prefix), qPrintable(task.failReason()));
        QCOMPARE(task.getStatus(), QStringLiteral("Unpacking: /d/big.bin"));
        QCOMPARE(sandbox.filesInTarget(), QStringList());
    }

    void hostileArchivesStayInside_data() { addHostileRows(); }
    void hostileArchivesStayInside()
    {
        QFETCH(int, index);
        Sandbox sandbox;
        const HostileCase hostile = writeHostile(sandbox, index);
        const QString path = sandbox.path(QStringLiteral("hostile"));
        ExtractZipTask task(path, QDir(sandbox.target()));
        QVERIFY(TestSupport::runToEnd(task));
        QVERIFY(sandbox.outsideUntouched());
        if (!task.wasSuccessful() || hostile.linkLeavesRoot || hostile.leavesThroughLinks)
            QCOMPARE(sandbox.filesInTarget(), QStringList());
    }

    void damagedArchivesFail_data() { addDamagedRows(m_archives.folder()); }
    void damagedArchivesFail()
    {
        QFETCH(QString, path);
        Sandbox sandbox;
        ExtractZipTask task(path, QDir(sandbox.target()));
        QVERIFY(TestSupport::runToEnd(task));
        QVERIFY(task.isFinished() && !task.wasSuccessful());
        QVERIFY(!task.failReason().isEmpty());
        QCOMPARE(sandbox.filesInTarget(), QStringList());
    }

    // Whether the run notices the cancel between entries or only after its last one, it ends aborted
    // and takes back what it wrote.
    void abortTakesBackTheFiles()
    {
        const QString path = archive(tenLargeFiles());
        QTemporaryDir target;
        const AbortOutcome outcome = retryWhileTooLate([&] {
            // What a run that ended before its abort extracted goes first.
            QDir(target.path()).removeRecursively();
            QDir().mkpath(target.path());
            ExtractZipTask task(path, QDir(target.path()));
            return runAbortingAtFirstProgress(task);
        });
        QCOMPARE(outcome, AbortOutcome::Taken);
        QCOMPARE(contentsBelow(target.path()), QStringList());
    }

    void abortOutsideARun()
    {
        QTemporaryDir target;
        ExtractZipTask task(archive({makeFile("a.txt", "a")}), QDir(target.path()));
        QVERIFY(!task.abort());
        QVERIFY(TestSupport::runToEnd(task));
        QVERIFY(task.wasSuccessful());
        QVERIFY(!task.abort());
        QCOMPARE(contentsBelow(target.path()), QStringList{"a.txt=a"});
    }

    // The run refers to the task; destroying the task cancels the run and waits for its end.
    void destroyedWhileRunning()
    {
        QTemporaryDir target;
        auto* task = new ExtractZipTask(archive(tenLargeFiles()), QDir(target.path()));
        task->start();
        // Without taking events, so that the task has not taken its run's end, however far the run got.
        QThread::msleep(5);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("disposed while running"));
        delete task;
        QCOMPARE(contentsBelow(target.path()), QStringList());
        // Calls the run queued for the task are dropped with it.
        QTest::qWait(20);
    }
};

QTEST_GUILESS_MAIN(ExtractZipTaskTest)
#include "ExtractZipTaskTest.moc"
