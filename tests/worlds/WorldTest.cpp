// The world record: what makes a folder or an archive a world, the archive's world folder, installing
// copies (also of archives holding escaping entries and links), deleting without following links,
// the icon, the link tests, and level data that inflates without bound.

#include "ArchiveFixtures.h"
#include "FileFixtures.h"
#include "WorldFixtures.h"
#include "worlds/LevelData.h"
#include "worlds/World.h"
#include "worlds/nbt/nbt_tags.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <zlib.h>

#include <unistd.h>

using namespace ArchiveFixtures;
using namespace WorldFixtures;

namespace {

// Gzip of more zeros than level data may inflate to, made piece by piece.
QByteArray gzipBomb(qsizetype zeros)
{
    z_stream stream{};
    // For zlib, 15 is the largest window and the added 16 asks for a gzip header and trailer in
    // place of the zlib ones.
    deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    const QByteArray piece(1024 * 1024, '\0');
    QByteArray out;
    char buffer[65536];
    // The same piece is fed again and again, so memory stays small whatever the total. For 2.5 MiB
    // the rounds take 1, 1 and 0.5 MiB, the third being the last. With zero bytes the loop still
    // runs once and finishes an empty stream.
    for (qsizetype left = zeros; left >= 0; left -= piece.size()) {
        const bool last = left <= piece.size();
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.constData()));
        stream.avail_in = uInt(std::min(left, piece.size()));
        // A completely filled buffer means that deflate may hold more output, so it is called
        // again. Space left over means the input is used up and, with Z_FINISH, that the trailer
        // is out as well.
        do {
            stream.next_out = reinterpret_cast<Bytef*>(buffer);
            stream.avail_out = sizeof buffer;
            deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            out.append(buffer, qsizetype(sizeof buffer - stream.avail_out));
        } while (stream.avail_out == 0);
        if (last)
            break;
    }
    deflateEnd(&stream);
    return out;
}

}  // namespace

// One object serves the whole run, and nothing is cleared between tests. They stay apart because
// the shared counter gives each new folder and archive a number of its own.
class WorldTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    ArchiveFolder m_archives;
    int m_count = 0;

    // A new empty folder.
    QString folder(const QString& name = QStringLiteral("saves"))
    {
        // The number is a parent folder, as in "3/World", so the last part stays exactly the name
        // asked for. Tests rely on that for entry names, and on the parent holding nothing else.
        const QString path = m_dir.filePath(QString::number(++m_count) + QLatin1Char('/') + name);
        QDir().mkpath(path);
        return path;
    }

    // levelName goes into level.dat and name onto the folder. They differ unless a test makes them
    // equal, which shows which of the two a result was taken from.
    QString worldFolder(const QString& levelName, const QString& name = QStringLiteral("World"))
    {
        const QString path = folder(name);
        TestSupport::writeFile(path + QStringLiteral("/level.dat"), levelDatNamed(levelName));
        return path;
    }

    // A new world archive: a zip named so.
    QString zip(const QList<Entry>& entries)
    {
        const QString path = m_archives.path(QStringLiteral("world-%1.zip").arg(++m_count));
        write(path, entries);
        return path;
    }

    // Reads the name from the disk again, independent of what a World object remembers. Unreadable
    // level data gives an empty string.
    static QString storedName(const QString& worldFolder)
    {
        const auto tree = readLevelDat(TestSupport::readFile(worldFolder + QStringLiteral("/level.dat")));
        return tree ? QString::fromStdString(tree->at("Data").at("LevelName")) : QString();
    }

