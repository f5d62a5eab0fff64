/*
 * Checks the parts of a creation task that need no instance list: how it derives names, which
 * files it queues for removal and deletes, and how it answers an abort. Removal works in two steps
 * that the tests take apart: scheduleToDelete() filters paths and queues them as absolute ones,
 * and removeScheduled() later deletes what was queued. init() gives each test a fresh data
 * directory and settings.
 */
#include "InstanceTestSupport.h"
#include "TestCreation.h"
#include "instances/InstanceTask.h"

#include <QTest>

using InstanceTests::DataDir;

class InstanceTaskTest : public QObject {
    Q_OBJECT

    DataDir m_data;

private Q_SLOTS:
    void init() { QVERIFY(m_data.prepare()); }

    void namesOfTheTask_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("folderName");
        QTest::newRow("chosen name") << "My Pack"
                                     << "My Pack"
                                     << "My Pack";
        // Without a chosen name the version goes into the displayed name only. The folder name
        // stays "Pack", so it does not depend on the version.
        QTest::newRow("pack name") << ""
                                   << "Pack 1.2"
                                   << "Pack";
    }
    void namesOfTheTask()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, name);
        QFETCH(QString, folderName);
        const auto task = creation(chosen, QStringLiteral("Pack"), QStringLiteral("1.2"));
        QCOMPARE(task->name(), name);
        QCOMPARE(task->modifiedName(), folderName);
        QCOMPARE(task->originalName(), QStringLiteral("Pack"));
        QCOMPARE(task->version(), QStringLiteral("1.2"));
        // With no version the name is the bare pack name, without a trailing space.
        QCOMPARE(creation(QString(), QStringLiteral("Pack"))->name(), QStringLiteral("Pack"));
    }

    void overrideKeepsAnEarlierIdForAnEmptyOne()
    {
        TestCreation task;
        task.setOverride(true, QStringLiteral("A"));
        // Called without an id, this clears the flag but must not wipe the id set before. Code
        // that reads the id therefore has to check shouldOverride() as well.
        task.setOverride(false);
        QVERIFY(!task.shouldOverride());
        QCOMPARE(task.originalInstanceID(), QStringLiteral("A"));
    }

    void removalsOfEnabledAndDisabledTwins()
    {
        TestCreation task;
        const QDir dir(m_data.path(QStringLiteral("game")));
        // An empty path is dropped; otherwise it would resolve to the game folder itself.
        task.scheduleToDelete(nullptr, dir, QString(), true);
        task.scheduleToDelete(nullptr, dir, QStringLiteral("mods/a.jar"), true);
        task.scheduleToDelete(nullptr, dir, QStringLiteral("mods/b.jar.disabled"), true);
        task.scheduleToDelete(nullptr, dir, QStringLiteral("config/c.cfg"));
        // The named path comes first and its twin second, in whichever direction: "a.jar" adds
        // "a.jar.disabled", and "b.jar.disabled" adds "b.jar". The last call does not ask for
        // twins and adds one entry. None of these files exist, so queuing does not depend on the
        // disk.
        QCOMPARE(task.filesToRemove(), (QStringList{dir.absoluteFilePath("mods/a.jar"), dir.absoluteFilePath("mods/a.jar.disabled"),
                                                    dir.absoluteFilePath("mods/b.jar.disabled"), dir.absoluteFilePath("mods/b.jar"),
                                                    dir.absoluteFilePath("config/c.cfg")}));
    }

    // Removal paths come from packs and earlier imports; "." or "config/.." must not take the game folder.
    void removalsStayStrictlyInsideTheFolder()
    {
        TestCreation task;
        const QDir dir(m_data.path(QStringLiteral("game")));
        // The first three resolve to the game folder itself. The drive and backslash forms are
        // refused on this platform too, where they could be plain file names. Twins are asked for,
        // so a refused path must not leave its ".disabled" twin in the queue either.
        for (const QString& path : {QStringLiteral("."), QStringLiteral("config/.."), QStringLiteral("../game"),
                                    QStringLiteral("/etc/hosts"), QStringLiteral("C:x"), QStringLiteral("..\\x")})
            task.scheduleToDelete(nullptr, dir, path, true);
        QCOMPARE(task.filesToRemove(), QStringList());
        // One warning for each of the six refused paths.
        QCOMPARE(task.warnings().size(), 6);
        QCOMPARE(task.warnings().first(), QStringLiteral("Not removing '.': it does not lie inside the instance."));
        // Refused before anything is asked about saves.
        task.scheduleToDelete(nullptr, dir, QStringLiteral("saves/.."));
        QCOMPARE(m_data.environment().asked, QStringList());
    }

    void removalTakesFilesAndLinksButNoFolderTree()
    {
        const QDir dir(m_data.path(QStringLiteral("game")));
        QVERIFY(TestSupport::writeFile(dir.filePath("mods/a.jar"), "a"));
        QVERIFY(TestSupport::writeFile(dir.filePath("config/keep/c.cfg"), "c"));
        QVERIFY(TestSupport::writeFile(m_data.path("outside.txt"), "target"));
        QVERIFY(QFile::link(m_data.path("outside.txt"), dir.filePath("mods/link.jar")));
        QVERIFY(QFile::link(dir.filePath("config"), dir.filePath("mods/folder-link")));
        TestCreation task;
        for (const char* path : {"mods/a.jar", "config/keep", "mods/link.jar", "mods/folder-link", "mods/gone.jar"})
            task.scheduleToDelete(nullptr, dir, path);
        // Neither the folder nor the file that is already gone counts as a failure.
        QVERIFY(task.removeScheduled());
        QVERIFY(!QFileInfo::exists(dir.filePath("mods/a.jar")));
        // isSymLink() looks at the link itself, whereas exists() follows it and would report a
        // dangling link as absent.
        QVERIFY(!QFileInfo(dir.filePath("mods/link.jar")).isSymLink());
        QVERIFY(!QFileInfo(dir.filePath("mods/folder-link")).isSymLink());
        QCOMPARE(TestSupport::readFile(m_data.path("outside.txt")), QByteArray("target"));
        QCOMPARE(TestSupport::readFile(dir.filePath("config/keep/c.cfg")), QByteArray("c"));
    }

    void aFailedRemovalIsReportedAfterTheOthers()
    {
        const QDir dir(m_data.path(QStringLiteral("game")));
        QVERIFY(TestSupport::writeFile(dir.filePath("mods/held.jar"), "h"));
        QVERIFY(TestSupport::writeFile(dir.filePath("mods/b.jar"), "b"));
        InstanceTests::Immutable held(dir.filePath("mods/held.jar"));
        if (!held.isSet())
            QSKIP("The immutable attribute cannot be set here (it needs root and a file system that has it).");
        TestCreation task;
        // The file that cannot be deleted is queued first, so the result shows that the loop goes
        // on to b.jar and still returns false at the end.
        task.scheduleToDelete(nullptr, dir, QStringLiteral("mods/held.jar"));
        task.scheduleToDelete(nullptr, dir, QStringLiteral("mods/b.jar"));
        QVERIFY(!task.removeScheduled());
        QVERIFY(!QFileInfo::exists(dir.filePath("mods/b.jar")));
    }

    void updateQuestionIsSkippedWhenTheSettingsSaySo()
    {
        m_data.global()->set(QStringLiteral("SkipModpackUpdatePrompt"), true);
        // The setting answers for the user: a separate instance is created and no question reaches
        // the environment.
        QCOMPARE(askIfShouldUpdate(nullptr, QStringLiteral("Old"), QString()), UpdateAnswer::CreateNew);
        QCOMPARE(m_data.environment().asked.size(), 0);
    }

    void abortEndsATaskThatMayBeAborted()
    {
        TestCreation task(TestCreation::End::Hold);
        // Not started yet, so there is nothing to abort and the call reports false.
        QVERIFY(!task.abort());
        task.start();
        QVERIFY(task.abort());
        QCOMPARE(task.isFinished(), true);
        QVERIFY(!task.wasSuccessful());
    }
};

QTEST_MAIN(InstanceTaskTest)
#include "InstanceTaskTest.moc"
