/*
 * Runs ExportToZipTask on temporary folders and checks the zip it leaves, read back with
 * readEntries, along with its status, progress and failure text. The tests build a source tree,
 * pass the task a file list and an output path, and drive it with runToEnd or cut the run short.
 * Output paths come from one shared temporary folder that lasts as long as the test object. The
 * failing and interrupted runs check two sides of the cleanup: an archive the run began is
 * removed, while whatever stood at the path before a run that could not open it stays.
 */
#include "archive/ExportToZipTask.h"
#include "archive/ZipContents.h"

#include "ArchiveFixtures.h"
#include "FileFixtures.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <archive_entry.h>

using namespace ArchiveFixtures;
using TestSupport::writeFile;
using TVSZip::ArchiveReader;
using TVSZip::ExportToZipTask;

namespace {

// The list is a snapshot of the folder at the time of the call. Files removed afterwards stay in
// it, which vanishedFileFailsAndRemovesTheArchive depends on.
QList<QFileInfo> listed(const QString& root)
{
    QList<QFileInfo> files;
    TVSZip::collectFileListRecursively(root, QString(), &files);
    return files;
}

}  // namespace

class ExportToZipTaskTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Qt Test runs the test functions of a class on one object, so the count carries over from
    // test to test and no two calls of nextOutput give the same path: out-1.zip, then out-2.zip.
    int m_outputs = 0;

    QString nextOutput() { return m_dir.filePath(QStringLiteral("out-%1.zip").arg(++m_outputs)); }

    // A folder of ten files large enough that writing them takes a while.
    QString largeFolder()
    {
        const QString root = m_dir.filePath(QStringLiteral("large"));
        // Built on first use and then shared by the abort and destruction tests, since 10 files of
        // 2 MiB make 20 MiB to write. Those tests must leave the folder unchanged.
        if (!QFileInfo::exists(root)) {
            for (int i = 0; i < 10; ++i)
                writeFile(QStringLiteral("%1/file%2.bin").arg(root).arg(i), noise(2 * 1024 * 1024, i));
        }
        return root;
    }

