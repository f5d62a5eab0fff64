#include "resources/WorldSaveUtils.h"

#include "FileFixtures.h"
#include "ModJars.h"

#include <QTemporaryDir>
#include <QTest>

class WorldSaveUtilsTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private Q_SLOTS:
    void layouts_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<bool>("world");
        QTest::newRow("world folder") << QStringList{"MyWorld/level.dat"} << true;
        QTest::newRow("below saves") << QStringList{"saves/MyWorld/level.dat", "Other/readme.txt"} << true;
        QTest::newRow("saves without a world") << QStringList{"saves/readme.txt", "World/level.dat"} << false;
        QTest::newRow("too deep") << QStringList{"MyWorld/region/level.dat"} << false;
        QTest::newRow("upper-case file") << QStringList{"MyWorld/LEVEL.DAT"} << false;
        QTest::newRow("no world") << QStringList{"readme.txt"} << false;
    }
    void layouts()
    {
        QFETCH(QStringList, files);
        QFETCH(bool, world);
        const QString name = QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-');
        const QString folder = m_dir.filePath(name);
        const QString archive = m_dir.filePath(name + QStringLiteral(".zip"));
        ModJars::Entries entries;
        for (const QString& file : files) {
            entries.append({file, "x"});
            QVERIFY(TestSupport::writeFile(folder + u'/' + file));
        }
        QVERIFY(ModJars::write(archive, entries));
        QCOMPARE(WorldSaveUtils::validate(QFileInfo(archive)), world);
        QCOMPARE(WorldSaveUtils::validate(QFileInfo(folder)), world);
    }

    void otherFilesAreNoWorld()
    {
        const QString text = m_dir.filePath(QStringLiteral("level.txt"));
        QVERIFY(TestSupport::writeFile(text));
        QVERIFY(!WorldSaveUtils::validate(QFileInfo(text)));
        QVERIFY(!WorldSaveUtils::validate(QFileInfo(m_dir.filePath(QStringLiteral("missing")))));
    }
};

QTEST_GUILESS_MAIN(WorldSaveUtilsTest)
#include "WorldSaveUtilsTest.moc"
