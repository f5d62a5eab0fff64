/*
 * Lays out the same world files once as a zip and once as a folder, and checks which save format
 * and folder name are found in each. The table gives the entries and a separate expectation for
 * both forms; the test writes them to disk, runs process on a fresh WorldSave and compares its
 * result with validate, which sees only the path. Two more tests cover a folder that lies inside a
 * world and paths that are neither archive nor folder. Everything is written below one shared
 * temporary directory.
 */
#include "resources/WorldSaveUtils.h"

#include "../tasks/LogCapture.h"
#include "ArchiveFixtures.h"
#include "FileFixtures.h"
#include "resources/WorldSave.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <tuple>

using ArchiveFixtures::makeFile;
using Entries = QList<ArchiveFixtures::Entry>;

Q_DECLARE_METATYPE(Entries)
Q_DECLARE_METATYPE(WorldSaveFormat)

class WorldSaveUtilsTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private Q_SLOTS:
    // Archives and folders of the same layout; a folder entry in the listing becomes a folder.
    void layouts_data()
    {
        QTest::addColumn<Entries>("entries");
        QTest::addColumn<WorldSaveFormat>("format");
        QTest::addColumn<QString>("name");
        // Folders differ where the archive rules look past letter case, and a folder has its "." entry.
        QTest::addColumn<WorldSaveFormat>("folderFormat");
        QTest::addColumn<QString>("folderName");
        const auto none = WorldSaveFormat::INVALID;
        const auto single = WorldSaveFormat::SINGLE;
        const auto multi = WorldSaveFormat::MULTI;
        QTest::newRow("world folder") << Entries{makeFile("MyWorld/level.dat", "x"), makeFile("MyWorld/region/r.0.0.mca", "r")} << single
                                      << "MyWorld" << single << "MyWorld";
        // The saves folder wins over a world beside it. Zother also holds a level.dat and comes
        // first in the list, but the result is MULTI with MyWorld.
        QTest::newRow("below saves") << Entries{makeFile("Zother/level.dat", "x"), makeFile("saves/MyWorld/level.dat", "x")} << multi
                                     << "MyWorld" << multi << "MyWorld";
        // The archive matches "saves" without regard to case; the folder does not, and SAVES has
        // no level.dat directly inside it.
        QTest::newRow("upper-case saves") << Entries{makeFile("SAVES/MyWorld/level.dat", "x")} << multi << "MyWorld" << none << "";
        // An archive needs a folder around level.dat. For a folder on disk the "." entry serves as
        // that folder, which is why the name is ".".
        QTest::newRow("level.dat at the top") << Entries{makeFile("level.dat", "x")} << none << "" << single << ".";
        QTest::newRow("too deep") << Entries{makeFile("MyWorld/region/level.dat", "x")} << none << "" << none << "";
        QTest::newRow("upper-case file") << Entries{makeFile("MyWorld/LEVEL.DAT", "x")} << none << "" << none << "";
        // The name alone is not enough: here level.dat is itself a folder.
        QTest::newRow("level.dat a folder") << Entries{ArchiveFixtures::makeFolder("MyWorld/level.dat/")} << none << "" << none << "";
        // A saves folder settles the question. As it holds no world, World/level.dat next to it is
        // not considered.
        QTest::newRow("saves sorts first, without a world")
            << Entries{makeFile("saves/readme.txt", "x"), makeFile("World/level.dat", "x")} << none << "" << none << "";
    }
    void layouts()
    {
        QFETCH(Entries, entries);
        QFETCH(WorldSaveFormat, format);
        QFETCH(QString, name);
        QFETCH(WorldSaveFormat, folderFormat);
        QFETCH(QString, folderName);
        const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-');
        const QString archive = m_dir.filePath(tag + QStringLiteral(".zip"));
        ArchiveFixtures::write(archive, entries);
        // These folders lie directly in m_dir. A level.dat written there would be found through
        // their ".." entry and turn the rows that expect INVALID into worlds.
        const QString folder = m_dir.filePath(tag);
        for (const auto& entry : entries) {
            const QString path = folder + u'/' + QString::fromUtf8(entry.name);
            QVERIFY(entry.kind == ArchiveFixtures::Entry::Folder ? QDir().mkpath(path) : TestSupport::writeFile(path, entry.data));
        }
        // The archive goes first and then the folder, through the same checks.
        for (const auto& [path, expectedFormat, expectedName] :
             {std::tuple{archive, format, name}, std::tuple{folder, folderFormat, folderName}}) {
            WorldSave save{QFileInfo(path)};
            // The return value and the stored format have to agree: process is false exactly when
            // the format is INVALID.
            QCOMPARE(WorldSaveUtils::process(save), expectedFormat != WorldSaveFormat::INVALID);
            QCOMPARE(save.saveFormat(), expectedFormat);
            QCOMPARE(save.saveDirName(), expectedName);
            QCOMPARE(WorldSaveUtils::validate(QFileInfo(path)), expectedFormat != WorldSaveFormat::INVALID);
        }
    }

    // The listing holds "..": a folder inside a world is found as a world through its parent.
    void folderInsideAWorld()
    {
        const QString world = m_dir.filePath(QStringLiteral("Parent"));
        QVERIFY(TestSupport::writeFile(world + QStringLiteral("/level.dat")));
        QVERIFY(QDir().mkpath(world + QStringLiteral("/region")));
        WorldSave save{QFileInfo(world + QStringLiteral("/region"))};
        QVERIFY(WorldSaveUtils::process(save));
        // region has no level.dat of its own, so the match comes from its ".." entry and the name
        // is kept as listed, not resolved to "Parent".
        QCOMPARE(save.saveDirName(), QStringLiteral(".."));
        QCOMPARE(save.saveFormat(), WorldSaveFormat::SINGLE);
    }

    void otherFilesAreNoWorld()
    {
        const QString text = m_dir.filePath(QStringLiteral("level.txt"));
        QVERIFY(TestSupport::writeFile(text));
        LogCapture log;
        QVERIFY(!WorldSaveUtils::validate(QFileInfo(text)));
        QVERIFY(!WorldSaveUtils::validate(QFileInfo(m_dir.filePath(QStringLiteral("missing")))));
        // One warning for the text file and one for the path that does not exist.
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("Invalid type for world save parse task!")), 2);
    }
};

QTEST_GUILESS_MAIN(WorldSaveUtilsTest)
#include "WorldSaveUtilsTest.moc"
