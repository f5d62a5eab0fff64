// A world folder or archive as the modpack import installs it: whether it is a world, its name, and the
// free folder it goes into.

#include "ArchiveFixtures.h"
#include "FileFixtures.h"
#include "worlds/World.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace ArchiveFixtures;

class WorldTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString path(const QString& relative) const { return m_dir.filePath(relative); }

private Q_SLOTS:
    void validityAndName_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("name");
        QTest::newRow("folder with level data") << "Castle" << true << "Castle";
        QTest::newRow("folder without") << "Empty" << false << "Empty";
        QTest::newRow("archive of a world folder") << "pack.zip" << true << "Island";
        QTest::newRow("archive with the world at the top") << "Flat.zip" << true << "Flat";
        QTest::newRow("archive without level data") << "notes.zip" << false << "notes";
        QTest::newRow("nothing there") << "gone.zip" << false << "gone";
    }
    void validityAndName()
    {
        QFETCH(QString, source);
        QFETCH(bool, valid);
        QFETCH(QString, name);
        QVERIFY(TestSupport::writeFile(path("Castle/level.dat"), "L"));
        QVERIFY(QDir().mkpath(path("Empty")));
        write(path("pack.zip"), {makeFile("readme.txt", "x"), makeFile("Island/level.dat", "L")});
        write(path("Flat.zip"), {makeFile("level.dat", "L")});
        write(path("notes.zip"), {makeFile("notes.txt", "x")});
        const World world{QFileInfo(path(source))};
        QCOMPARE(world.isValid(), valid);
        QCOMPARE(world.name(), name);
    }

    void installsUnderAFreeFolderName()
    {
        const QString saves = path("instance/saves");
        write(path("pack.zip"), {makeFile("Island/level.dat", "L"), makeFile("Island/region/r.0.0.mca", "R")});
        const World world{QFileInfo(path("pack.zip"))};
        QVERIFY(world.install(saves));
        QVERIFY(world.install(saves));
        QVERIFY(world.install(saves, QStringLiteral("Renamed")));
        QCOMPARE(QDir(saves).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name), (QStringList{"Island", "Island(1)", "Renamed"}));
        QCOMPARE(TestSupport::readFile(QDir(saves).filePath("Island(1)/region/r.0.0.mca")), QByteArray("R"));
        QVERIFY(QFileInfo::exists(path("pack.zip")));
    }
};

QTEST_GUILESS_MAIN(WorldTest)
#include "WorldTest.moc"
