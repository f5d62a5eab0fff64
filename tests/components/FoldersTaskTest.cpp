/*
 * Runs FoldersTask against an instance in a temporary directory and checks both the reported
 * failure and what is left on disk. Each data row picks what occupies the game root beforehand:
 * nothing, a folder or a plain file.
 */
#include "FileFixtures.h"
#include "TestGameInstance.h"
#include "components/FoldersTask.h"

#include <QTemporaryDir>
#include <QTest>

class FoldersTaskTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_data;

private Q_SLOTS:
    void init()
    {
        // Qt Test calls init before each data row, so no row sees folders left by another;
        // assigning also deletes the previous directory.
        m_data = std::make_unique<QTemporaryDir>();
        QVERIFY(m_data->isValid());
    }

    void makesTheGameFolder_data()
    {
        QTest::addColumn<QString>("present");
        QTest::addColumn<QString>("failure");
        QTest::newRow("missing") << ""
                                 << "";
        QTest::newRow("there already") << "folder"
                                       << "";
        QTest::newRow("a file in the way") << "file"
                                           << "Failed to create folder for Minecraft binaries.";
    }
    void makesTheGameFolder()
    {
        QFETCH(QString, present);
        QFETCH(QString, failure);
        const QString root = m_data->filePath(QStringLiteral("instances/test"));
        QVERIFY(TestSupport::writeFile(QDir(root).filePath(QStringLiteral("instance.cfg")), "name=Test\n"));
        const auto instance = std::make_unique<TestGameInstance>(nullptr, root, nullptr);
        const QString game = instance->gameRoot();
        // Creating the nested "saves" makes the game root too, so the task meets a non-empty
        // folder.
        if (present == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(game + "/saves"));
        if (present == QLatin1String("file"))
            QVERIFY(TestSupport::writeFile(game, "not a folder"));

        auto task = makeShared<FoldersTask>(instance.get());
        task->start();
        // No event loop runs after start(), so the task must finish synchronously.
        QVERIFY(task->isFinished());
        QCOMPARE(task->failReason(), failure);
        // An empty expected reason means success, so the folder must exist; in the "file" row the
        // path must still not be a directory.
        QCOMPARE(QFileInfo(game).isDir(), failure.isEmpty());
    }
};

QTEST_MAIN(FoldersTaskTest)
#include "FoldersTaskTest.moc"
