#include "../instances/InstanceTestSupport.h"
#include "components/FoldersTask.h"

#include <QTest>

class FoldersTaskTest : public QObject {
    Q_OBJECT

    InstanceTests::DataDir m_data;

private Q_SLOTS:
    void init() { QVERIFY(m_data.prepare()); }

    void makesTheGameFolder_data()
    {
        QTest::addColumn<QString>("present");
        QTest::addColumn<QString>("failure");
        QTest::newRow("missing") << "" << "";
        QTest::newRow("there already") << "folder" << "";
        QTest::newRow("a file in the way") << "file" << "Failed to create folder for Minecraft binaries.";
    }
    void makesTheGameFolder()
    {
        QFETCH(QString, present);
        QFETCH(QString, failure);
        QVERIFY(m_data.writeInstance("instances/test"));
        const auto instance = m_data.open("instances/test");
        const QString game = instance->gameRoot();
        if (present == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(game + "/saves"));
        if (present == QLatin1String("file"))
            QVERIFY(TestSupport::writeFile(game, "not a folder"));

        auto task = makeShared<FoldersTask>(instance.get());
        task->start();
        QVERIFY(task->isFinished());
        QCOMPARE(task->failReason(), failure);
        QCOMPARE(QFileInfo(game).isDir(), failure.isEmpty());
    }
};

int main(int argc, char** argv)
{
    Application app(argc, argv);
    FoldersTaskTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "FoldersTaskTest.moc"