private slots:
    void exportsFilesAndMemoryEntries_data()
    {
        QTest::addColumn<bool>("follow");
        QTest::addColumn<QStringList>("entries");
        // Entries are written as name=contents, or name->target for a link that is kept. Memory
        // entries come first, sorted by name although manifest.json is added before generated.txt;
        // the files follow in the order of the list passed in.
        QTest::newRow("links followed") << true
                                        << QStringList{"generated.txt=made", "manifest.json={}", "overrides/sub/b.txt=b",
                                                       "overrides/a.txt=a", "overrides/link.txt=a"};
        QTest::newRow("links kept") << false
                                    << QStringList{"generated.txt=made", "manifest.json={}", "overrides/sub/b.txt=b", "overrides/a.txt=a",
                                                   "overrides/link.txt->a.txt"};
    }
    void exportsFilesAndMemoryEntries()
    {
        QFETCH(bool, follow);
        QFETCH(QStringList, entries);
        QTemporaryDir root;
        QVERIFY(writeFile(root.filePath("a.txt"), "a"));
        QVERIFY(writeFile(root.filePath("sub/b.txt"), "b"));
        QVERIFY(writeFile(root.filePath("skipped.txt"), "skipped"));
        // The link target is relative, so a kept link reads back as a.txt, without the temporary
        // folder's path.
        QVERIFY(QFile::link(QStringLiteral("a.txt"), root.filePath("link.txt")));
        // Deliberately not in alphabetical order: sub/b.txt before a.txt shows that the task keeps
        // the order it is given. The link stands last, which the status check at the end relies
        // on.
        QList<QFileInfo> files{QFileInfo(root.filePath("sub/b.txt")), QFileInfo(root.filePath("a.txt")),
                               QFileInfo(root.filePath("skipped.txt")), QFileInfo(root.filePath("link.txt"))};
        const QString output = nextOutput();
        ExportToZipTask task(output, QDir(root.path()), files, QStringLiteral("overrides/"), follow);
        // Adding the same name twice keeps the later data, so "old" must not turn up in the zip.
        task.addExtraFile(QStringLiteral("manifest.json"), "old");
        task.addExtraFile(QStringLiteral("manifest.json"), "{}");
        task.addExtraFile(QStringLiteral("generated.txt"), "made");
        task.setExcludeFiles({QStringLiteral("skipped.txt")});
        QSignalSpy progress(&task, &Task::progress);
        QVERIFY(TestSupport::runToEnd(task));
        QVERIFY2(task.wasSuccessful(), qPrintable(task.failReason()));
        QCOMPARE(readEntries(output), entries);
        // The excluded file still counts.
        QCOMPARE(progress.last(), (QVariantList{qint64(4), qint64(4)}));
        QCOMPARE(task.getStatus(), QStringLiteral("Compressing: link.txt"));
    }

    void memoryEntryAndFileOfTheSameName()
    {
        QTemporaryDir root;
        QVERIFY(writeFile(root.filePath("a.txt"), "from disk"));
        const QString output = nextOutput();
        ExportToZipTask task(output, QDir(root.path()), listed(root.path()), QString(), true);
        task.addExtraFile(QStringLiteral("a.txt"), "from memory");
        QVERIFY(TestSupport::runToEnd(task));
        QVERIFY(task.wasSuccessful());
        // A zip may hold two entries of one name. The task does not merge them: the memory entry
        // is written first and the file from disk after it.
        QCOMPARE(readEntries(output), (QStringList{"a.txt=from memory", "a.txt=from disk"}));
    }

    void nothingToExportMakesAnEmptyZip()
    {
        QTemporaryDir root;
        const QString output = nextOutput();
        ExportToZipTask task(output, QDir(root.path()), {}, QString(), true);
        QVERIFY(TestSupport::runToEnd(task));
        QVERIFY(task.wasSuccessful());
        QCOMPARE(readEntries(output), QStringList());
    }

    // A run that fails before it opens the archive leaves a file already at that path alone.
    void missingFolderFails()
    {
        const QString output = nextOutput();
        QVERIFY(writeFile(output, "the user's own file"));
        ExportToZipTask task(output, QDir(m_dir.filePath("missing")), {}, QString(), true);
        QVERIFY(TestSupport::runToEnd(task));
        QCOMPARE(task.failReason(), QStringLiteral("Folder doesn't exist"));
        QCOMPARE(TestSupport::readFile(output), QByteArray("the user's own file"));
    }

    void vanishedFileFailsAndRemovesTheArchive()
    {
        QTemporaryDir root;
        QVERIFY(writeFile(root.filePath("a.txt"), "a"));
        QVERIFY(writeFile(root.filePath("gone.txt"), "gone"));
        // Must come before the removal, so that the task is handed a file that is no longer there
        // when it runs.
        const QList<QFileInfo> files = listed(root.path());
        QVERIFY(QFile::remove(root.filePath("gone.txt")));
        const QString output = nextOutput();
        ExportToZipTask task(output, QDir(root.path()), files, QString(), true);
        QVERIFY(TestSupport::runToEnd(task));
        // Only the beginning is compared, up to the colon after the reason. The entry is named by
        // its path relative to the root.
        QVERIFY2(task.failReason().startsWith(QStringLiteral("Could not read and compress gone.txt: File does not exist: ")),
                 qPrintable(task.failReason()));
        QVERIFY(!QFileInfo::exists(output));
    }

    void outputThatIsAFolderStays()
    {
        QTemporaryDir root;
        QVERIFY(writeFile(root.filePath("a.txt"), "a"));
        const QString output = m_dir.filePath("folder.zip");
        // Writing a file below folder.zip makes folder.zip itself a folder, so opening it as the
        // output has to fail. The file inside then shows that the failed run did not clear the
        // path.
        QVERIFY(writeFile(output + "/inside.txt", "kept"));
        ExportToZipTask task(output, QDir(root.path()), listed(root.path()), QString(), true);
        QVERIFY(TestSupport::runToEnd(task));
        QVERIFY2(task.failReason().startsWith(QStringLiteral("Failed to open output file: ")), qPrintable(task.failReason()));
        QCOMPARE(TestSupport::readFile(output + "/inside.txt"), QByteArray("kept"));
    }

    void abortRemovesTheArchive()
    {
        const QString root = largeFolder();
        const QString output = nextOutput();
        bool abortedOutsideARun = false;
        const AbortOutcome outcome = retryWhileTooLate([&] {
            // What a run that ended before its abort wrote goes first.
            QFile::remove(output);
            ExportToZipTask task(output, QDir(root), listed(root), QString(), true);
            // Checks made inside the lambda are gathered in a flag because QVERIFY expands to a
            // bare return, which does not fit a lambda that returns a value. The |= keeps a true
            // from an earlier attempt. Neither a task not yet started nor one whose run has ended
            // may accept an abort.
            abortedOutsideARun |= task.abort();
            const AbortOutcome run = runAbortingAtFirstProgress(task);
            abortedOutsideARun |= task.abort();
            return run;
        });
        QCOMPARE(outcome, AbortOutcome::Taken);
        QVERIFY(!QFileInfo::exists(output));
        QVERIFY(!abortedOutsideARun);
    }

    void destroyedWhileRunning()
    {
        const QString root = largeFolder();
        const QString output = nextOutput();
        auto* task = new ExportToZipTask(output, QDir(root), listed(root), QString(), true);
        task->start();
        // Without taking events, so that the task has not taken its run's end, however far the run got.
        QThread::msleep(5);
        // Has to be registered before the delete that triggers the warning. Qt Test also fails the
        // test if the expected message does not come.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("disposed while running"));
        delete task;
        QVERIFY(!QFileInfo::exists(output));
        // Runs the event loop for a moment, so that anything still queued by the run is delivered
        // now, while this test can be blamed for it, and not during a later one.
        QTest::qWait(20);
    }
};

QTEST_GUILESS_MAIN(ExportToZipTaskTest)
#include "ExportToZipTaskTest.moc"
