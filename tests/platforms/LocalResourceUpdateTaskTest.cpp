/*
 * Writes one metadata file per task and checks its effect on an index folder: new files, replaced
 * files, fields taken over from an older record, undo and failure. The task finishes inside
 * start(), so the tests look at the folder right after that call. An older record is found by
 * project id, not by file name; that is why the two builders share one id while the slug varies.
 * Several tests first run a throwaway task to put the older record in place.
 */
#include "platforms/LocalResourceUpdateTask.h"

#include "FileFixtures.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "platforms/Packwiz.h"

namespace {

// The slug is the varying part: it names the file, and a null QString stands for an answer that
// gave none.
ModPlatform::IndexedPack curseForgeProject(const QString& slug)
{
    ModPlatform::IndexedPack pack;
    pack.addonId = 392101;
    pack.provider = ModPlatform::ResourceProvider::FLAME;
    pack.name = QStringLiteral("Dynamic Sound Filters");
    pack.slug = slug;
    return pack;
}

// Tests that need a newer file change fileId on the returned copy, and the project id stays the
// same.
ModPlatform::IndexedVersion curseForgeFile()
{
    ModPlatform::IndexedVersion version;
    version.addonId = 392101;
    version.fileId = 3820994;
    version.fileName = QStringLiteral("DynamicSoundFilters-1.3.0+1.19.jar");
    return version;
}

}  // namespace

class LocalResourceUpdateTaskTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void writesTheFileWithinStart()
    {
        QTemporaryDir dir;
        const QDir index(dir.filePath(".index"));
        LocalResourceUpdateTask task(index, curseForgeProject("dynamic-sound-filters"), curseForgeFile(), true);
        // The folder exists before start(): creating it is the constructor's work.
        QVERIFY(index.exists());
        task.start();
        QVERIFY(task.wasSuccessful());

        // Reads the record back from disk, so the checks cover what was written and not what the
        // task holds in memory.
        const auto mod = Packwiz::V1::getIndexForMod(index, "dynamic-sound-filters");
        QVERIFY(mod.isValid());
        QCOMPARE(mod.downloadMode, QStringLiteral("metadata:curseforge"));
        QVERIFY(mod.updateLocked);
        QCOMPARE(mod.fileId, QVariant(3820994));
    }

    // The older file of the project is reported before the new file replaces anything.
    void reportsTheOlderFileFirst()
    {
        QTemporaryDir dir;
        const QDir index(dir.path());
        LocalResourceUpdateTask(index, curseForgeProject("old-slug"), curseForgeFile(), false).start();
        // The exact bytes are kept to show later that the older file wasn't rewritten.
        const QByteArray before = TestSupport::readFile(index.filePath("old-slug.pw.toml"));

        auto version = curseForgeFile();
        version.fileId = 4000000;
        version.fileName = QStringLiteral("DynamicSoundFilters-2.0.jar");
        LocalResourceUpdateTask task(index, curseForgeProject("dynamic-sound-filters"), version, false);
        QStringList reported;
        // The signal is emitted during start() on the same thread, so the lambda runs in the
        // middle of the task and sees the folder as it is at that moment. A failed QCOMPARE leaves
        // only the lambda, but the test is still marked as failed.
        connect(&task, &LocalResourceUpdateTask::hasOldResource, this, [&](const QString& name, const QString& fileName) {
            reported << name << fileName;
            QCOMPARE(index.entryList(QDir::Files), QStringList{"old-slug.pw.toml"});
        });
        task.start();
        QVERIFY(task.wasSuccessful());
        // The jar name is that of the older record, 1.3.0, not the 2.0 file being written.
        QCOMPARE(reported, (QStringList{"Dynamic Sound Filters", "DynamicSoundFilters-1.3.0+1.19.jar"}));
        // A changed slug gives a second file; the task reports the older one but leaves it in
        // place for the receiver of the signal.
        QCOMPARE(index.entryList(QDir::Files), (QStringList{"dynamic-sound-filters.pw.toml", "old-slug.pw.toml"}));
        QCOMPARE(TestSupport::readFile(index.filePath("old-slug.pw.toml")), before);
    }

    void projectWithoutSlugTakesTheOlderOne()
    {
        QTemporaryDir dir;
        const QDir index(dir.path());
        LocalResourceUpdateTask(index, curseForgeProject("old-slug"), curseForgeFile(), false).start();
        auto version = curseForgeFile();
        version.fileId = 4000000;
        // Without a slug of its own the project is matched by id and takes over "old-slug", so the
        // existing file is replaced instead of a second one appearing.
        LocalResourceUpdateTask task(index, curseForgeProject(QString()), version, true);
        QSignalSpy old(&task, &LocalResourceUpdateTask::hasOldResource);
        task.start();
        QVERIFY(task.wasSuccessful());
        QCOMPARE(old.size(), 1);
        QCOMPARE(index.entryList(QDir::Files), QStringList{"old-slug.pw.toml"});
        const auto mod = Packwiz::V1::getIndexForMod(index, "old-slug");
        QCOMPARE(mod.fileId, QVariant(4000000));
        QVERIFY(mod.updateLocked);
    }

    // What the new records leave out of the project stays as the older file has it; what they give wins.
    void projectFieldsTheRecordsLackAreKept_data()
    {
        QTest::addColumn<int>("projectSide");
        QTest::addColumn<int>("fileSide");
        QTest::addColumn<int>("written");
        using ModPlatform::Side;
        // The older record says CLIENT. It survives only where both new records say NONE; a side
        // given by either the project or the file replaces it.
        QTest::newRow("neither says") << int(Side::NONE) << int(Side::NONE) << int(Side::CLIENT);
        QTest::newRow("project says") << int(Side::BOTH) << int(Side::NONE) << int(Side::BOTH);
        QTest::newRow("file says") << int(Side::NONE) << int(Side::SERVER) << int(Side::SERVER);
    }
    void projectFieldsTheRecordsLackAreKept()
    {
        QFETCH(int, projectSide);
        QFETCH(int, fileSide);
        QFETCH(int, written);
        QTemporaryDir dir;
        const QDir index(dir.path());
        auto first = curseForgeProject("dynamic-sound-filters");
        first.side = ModPlatform::Side::CLIENT;
        LocalResourceUpdateTask(index, first, curseForgeFile(), false).start();

        // As an update check builds it: the id and whatever the answer said.
        auto project = curseForgeProject(QString());
        // The name is emptied together with the slug, so both have to come from the older record.
        project.name.clear();
        project.side = ModPlatform::Side(projectSide);
        auto version = curseForgeFile();
        version.fileId = 4000000;
        version.side = ModPlatform::Side(fileSide);
        LocalResourceUpdateTask task(index, project, version, false);
        task.start();
        QVERIFY(task.wasSuccessful());
        const auto mod = Packwiz::V1::getIndexForMod(index, "dynamic-sound-filters");
        QCOMPARE(int(mod.side), written);
        QCOMPARE(mod.name, QStringLiteral("Dynamic Sound Filters"));
        QCOMPARE(mod.fileId, QVariant(4000000));
    }

    void undoPutsTheEarlierFileBack()
    {
        QTemporaryDir dir;
        const QDir index(dir.path());
        LocalResourceUpdateTask(index, curseForgeProject("dynamic-sound-filters"), curseForgeFile(), false).start();
        const QByteArray before = TestSupport::readFile(index.filePath("dynamic-sound-filters.pw.toml"));
        auto version = curseForgeFile();
        version.fileId = 4000000;
        LocalResourceUpdateTask replacing(index, curseForgeProject("dynamic-sound-filters"), version, false);
        replacing.start();
        // Makes sure that the file really changed; otherwise the comparison after undo() would
        // prove nothing.
        QVERIFY(TestSupport::readFile(index.filePath("dynamic-sound-filters.pw.toml")) != before);
        replacing.undo();
        QCOMPARE(TestSupport::readFile(index.filePath("dynamic-sound-filters.pw.toml")), before);

        // A new slug and id create a file where none was before, so undoing it means removing the
        // file. The first record has to stay.
        auto project = curseForgeProject("other");
        project.addonId = 1;
        LocalResourceUpdateTask created(index, project, curseForgeFile(), false);
        created.start();
        QCOMPARE(index.entryList(QDir::Files).size(), 2);
        created.undo();
        QCOMPARE(index.entryList(QDir::Files), QStringList{"dynamic-sound-filters.pw.toml"});
    }

    void abortChangesNothing()
    {
        QTemporaryDir dir;
        LocalResourceUpdateTask task(QDir(dir.path()), curseForgeProject("x"), curseForgeFile(), false);
        QSignalSpy finished(&task, &Task::finished);
        // abort() returns true before the start but neither finishes nor cancels the task: start()
        // still runs to success.
        QVERIFY(task.abort());
        QVERIFY(!task.isFinished());
        task.start();
        QVERIFY(task.wasSuccessful());
        QVERIFY(task.abort());
        QVERIFY(task.wasSuccessful());
        // The second abort(), after the end, must not emit finished again.
        QCOMPARE(finished.size(), 1);
    }

    void projectWithoutSlugFails()
    {
        QTemporaryDir dir;
        LocalResourceUpdateTask task(QDir(dir.path()), curseForgeProject(QString()), curseForgeFile(), false);
        // Announced before start(), because the task logs and fails within that call.
        QTest::ignoreMessage(QtCriticalMsg, "Tried to update an invalid resource!");
        task.start();
        QVERIFY(task.isFinished());
        QCOMPARE(task.failReason(), QStringLiteral("Invalid metadata"));
        // The folder given here already exists, and the failure leaves no partial file in it.
        QVERIFY(QDir(dir.path()).isEmpty());
    }

    void folderThatCannotBeMadeFailsAtStart()
    {
        QTemporaryDir dir;
        QVERIFY(TestSupport::writeFile(dir.filePath("file")));
        const QDir index(dir.filePath("file/.index"));
        LocalResourceUpdateTask task(index, curseForgeProject("x"), curseForgeFile(), false);
        // The constructor could not create the folder, yet the failure is reported only here, once
        // callers have had the chance to connect.
        task.start();
        QCOMPARE(task.failReason(), QStringLiteral("Unable to create index directory at %1!").arg(index.absolutePath()));
        // Aborting a task that has already failed still returns true.
        QVERIFY(task.abort());
    }
};

QTEST_GUILESS_MAIN(LocalResourceUpdateTaskTest)
#include "LocalResourceUpdateTaskTest.moc"
