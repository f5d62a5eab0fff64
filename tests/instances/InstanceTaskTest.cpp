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
        QCOMPARE(creation(QString(), QStringLiteral("Pack"))->name(), QStringLiteral("Pack"));
    }

    void overrideKeepsAnEarlierIdForAnEmptyOne()
    {
        TestCreation task;
        task.setOverride(true, QStringLiteral("A"));
        task.setOverride(false);
        QVERIFY(!task.shouldOverride());
        QCOMPARE(task.originalInstanceID(), QStringLiteral("A"));
    }

    void removalsOfEnabledAndDisabledTwins()
    {
        TestCreation task;
        const QDir dir(m_data.path(QStringLiteral("game")));
        task.scheduleToDelete(nullptr, dir, QString(), true);
        task.scheduleToDelete(nullptr, dir, QStringLiteral("mods/a.jar"), true);
        task.scheduleToDelete(nullptr, dir, QStringLiteral("mods/b.jar.disabled"), true);
        task.scheduleToDelete(nullptr, dir, QStringLiteral("config/c.cfg"));
        QCOMPARE(task.filesToRemove(), (QStringList{dir.absoluteFilePath("mods/a.jar"), dir.absoluteFilePath("mods/a.jar.disabled"),
                                                    dir.absoluteFilePath("mods/b.jar.disabled"), dir.absoluteFilePath("mods/b.jar"),
                                                    dir.absoluteFilePath("config/c.cfg")}));
    }

    void updateQuestionIsSkippedWhenTheSettingsSaySo()
    {
        m_data.global()->set(QStringLiteral("SkipModpackUpdatePrompt"), true);
        QCOMPARE(askIfShouldUpdate(nullptr, QString()), UpdateAnswer::CreateNew);
        QCOMPARE(m_data.environment().asked.size(), 0);
    }

    void abortEndsATaskThatMayBeAborted()
    {
        TestCreation task(TestCreation::End::Hold);
        QVERIFY(!task.abort());
        task.start();
        QVERIFY(task.abort());
        QCOMPARE(task.isFinished(), true);
        QVERIFY(!task.wasSuccessful());
    }
};

QTEST_MAIN(InstanceTaskTest)
#include "InstanceTaskTest.moc"
