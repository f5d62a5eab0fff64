// Installing worlds into a saves folder: world folders are copied, world archives extracted from the folder
// of their top-most level data, under free names, and nothing of an archive lands outside the saves folder.

#include "ArchiveFixtures.h"
#include "FileFixtures.h"
#include "worlds/WorldList.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace ArchiveFixtures;

class WorldListTest : public QObject {
    Q_OBJECT

    struct Saves {
        QTemporaryDir root;
        QString path() const { return root.filePath(QStringLiteral("instance/saves")); }
        QStringList below() const { return TestSupport::entriesBelow(root.path()); }
    };

private Q_SLOTS:
    void archivesInstallFromTheirWorldFolder_data()
    {
        QTest::addColumn<QList<Entry>>("entries");
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("world at the top is named after the archive")
            << QList<Entry>{makeFile("level.dat", "L"), makeFile("region/r.0.0.mca", "R")}
            << QStringList{"instance",
                           "instance/saves",
                           "instance/saves/Island",
                           "instance/saves/Island/level.dat",
                           "instance/saves/Island/region",
                           "instance/saves/Island/region/r.0.0.mca"}
            << true;
        QTest::newRow("the top-most level data wins, beside files stay out")
            << QList<Entry>{makeFile("readme.txt", "x"), makeFile("pack/Castle/DIM1/level.dat", "inner"),
                            makeFile("pack/Castle/level.dat", "L")}
            << QStringList{"instance",
                           "instance/saves",
                           "instance/saves/Castle",
                           "instance/saves/Castle/DIM1",
                           "instance/saves/Castle/DIM1/level.dat",
                           "instance/saves/Castle/level.dat"}
            << true;
        QTest::newRow("an archive with escaping names is refused whole")
            << QList<Entry>{makeFile("../level.dat", "L"), makeFile("../../outside.txt", "x")} << QStringList{"instance", "instance/saves"}
            << false;
    }

    void archivesInstallFromTheirWorldFolder()
    {
        QFETCH(QList<Entry>, entries);
        QFETCH(QStringList, installed);
        QFETCH(bool, accepted);
        Saves saves;
        QTemporaryDir source;
        const QString archive = source.filePath(QStringLiteral("Island.zip"));
        write(archive, entries);
        WorldList list(saves.path(), nullptr);
        QCOMPARE(list.installWorld(QFileInfo(archive)), accepted);
        QCOMPARE(saves.below(), installed);
        QCOMPARE(list.rowCount(), accepted ? 1 : 0);
        QVERIFY(!QFileInfo::exists(source.filePath(QStringLiteral("../outside.txt"))));
    }

    // A world folder may be named with characters that paths of other systems may not hold: the world
    // installs whole, under a name without them.
    void worldNamesOfAnyCharacters_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("plain") << QByteArray("Survival Season 2");
        QTest::newRow("colon") << QByteArray("Survival: Season 2");
        QTest::newRow("star") << QByteArray("Build*Mode");
        QTest::newRow("question mark") << QByteArray("Why?");
        QTest::newRow("tab") << QByteArray("Tab\there");
        QTest::newRow("line break") << QByteArray("Line\nbreak");
    }
    void worldNamesOfAnyCharacters()
    {
        QFETCH(QByteArray, name);
        Saves saves;
        QTemporaryDir source;
        const QString archive = source.filePath(QStringLiteral("world.zip"));
        write(archive, {makeFile(name + "/level.dat", "L"), makeFile(name + "/region/r.0.0.mca", "R")});
        WorldList list(saves.path(), nullptr);
        QVERIFY(list.installWorld(QFileInfo(archive)));
        const QStringList worlds = QDir(saves.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        QCOMPARE(worlds.size(), 1);
        const QString world = QDir(saves.path()).filePath(worlds.first());
        QCOMPARE(TestSupport::readFile(world + QStringLiteral("/level.dat")), QByteArray("L"));
        QCOMPARE(TestSupport::readFile(world + QStringLiteral("/region/r.0.0.mca")), QByteArray("R"));
        QCOMPARE(list.rowCount(), 1);
    }

    void archiveWithoutWorldInstallsNothing()
    {
        Saves saves;
        QTemporaryDir source;
        const QString archive = source.filePath(QStringLiteral("notes.zip"));
        write(archive, {makeFile("notes.txt", "x")});
        WorldList list(saves.path(), nullptr);
        QVERIFY(!list.installWorld(QFileInfo(archive)));
        QVERIFY(!list.installWorld(QFileInfo(source.filePath(QStringLiteral("missing.zip")))));
        QCOMPARE(saves.below(), (QStringList{"instance", "instance/saves"}));
    }

    void foldersAreCopiedUnderAFreeName()
    {
        Saves saves;
        QTemporaryDir source;
        QVERIFY(TestSupport::writeFile(source.filePath(QStringLiteral("Farm/level.dat")), "L"));
        QVERIFY(TestSupport::writeFile(source.filePath(QStringLiteral("Farm/data/raids.dat")), "R"));
        WorldList list(saves.path(), nullptr);
        QVERIFY(list.installWorld(QFileInfo(source.filePath(QStringLiteral("Farm")))));
        QVERIFY(list.installWorld(QFileInfo(source.filePath(QStringLiteral("Farm")))));
        QCOMPARE(TestSupport::readFile(saves.path() + QStringLiteral("/Farm(1)/data/raids.dat")), QByteArray("R"));
        QCOMPARE(list.rowCount(), 2);
        QVERIFY(QFileInfo::exists(source.filePath(QStringLiteral("Farm/level.dat"))));
    }

    void onlyFoldersWithLevelDataAreWorlds()
    {
        Saves saves;
        QVERIFY(TestSupport::writeFile(saves.path() + QStringLiteral("/Farm/level.dat"), "L"));
        QVERIFY(TestSupport::writeFile(saves.path() + QStringLiteral("/backup/notes.txt"), "N"));
        QVERIFY(TestSupport::writeFile(saves.path() + QStringLiteral("/stray.dat"), "S"));
        const QDateTime played = QDateTime::fromSecsSinceEpoch(1700000000);
        QFile level(saves.path() + QStringLiteral("/Farm/level.dat"));
        QVERIFY(level.open(QIODevice::ReadWrite) && level.setFileTime(played, QFileDevice::FileModificationTime));
        level.close();
        WorldList list(saves.path(), nullptr);
        QCOMPARE(list.rowCount(), 1);
        QCOMPARE(list.data(list.index(0), Qt::DisplayRole).toString(), QStringLiteral("Farm"));
        QCOMPARE(list.worlds().first().name, QStringLiteral("Farm"));
        QCOMPARE(list.worlds().first().lastPlayed, played);
        QCOMPARE(list.worlds().first().gameType.toTranslatedString(), GameType().toTranslatedString());
    }
};

QTEST_GUILESS_MAIN(WorldListTest)
#include "WorldListTest.moc"
