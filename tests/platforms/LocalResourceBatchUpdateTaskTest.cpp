/*
 * Writes many metadata files with one task and checks the files on disk as well as the per-entry
 * results. Each entry pairs a project with a version; a result holds either the written record or
 * an error text, in the position of its entry. One bad entry leaves the task successful, whereas
 * an index folder that can't be created fails the task as a whole. slugsOf flattens the results to
 * strings, so one comparison covers order, success and error text.
 */
#include "platforms/LocalResourceBatchUpdateTask.h"

#include "FileFixtures.h"
#include "TaskFixtures.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "platforms/LocalResourceUpdateTask.h"

namespace {

// Derives the fields from the id so that entries can't be confused: id 12 gives file id 120 and
// project-12.jar.
LocalResourceBatchUpdateTask::Entry curseForgeEntry(int projectId, const QString& slug)
{
    LocalResourceBatchUpdateTask::Entry entry;
    entry.project.addonId = projectId;
    entry.project.provider = ModPlatform::ResourceProvider::FLAME;
    entry.project.name = QStringLiteral("Project %1").arg(projectId);
    entry.project.slug = slug;
    entry.version.addonId = projectId;
    entry.version.fileId = projectId * 10;
    entry.version.fileName = QStringLiteral("project-%1.jar").arg(projectId);
    return entry;
}

// Errors get a prefix that sets them apart from slugs, which keeps a failed entry visible at its
// position.
QStringList slugsOf(const QList<LocalResourceBatchUpdateTask::Result>& results)
{
    QStringList slugs;
    for (const auto& result : results)
        slugs.append(result ? result->slug : QStringLiteral("error: ") + result.error());
    return slugs;
}

}  // namespace

class LocalResourceBatchUpdateTaskTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The files are written on the thread pool: start() returns with the task still running.
    void writesEveryFileAndAnswersInOrder()
    {
        QTemporaryDir dir;
        const QDir index(dir.filePath(".index"));
        QList<LocalResourceBatchUpdateTask::Entry> entries;
        QStringList expected;
        // Neither in the order of the names nor of the ids.
        for (const int id : {7, 3, 12, 1, 9, 5, 20, 2}) {
            entries.append(curseForgeEntry(id, QStringLiteral("slug-%1").arg(id)));
            expected.append(QStringLiteral("slug-%1").arg(id));
        }
        LocalResourceBatchUpdateTask task(index, entries, true);
        // Attached before start(), as the files are written on other threads and the end is
        // reported through the event loop.
        QSignalSpy finished(&task, &Task::finished);
        task.start();
        QVERIFY(task.isRunning());
        QVERIFY(finished.wait());
        QVERIFY2(task.wasSuccessful(), qPrintable(task.failReason()));

        // Input order is what counts: sorted by name, slug-12 would come before slug-7, and writes
        // on several threads may end in another order.
        QCOMPARE(slugsOf(task.results()), expected);
        for (const auto& result : task.results()) {
            QVERIFY(result->updateLocked);
            QCOMPARE(result->downloadMode, QStringLiteral("metadata:curseforge"));
        }
        QCOMPARE(index.entryList(QDir::Files).size(), entries.size());
        QCOMPARE(Packwiz::V1::getIndexForMod(index, "slug-12").fileId, QVariant(120));
        // No staged file stays behind.
        QCOMPARE(index.entryList(QDir::Files | QDir::Hidden).size(), entries.size());
    }

    // An entry that cannot be recorded fails alone, in its place among the results.
    void aBadEntryFailsAlone_data()
    {
        QTest::addColumn<QString>("slug");
        QTest::addColumn<int>("fileId");
        QTest::addColumn<QString>("reason");
        // The two rows fail at different checks: without a slug the record is invalid, while a
        // file id of 0 counts as missing information and names the file that wasn't written.
        QTest::newRow("no slug") << QString() << 1 << "Invalid metadata";
        QTest::newRow("no file id") << "no-file" << 0 << "Did not write file no-file.pw.toml because missing information!";
    }
    void aBadEntryFailsAlone()
    {
        QFETCH(QString, slug);
        QFETCH(int, fileId);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        auto bad = curseForgeEntry(2, slug);
        bad.version.fileId = fileId;
        // The bad entry sits in the middle, so the entries on both sides show that neither earlier
        // nor later writes are lost.
        LocalResourceBatchUpdateTask task(QDir(dir.path()), {curseForgeEntry(1, "first"), bad, curseForgeEntry(3, "last")}, false);
        // Accepts a critical message with any text, since the two rows are not expected to log the
        // same one.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(".*"));
        QVERIFY(TestSupport::runToEnd(task));
        QVERIFY(task.wasSuccessful());
        QCOMPARE(slugsOf(task.results()), (QStringList{"first", "error: " + reason, "last"}));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), (QStringList{"first.pw.toml", "last.pw.toml"}));
    }

    // As the single write does: a project the answer knows only by its id keeps the older record's slug.
    void aProjectWithoutSlugRewritesItsOlderFile()
    {
        QTemporaryDir dir;
        const QDir index(dir.path());
        // The single-file task finishes inside start(), so a temporary is enough and the older
        // file exists before the batch begins.
        LocalResourceUpdateTask(index, curseForgeEntry(4, "older").project, curseForgeEntry(4, "older").version, false).start();
        auto again = curseForgeEntry(4, QString());
        again.version.fileId = 99;
        LocalResourceBatchUpdateTask task(index, {again}, true);
        QVERIFY(TestSupport::runToEnd(task));
        // The slug taken over from the older record carries the file suffix, yet the file listed
        // next has that suffix only once.
        QCOMPARE(slugsOf(task.results()), QStringList{"older.pw.toml"});
        QCOMPARE(index.entryList(QDir::Files), QStringList{"older.pw.toml"});
        QCOMPARE(Packwiz::V1::getIndexForMod(index, "older").fileId, QVariant(99));
    }

    void anIndexFolderThatCannotBeMadeFailsTheTask()
    {
        QTemporaryDir dir;
        QVERIFY(TestSupport::writeFile(dir.filePath("file")));
        // The parent of this path is a regular file, so the directory can't be created.
        const QDir index(dir.filePath("file/.index"));
        LocalResourceBatchUpdateTask task(index, {curseForgeEntry(1, "x")}, false);
        QVERIFY(TestSupport::runToEnd(task));
        QCOMPARE(task.failReason(), QStringLiteral("Unable to create index directory at %1!").arg(index.absolutePath()));
    }
};

QTEST_GUILESS_MAIN(LocalResourceBatchUpdateTaskTest)
#include "LocalResourceBatchUpdateTaskTest.moc"