private Q_SLOTS:
    void whatIsAWorld_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("levelData");  // into a folder of that name; empty: a file of that name
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("validAfterReading");
        QTest::newRow("folder with level.dat") << "World" << levelDatNamed(QStringLiteral("W")) << true << true;
        // A level.dat that merely exists makes the folder valid at first; only reading it shows
        // that it holds nothing usable.
        QTest::newRow("folder with an empty level.dat") << "Empty" << QByteArray("") << true << false;
        // An archive is accepted by its suffix until it is read. This one holds just other.txt, so
        // reading finds no world in it.
        QTest::newRow("zip archive") << "w.zip" << QByteArray() << true << false;
        // The content is the same zip as in the row above, so only the letter case of the suffix
        // makes the difference.
        QTest::newRow("ZIP in capitals") << "w.ZIP" << QByteArray() << false << false;
        QTest::newRow("another file") << "w.txt" << QByteArray() << false << false;
    }

    void whatIsAWorld()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, levelData);
        QFETCH(bool, valid);
        QFETCH(bool, validAfterReading);
        const QString path = folder() + QLatin1Char('/') + name;
        // The dot in the name decides between archive and folder. The level data cannot, since the
        // row with an empty level.dat needs a folder too.
        if (name.contains(QLatin1Char('.')))
            write(path, {makeFile("other.txt", "x")});
        else
            QVERIFY(TestSupport::writeFile(path + QStringLiteral("/level.dat"), levelData));
        World world{QFileInfo(path)};
        QCOMPARE(world.isValid(), valid);
        QCOMPARE(world.entryName(), name);
        world.loadMetadata();
        // Tells that reading took place, not that it went well: it is true for the rows that turn
        // invalid as well.
        QVERIFY(world.metadataRead());
        QCOMPARE(world.isValid(), validAfterReading);

        const QString bare = folder(QStringLiteral("Bare"));
        QVERIFY(!World(QFileInfo(bare)).isValid());
    }

    void archiveWorldFolder_data()
    {
        QTest::addColumn<QList<Entry>>("entries");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("levelName");
        const QByteArray first = levelDatNamed(QStringLiteral("First"));
        // level.dat is deliberately not the first entry, so the prefix has to come from its own
        // path and not from the start of the archive.
        QTest::newRow("in a top folder") << QList<Entry>{makeFile("W/region/r.mca", "R"), makeFile("W/level.dat", first)} << true << "W/"
                                         << "First";
        QTest::newRow("at the root") << QList<Entry>{makeFile("level.dat", first)} << true << ""
                                     << "First";
        QTest::newRow("the first of two") << QList<Entry>{makeFile("A/level.dat", first), makeFile("B/level.dat", levelDatNamed("Second"))}
                                          << true << "A/"
                                          << "First";
        QTest::newRow("letter case ignored") << QList<Entry>{makeFile("W/Level.DAT", first)} << true << "W/"
                                             << "First";
        // Unlike a folder with a bad level.dat, an archive stays valid here and just has no level
        // name. archivesInstallTheirWorldFolder installs such a world.
        QTest::newRow("garbage level data") << QList<Entry>{makeFile("W/level.dat", "garbage")} << true << "W/"
                                            << "";
        // The whole file name has to match; one that only begins with level.dat does not make a
        // world.
        QTest::newRow("no level.dat") << QList<Entry>{makeFile("W/level.dat_old", first)} << false << ""
                                      << "";
        QTest::newRow("above the archive") << QList<Entry>{makeFile("../level.dat", first)} << false << ""
                                           << "";
        // Begins inside W but resolves to "../level.dat", so looking at the start of the name
        // would not be enough to refuse it.
        QTest::newRow("climbing inside") << QList<Entry>{makeFile("W/../../level.dat", first)} << false << ""
                                         << "";
        QTest::newRow("absolute") << QList<Entry>{makeFile("/tmp/W/level.dat", first)} << false << ""
                                  << "";
    }

    void archiveWorldFolder()
    {
        QFETCH(QList<Entry>, entries);
        QFETCH(bool, valid);
        QFETCH(QString, prefix);
        QFETCH(QString, levelName);
        World world{QFileInfo(zip(entries))};
        world.loadMetadata();
        QCOMPARE(world.isValid(), valid);
        QCOMPARE(world.archivePrefix(), prefix);
        QCOMPARE(world.levelName(), levelName);
        // The expected time is a constant, so the time at which the test wrote the archive would
        // not pass. Archives without a world are not asked.
        if (valid)
            QCOMPARE(world.fileTime().toSecsSinceEpoch(), qint64(1700000000));
    }

    void archivesInstallTheirWorldFolder()
    {
        const QString archive = zip({makeFile("readme.txt", "x"), makeFile("W/level.dat", levelDatNamed(QStringLiteral("Zipped"))),
                                     makeFile("W/region/r.mca", "R")});
        const QString saves = folder();
        QVERIFY(World(QFileInfo(archive)).install(saves));
        // The same archive once more: the name Zipped is taken now, so the second copy gets the
        // folder "Zipped(1)".
        QVERIFY(World(QFileInfo(archive)).install(saves));
        // The order follows character codes, where "(" comes before "/", so everything in
        // "Zipped(1)" stands before the content of "Zipped". readme.txt lies outside W/ and must
        // not appear.
        QCOMPARE(TestSupport::entriesBelow(saves),
                 (QStringList{"Zipped", "Zipped(1)", "Zipped(1)/level.dat", "Zipped(1)/region", "Zipped(1)/region/r.mca",
                              "Zipped/level.dat", "Zipped/region", "Zipped/region/r.mca"}));

        // A world folder whose name a file name cannot hold is found under the name it is extracted in.
        const QString colon = zip({makeFile("W:1/level.dat", levelDatNamed(QStringLiteral("Colon"))), makeFile("W:1/data/x", "X")});
        QVERIFY(World(QFileInfo(colon)).install(saves));
        // Checks a file other than level.dat, to show that the whole folder was found under its
        // changed name.
        QVERIFY(QFileInfo::exists(saves + QStringLiteral("/Colon/data/x")));

        // Garbage level data: a world without a name, in the first free bracketed name.
        const QString garbage = zip({makeFile("W/level.dat", "garbage")});
        QVERIFY(World(QFileInfo(garbage)).install(saves));
        QVERIFY(QFileInfo::exists(saves + QStringLiteral("/(1)/level.dat")));
    }

    void archivesNeverWriteOutside_data()
    {
        QTest::addColumn<QList<Entry>>("entries");
        const QByteArray level = levelDatNamed(QStringLiteral("Evil"));
        QTest::newRow("climbing entry") << QList<Entry>{makeFile("W/level.dat", level), makeFile("W/../../evil.txt", "x")};
        QTest::newRow("link leading out") << QList<Entry>{makeFile("W/level.dat", level), makeSymlink("W/out", "../../.."),
                                                          makeFile("W/out/evil.txt", "x")};
        QTest::newRow("level data above the archive") << QList<Entry>{makeFile("../level.dat", level), makeFile("../evil.txt", "x")};
    }

    void archivesNeverWriteOutside()
    {
        QFETCH(QList<Entry>, entries);
        // The instance folder stands alone in a numbered parent, which gives the test a place
        // above it where a stray file would be seen. The saves folder is not created beforehand.
        const QString root = folder(QStringLiteral("instance"));
        const QString saves = root + QStringLiteral("/saves");
        // The result is left unchecked on purpose. Whether install refuses the archive or skips
        // entries, the test judges only what is on the disk afterwards.
        World(QFileInfo(zip(entries))).install(saves);
        for (const QString& entry : TestSupport::entriesBelow(QFileInfo(root).absolutePath()))
            QVERIFY2(entry == QLatin1String("instance") || entry.startsWith(QLatin1String("instance/saves")), qPrintable(entry));
        // The search is case sensitive, so a world folder named Evil after its level name may
        // remain, while evil.txt may not, even inside saves.
        for (const QString& entry : TestSupport::entriesBelow(saves))
            QVERIFY2(!entry.contains(QLatin1String("evil")), qPrintable(entry));
    }

    void levelNamesBecomeFolderNames_data()
    {
        QTest::addColumn<QString>("levelName");
        QTest::addColumn<QString>("folderName");
        // Kept as it is, the slash would turn one name into two nested folders.
        QTest::newRow("slash") << "a/b"
                               << "a-b";
        // A leading dot would hide the folder, from the world list too.
        QTest::newRow("dot dot") << ".."
                                 << "--";
        // As a folder name a single dot would mean the saves folder itself.
        QTest::newRow("dot") << "."
                             << "-";
        QTest::newRow("a leading dot") << ".hidden"
                                       << "-hidden";
    }

    void levelNamesBecomeFolderNames()
    {
        QFETCH(QString, levelName);
        QFETCH(QString, folderName);
        const QString root = folder(QStringLiteral("instance"));
        const QString saves = root + QStringLiteral("/saves");
        QVERIFY(World(QFileInfo(worldFolder(levelName))).install(saves));
        // Hidden entries are listed too; otherwise a folder that kept its leading dot would go
        // unnoticed.
        QCOMPARE(QDir(saves).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{folderName});
        // A level name of two dots taken literally would put the world's files into the instance
        // folder, beside saves.
        QCOMPARE(QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"saves"});
    }

    void installUnderANewName()
    {
        const QString source = worldFolder(QStringLiteral("Original"));
        const QString saves = folder();
        // The given name has to become both the folder name and the name stored in the copy's
        // level.dat, while the source keeps its own.
        QVERIFY(World(QFileInfo(source)).install(saves, QStringLiteral("Copy")));
        QCOMPARE(QDir(saves).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"Copy"});
        QCOMPARE(storedName(saves + QStringLiteral("/Copy")), QStringLiteral("Copy"));
        QCOMPARE(storedName(source), QStringLiteral("Original"));

        // Asking for the name the world already has is no conflict: the source lies in another
        // folder, so Original is free in saves and gets no number.
        QVERIFY(World(QFileInfo(source)).install(saves, QStringLiteral("Original")));
        QCOMPARE(QDir(saves).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot), (QStringList{"Copy", "Original"}));
    }

    void installCopiesLinksAsLinks()
    {
        const QString source = worldFolder(QStringLiteral("Linked"));
        QDir().mkpath(source + QStringLiteral("/datapacks"));
        // A copy that followed this link would start copying the whole file system. The empty
        // datapacks folder made above shows that folders without files are copied too.
        QVERIFY(QFile::link(QStringLiteral("/"), source + QStringLiteral("/root")));
        const QString saves = folder();
        QVERIFY(World(QFileInfo(source)).install(saves));
        const QFileInfo link(saves + QStringLiteral("/Linked/root"));
        QVERIFY(link.isSymLink());
        QCOMPARE(link.symLinkTarget(), QStringLiteral("/"));
        QCOMPARE(TestSupport::entriesBelow(saves), (QStringList{"Linked", "Linked/datapacks", "Linked/level.dat", "Linked/root"}));
    }

    void installOfWhatIsNoWorldFails()
    {
        const QString saves = folder();
        QVERIFY(!World(QFileInfo(zip({makeFile("readme.txt", "x")}))).install(saves));
        QVERIFY(!World(QFileInfo(folder(QStringLiteral("NoLevel")))).install(saves));
        // A refused install must not even leave an empty folder behind.
        QCOMPARE(TestSupport::entriesBelow(saves), QStringList());
    }

    void destroyNeedsAWorld()
    {
        const QString bare = folder(QStringLiteral("Bare"));
        QVERIFY(TestSupport::writeFile(bare + QStringLiteral("/keep.txt")));
        // destroy() works only on a folder that counts as a world, so a wrong path does not cost
        // its files.
        QVERIFY(!World(QFileInfo(bare)).destroy());
        QVERIFY(QFileInfo::exists(bare + QStringLiteral("/keep.txt")));

        const QString world = worldFolder(QStringLiteral("Gone"));
        QVERIFY(World(QFileInfo(world)).destroy());
        QVERIFY(!QFileInfo::exists(world));
    }

    void destroyRemovesALinkAsALink_data()
    {
        QTest::addColumn<bool>("trashUsable");
        QTest::newRow("into the trash") << true;
        // The trash cannot be made below a file, so destroy has to remove the link itself.
        QTest::newRow("trash unusable") << false;
    }

    void destroyRemovesALinkAsALink()
    {
        QFETCH(bool, trashUsable);
        const QString original = worldFolder(QStringLiteral("Target"), QStringLiteral("Elsewhere"));
        const QString link = folder() + QStringLiteral("/Linked");
        QVERIFY(QFile::link(original, link));

        const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
        const QString blocker = m_dir.filePath(QStringLiteral("not-a-folder"));
        QVERIFY(TestSupport::writeFile(blocker));
        if (!trashUsable)
            qputenv("XDG_DATA_HOME", QFile::encodeName(blocker + QStringLiteral("/share")));
        const bool destroyed = World(QFileInfo(link)).destroy();
        // Put back before the first check on the result: a failing QVERIFY returns at once and
        // would leave the tests after it with a blocked trash.
        qputenv("XDG_DATA_HOME", dataHome);

        QVERIFY(destroyed);
        // Both questions are needed. exists() follows the link and is false for a dangling one
        // too, whereas isSymLink() looks at the link itself.
        QVERIFY(!QFileInfo(link).isSymLink() && !QFileInfo::exists(link));
        QCOMPARE(TestSupport::entriesBelow(original), QStringList{"level.dat"});
        // The trash names what it holds after the original, numbered when the name was used before.
        const QDir trashFiles(QString::fromLocal8Bit(dataHome) + QStringLiteral("/Trash/files"));
        QStringList trashedLinks;
        for (const QFileInfo& entry : trashFiles.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
            // Found by its target and not by its name, since the trash may have renamed it. The
            // numbered folder in the target's path keeps it apart from other links of this run.
            if (entry.isSymLink() && entry.symLinkTarget() == QFileInfo(original).absoluteFilePath())
                trashedLinks.append(entry.absoluteFilePath());
        }
        QCOMPARE(trashedLinks.size(), trashUsable ? 1 : 0);
        // The trash lies outside the temporary folder, so the test takes its link out again.
        // Removing a link leaves its target alone.
        for (const QString& trashed : trashedLinks)
            QVERIFY(QFile::remove(trashed));
    }

    void resetIcon()
    {
        const QString world = worldFolder(QStringLiteral("Icon"));
        World without{QFileInfo(world)};
        QVERIFY(!without.resetIcon());

        QVERIFY(TestSupport::writeFile(world + QStringLiteral("/icon.png"), realNbt(QStringLiteral("world-icon.shulker-rush.png"))));
        // A new object is made because the icon was written after the first one had looked at the
        // folder.
        World with{QFileInfo(world)};
        QCOMPARE(with.iconPath(), QDir(world).absoluteFilePath(QStringLiteral("icon.png")));
        QVERIFY(with.resetIcon());
        // The object must forget the path along with the file, or it would go on offering an icon
        // that no longer exists.
        QVERIFY(with.iconPath().isEmpty());
        QVERIFY(!QFileInfo::exists(world + QStringLiteral("/icon.png")));
    }

    void linkTests()
    {
        const QString instance = folder(QStringLiteral("instance"));
        const QString saves = instance + QStringLiteral("/saves");
        const QString plain = worldFolder(QStringLiteral("Plain"));
        QVERIFY(QDir().mkpath(saves));
        // Moved in by a rename, so that saves holds a real folder with no link on the way from the
        // instance down to it.
        QVERIFY(QDir().rename(plain, saves + QStringLiteral("/Plain")));
        QVERIFY(!World(QFileInfo(saves + QStringLiteral("/Plain"))).isSymLinkUnder(instance));
        QVERIFY(!World(QFileInfo(saves + QStringLiteral("/Plain"))).isMoreThanOneHardLink());

        const QString elsewhere = worldFolder(QStringLiteral("Far"));
        QVERIFY(QFile::link(elsewhere, saves + QStringLiteral("/Linked")));
        QVERIFY(World(QFileInfo(saves + QStringLiteral("/Linked"))).isSymLinkUnder(instance));

        const QString otherInstance = folder(QStringLiteral("other"));
        QVERIFY(QFile::link(saves, otherInstance + QStringLiteral("/saves")));
        // The world folder itself is no link here; the saves folder above it is. The test has to
        // look at each step up to the instance.
        QVERIFY(World(QFileInfo(otherInstance + QStringLiteral("/saves/Plain"))).isSymLinkUnder(otherInstance));

        const QString shared = worldFolder(QStringLiteral("Shared"));
        const QString twin = folder(QStringLiteral("Twin"));
        // Qt has no call for hard links, so the POSIX one is used. It returns 0 on success and
        // needs both names on one file system. The shared level.dat alone must be enough to report
        // the folder.
        QCOMPARE(::link(QFile::encodeName(shared + QStringLiteral("/level.dat")).constData(),
                        QFile::encodeName(twin + QStringLiteral("/level.dat")).constData()),
                 0);
        QVERIFY(World(QFileInfo(twin)).isMoreThanOneHardLink());

        const QString archive = zip({makeFile("level.dat", "x")});
        QVERIFY(!World(QFileInfo(archive)).isMoreThanOneHardLink());
        // An archive is judged by the file itself: one name before this line, two after it.
        QCOMPARE(::link(QFile::encodeName(archive).constData(), QFile::encodeName(archive + QStringLiteral(".twin.zip")).constData()), 0);
        QVERIFY(World(QFileInfo(archive)).isMoreThanOneHardLink());
    }

    void equalityIsEntryNameAndValidity()
    {
        const QString world = worldFolder(QStringLiteral("Same"));
        World read{QFileInfo(world)};
        read.loadMetadata();
        // One side has read its metadata and the other has not. That must not matter, as both are
        // valid and are named World.
        QVERIFY(read == World(QFileInfo(world)));
        // Equal level names do not make worlds equal when the folder names differ.
        QVERIFY(!(World(QFileInfo(world)) == World(QFileInfo(worldFolder(QStringLiteral("Same"), QStringLiteral("Other"))))));
        // The same folder name again, but this folder has no level.dat and so is not valid.
        QVERIFY(!(World(QFileInfo(world)) == World(QFileInfo(folder(QStringLiteral("World"))))));
    }

    void levelDataThatInflatesWithoutBound()
    {
        // One MiB past the limit, so that reading has to stop because of the limit and not at the
        // end of the data.
        const QByteArray bomb = gzipBomb(MaxInflatedLevelData + 1024 * 1024);
        // The compressed file stays small, so a check on the size of the file alone would let it
        // through.
        QVERIFY(bomb.size() < 4 * 1024 * 1024);

        const QString world = folder(QStringLiteral("Bomb"));
        QVERIFY(TestSupport::writeFile(world + QStringLiteral("/level.dat"), bomb));
        World folderWorld{QFileInfo(world)};
        folderWorld.loadMetadata();
        QVERIFY(!folderWorld.isValid());
        // Renaming rewrites the level data and so has to read it first. It must refuse here
        // instead of replacing what it could not read.
        QVERIFY(!folderWorld.rename(QStringLiteral("New")));

        World zipWorld{QFileInfo(zip({makeFile("W/level.dat", bomb)}))};
        zipWorld.loadMetadata();
        // As with garbage level data, the archive still counts as a world and only its name is
        // missing.
        QVERIFY(zipWorld.isValid());
        QVERIFY(zipWorld.levelName().isEmpty());
    }
};

QTEST_GUILESS_MAIN(WorldTest)
#include "WorldTest.moc"
