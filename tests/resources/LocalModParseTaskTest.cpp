/*
 * Runs LocalModParseTask on small jars written to a temporary folder. Each test writes its jar,
 * builds the task on that path, drives it with TestSupport::runToEnd() and only then reads
 * result(). Neither a jar without metadata nor an abort leaves the caller without a result.
 */
#include "resources/LocalModParseTask.h"

#include "FileFixtures.h"
#include "ModJars.h"
#include "TaskFixtures.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class LocalModParseTaskTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsTheFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("mod.jar");
        QVERIFY(ModJars::write(path, {{"fabric.mod.json", ModJars::fabricModJson()}}));
        LocalModParseTask task(7, ResourceType::ZIPFILE, QFileInfo(path));
        // The number given to the constructor comes back unchanged.
        QCOMPARE(task.token(), 7);
        QVERIFY(TestSupport::runToEnd(task));
        QVERIFY(task.wasSuccessful());
        QCOMPARE(task.result()->details.modId, "modid");
    }

    void withoutMetadataStillSucceeds()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("plain.jar");
        QVERIFY(ModJars::write(path, {{"a/B.class", "code"}}));
        LocalModParseTask task(0, ResourceType::ZIPFILE, QFileInfo(path));
        QVERIFY(TestSupport::runToEnd(task));
        QVERIFY(task.wasSuccessful());
        QVERIFY(task.result()->details.modId.isEmpty());
    }

    void abortedWhileRunningKeepsItsResult()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("mod.jar");
        QVERIFY(ModJars::write(path, {{"fabric.mod.json", ModJars::fabricModJson()}}));
        LocalModParseTask task(0, ResourceType::ZIPFILE, QFileInfo(path));
        QVERIFY(task.canAbort());
        // Aborting from the started signal makes the call fall inside the run. The task then
        // reports aborted once, yet the id it parsed is still in its result.
        connect(&task, &Task::started, &task, [&task] { QVERIFY(task.abort()); });
        QSignalSpy aborted(&task, &Task::aborted);
        QVERIFY(TestSupport::runToEnd(task));
        QCOMPARE(aborted.count(), 1);
        QCOMPARE(task.result()->details.modId, "modid");
    }
};

QTEST_GUILESS_MAIN(LocalModParseTaskTest)
#include "LocalModParseTaskTest.moc"
