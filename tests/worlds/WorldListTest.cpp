// The world list: its rows, cells and roles, the level data filled in off the GUI thread (also while the
// list is rebuilt or destroyed, and from damaged files), bursts of folder events, drag and drop, and
// installing worlds: world folders are copied, world archives extracted from the folder of their
// top-most level data, under free names, and nothing of an archive lands outside the saves folder.

#include "ArchiveFixtures.h"
#include "FileFixtures.h"
#include "TestSupport.h"
#include "WorldFixtures.h"
#include "tasks/Task.h"
#include "worlds/WorldList.h"
#include "worlds/nbt/nbt_tags.h"

#include <QDir>
#include <QElapsedTimer>
#include <QMimeData>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QUrl>

#include <unistd.h>

using namespace ArchiveFixtures;

namespace {

// Message handler that drops what it is given; damagedLevelDataNeverCrashes installs it for the
// time its jobs run.
void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

// Lets every running job end and its completion arrive.
void settle()
{
    // The pool is drained before events are processed, so that results the jobs queue for this
    // thread are already waiting. Jobs outside the global pool, or started by the event handling
    // below, are not waited for.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// The bytes go to disk unchecked, so tests can also pass damaged or made-up level data.
bool writeWorld(const QString& folder, const QByteArray& levelDat)
{
    return TestSupport::writeFile(folder + QStringLiteral("/level.dat"), levelDat);
}

}  // namespace

// Qt Test runs the private slots one by one and feeds a test from the slot of the same name ending
// in _data. Each test that touches the disk builds its own Saves, so apart from the process-wide
// settings of initTestCase the tests do not depend on one another.
class WorldListTest : public QObject {
    Q_OBJECT

    struct Saves {
        // The saves folder lies two levels below the temporary root and is not created here. Since
        // below() lists from the root, a file written to "../../outside.txt" as seen from the
        // saves folder would still show up in the list.
        QTemporaryDir root;
        QString path() const { return root.filePath(QStringLiteral("instance/saves")); }
        QStringList below() const { return TestSupport::entriesBelow(root.path()); }
    };

    // A saves folder of the named worlds, each with the real level data of shulker-rush and its name.
    static bool writeWorlds(const QString& saves, const QStringList& names)
    {
        // Level name and folder name differ on purpose: folder "Alpha" gets the level name "Alpha
        // level", so a test can tell which of the two a cell shows. Stops at the first world that
        // cannot be written.
        for (const QString& name : names) {
            if (!writeWorld(saves + QLatin1Char('/') + name, WorldFixtures::levelDatNamed(name + QStringLiteral(" level"))))
                return false;
        }
        return true;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Fixed before any list exists, so that text made from dates and numbers does not vary
        // with the machine's time zone or language.
        qputenv("TZ", "UTC");
        qputenv("LANG", "C.UTF-8");
        QLocale::setDefault(QLocale::c());
    }

    void onlyWorldFoldersAreRowsInFolderOrder()
    {
        Saves saves;
        QVERIFY(writeWorlds(saves.path(), {"beta", "Alpha", "gamma"}));
        // Three things that must not become rows: an archive, a loose file, and a folder without
        // level.dat, even though it holds a region folder.
        QVERIFY(TestSupport::writeFile(saves.path() + "/Zipped.zip", "PK"));
        QVERIFY(TestSupport::writeFile(saves.path() + "/notes.txt"));
        QVERIFY(QDir().mkpath(saves.path() + "/Empty/region"));
        WorldList list(saves.path(), nullptr);
        // Constructing the list does not scan the folder; rows appear with the first update().
        QCOMPARE(list.rowCount(), 0);
        QVERIFY(list.update());
        QCOMPARE(list.rowCount(), 3);
        QCOMPARE(list.columnCount(), 4);
        // At once by folder name, filled in by the jobs.
        QCOMPARE(list.index(0).data().toString(), "Alpha");
        settle();
        // Rows keep their places when the level names replace the folder names. The worlds were
        // written as beta, Alpha, gamma, so this order cannot come from the order of creation.
        QStringList names;
        for (int row = 0; row < list.rowCount(); ++row)
            names << list.index(row).data().toString();
        QCOMPARE(names, (QStringList{"Alpha level", "beta level", "gamma level"}));

        const QStringList headers{"Name", "Game Mode", "Last Played", "Size"};
        const QStringList tips{"The name of the world.", "Game mode of the world.", "Date and time the world was last played.",
                               "Size of the world on disk."};
        for (int section = 0; section < 4; ++section) {
            QCOMPARE(list.headerData(section, Qt::Horizontal).toString(), headers.at(section));
            QCOMPARE(list.headerData(section, Qt::Vertical, Qt::ToolTipRole).toString(), tips.at(section));
        }
        // Section 4 is one past the last column.
        QVERIFY(!list.headerData(4, Qt::Horizontal).isValid());
        // The name cell shows the level name by now, while its tooltip still gives the folder
        // name.
        QCOMPARE(list.index(0, WorldList::ColumnName).data(Qt::ToolTipRole).toString(), "Alpha");
    }

    void cellsAndRolesOfARealWorld()
    {
        Saves saves;
        const QString world = saves.path() + "/Rush";
        QVERIFY(writeWorld(world, WorldFixtures::realNbt("level.1.21.10-shulker-rush.dat")));
        QVERIFY(QFile::copy(TestSupport::fixturePath("real/nbt/world-icon.shulker-rush.png"), world + "/icon.png"));
        // The region file is sized so that it, level.dat and icon.png add up to exactly 1572864
        // bytes, which is 1.5 * 1024 * 1024. The expected "1.50 MiB" therefore holds whatever size
        // the two fixtures have.
        QFile region(world + "/region/r.0.0.mca");
        QVERIFY(QDir().mkpath(world + "/region") && region.open(QIODevice::WriteOnly) &&
                region.resize(1572864 - QFileInfo(world + "/level.dat").size() - QFileInfo(world + "/icon.png").size()));
        region.close();
        // Hidden files are left out of the size: counting these 4096 bytes would give 1576960.
        QVERIFY(TestSupport::writeFile(world + "/.hidden", QByteArray(4096, 'h')));
        WorldList list(saves.path(), nullptr);
        list.update();
        // Attached after update(), so it sees only what the finished job reports: one change for
        // the single world, reaching to the last column, because the job supplies the size as well
        // as the name.
        QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);
        settle();
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().at(1).toModelIndex().column(), 3);

        auto cell = [&](int column, int role = Qt::DisplayRole) { return list.index(0, column).data(role); };
        QCOMPARE(cell(WorldList::ColumnSize).toString(), "1.50 MiB");
        // Sorting gets the plain byte count, not the formatted text, and the size can be read from
        // column 0 through its own role too.
        QCOMPARE(cell(WorldList::ColumnSize, WorldList::SortValueRole).toLongLong(), 1572864);
        QCOMPARE(cell(0, WorldList::DiskSizeRole).toLongLong(), 1572864);
        QCOMPARE(cell(0, WorldList::SortValueRole).toString(), cell(0).toString());
        QVERIFY(!cell(0).toString().isEmpty());
        QCOMPARE(cell(0, WorldList::LevelNameRole).toString(), cell(0).toString());
        QCOMPARE(cell(WorldList::ColumnGameMode).toString(), "Adventure");
        QCOMPARE(cell(WorldList::ColumnLastPlayed).typeId(), QMetaType::QDateTime);
        QCOMPARE(cell(0, WorldList::LastPlayedTimeRole), cell(WorldList::ColumnLastPlayed));
        QCOMPARE(cell(0, WorldList::FolderPathRole).toString(), QDir::toNativeSeparators(QDir(saves.path()).absoluteFilePath("Rush")));
        QCOMPARE(cell(0, WorldList::SeedValueRole).typeId(), QMetaType::LongLong);
        QVERIFY(!cell(0, 261).isValid());
        QVERIFY(!cell(0, 266).isValid());
        QCOMPARE(cell(0, WorldList::IconPathRole).toString(), QDir(world).absoluteFilePath("icon.png"));
        QCOMPARE(cell(0, WorldList::SymLinkedRole).toBool(), false);
        // The role hands out the address of the element held by the list, not of a copy.
        QVERIFY(cell(0, WorldList::WorldPointerRole).value<void*>() == &list.allWorlds().first());

        // A fresh spy, so the change counted above does not mix in. Resetting the icon deletes
        // icon.png from the world folder and announces the icon role alone, leaving views no
        // reason to refresh other data.
        QSignalSpy icon(&list, &QAbstractItemModel::dataChanged);
        QVERIFY(list.resetIcon(0));
        QCOMPARE(icon.size(), 1);
        QCOMPARE(icon.first().at(2).value<QList<int>>(), QList<int>{WorldList::IconPathRole});
        QVERIFY(!QFileInfo::exists(world + "/icon.png"));
        // No icon left: nothing to do, nothing said.
        QVERIFY(!list.resetIcon(0));
        // Row 1 does not exist, as the list has a single world; like the repeated reset before it,
        // this returns false without a signal.
        QVERIFY(!list.resetIcon(1));
        QCOMPARE(icon.size(), 1);
        // Rows just before and just after the valid range give no task. The tasks are only created
        // here, not run.
        QVERIFY(!list.createCopyWorldTask(-1, "n"));
        QVERIFY(!list.createDeleteWorldTask(list.rowCount()));
        QVERIFY(list.createInstallWorldTask(QFileInfo(world)));
    }

    // A level name in the game's colours shows as the game shows it; its raw form stays for renaming.
    void levelNamesShowWithoutFormattingCodes()
    {
        Saves saves;
        // Holds three codes of two characters each, §a, §f and §l. The display text and the sort
        // value lose all three, so a coloured name sorts by its letters instead of by the section
        // sign.
        const QString raw = QStringLiteral("§aPocket-sized §f§lPastry");
        QVERIFY(writeWorld(saves.path() + "/pastry", WorldFixtures::levelDatNamed(raw)));
        WorldList list(saves.path(), nullptr);
        list.update();
        settle();
        QCOMPARE(list.index(0, WorldList::ColumnName).data().toString(), QStringLiteral("Pocket-sized Pastry"));
        QCOMPARE(list.index(0, WorldList::ColumnName).data(WorldList::SortValueRole).toString(), QStringLiteral("Pocket-sized Pastry"));
        QCOMPARE(list.index(0).data(WorldList::LevelNameRole).toString(), raw);
    }

    void unreadableLevelDataKeepsItsRow()
    {
        Saves saves;
        // Two different failures: bytes that are no level data leave the name empty, while a
        // readable "Data" without a level name falls back to the folder name. Neither costs the
        // world its row.
        QVERIFY(writeWorld(saves.path() + "/Broken", "not level data"));
        QVERIFY(writeWorld(saves.path() + "/Nameless", WorldFixtures::levelDat(nbt::tag_compound{{"Data", nbt::tag_compound{}}})));
        WorldList list(saves.path(), nullptr);
        list.update();
        settle();
        QCOMPARE(list.rowCount(), 2);
        QCOMPARE(list.index(0).data().toString(), "");
        QCOMPARE(list.index(1).data().toString(), "Nameless");
    }

    void sortingBySortValueOrdersSizesAsNumbers()
    {
        Saves saves;
        QVERIFY(writeWorlds(saves.path(), {"a", "b", "c"}));
        // The gaps between 10000, 900 and 90 bytes far outweigh the small level.dat that each
        // folder also holds. Compared as text, "10000" would come before "90" and "900"; compared
        // as numbers the order is c, b, a.
        QVERIFY(TestSupport::writeFile(saves.path() + "/a/big", QByteArray(10000, 'x')));
        QVERIFY(TestSupport::writeFile(saves.path() + "/b/mid", QByteArray(900, 'x')));
        QVERIFY(TestSupport::writeFile(saves.path() + "/c/small", QByteArray(90, 'x')));
        WorldList list(saves.path(), nullptr);
        list.update();
        settle();
        // The proxy compares the values of the sort role by their type, so it orders numerically
        // only if the list returns a number there. Reading column 0 through the proxy then tells
        // which world ended up in which row.
        QSortFilterProxyModel sorted;
        sorted.setSourceModel(&list);
        sorted.setSortRole(WorldList::SortValueRole);
        sorted.sort(WorldList::ColumnSize);
        QStringList order;
        for (int row = 0; row < 3; ++row)
            order << sorted.index(row, 0).data().toString();
        QCOMPARE(order, (QStringList{"c level", "b level", "a level"}));
    }

    void linkedWorldsWarn()
    {
        Saves saves;
        QTemporaryDir elsewhere;
        QVERIFY(writeWorld(elsewhere.filePath("Real"), WorldFixtures::levelDatNamed("Real")));
        QVERIFY(QDir().mkpath(saves.path()));
        // On Unix QFile::link makes a symbolic link, here to a whole world folder.
        QVERIFY(QFile::link(elsewhere.filePath("Real"), saves.path() + "/Linked"));
        QVERIFY(writeWorld(elsewhere.filePath("Hard"), WorldFixtures::levelDatNamed("Hard")));
        QVERIFY(QDir().mkpath(saves.path() + "/Hard"));
        // A hard link needs the system's own link() call, and both temporary folders must lie on
        // one file system. The Hard folder is a real one; only its level.dat is shared with the
        // other world.
        QVERIFY(::link(QFile::encodeName(elsewhere.filePath("Hard/level.dat")), QFile::encodeName(saves.path() + "/Hard/level.dat")) == 0);
        WorldList list(saves.path(), nullptr);
        list.update();
        // There is no settle() before these checks: rows and link warnings must be there as soon
        // as update() returns, without the background jobs.
        QCOMPARE(list.rowCount(), 2);
        QCOMPARE(list.index(0).data(Qt::ToolTipRole).toString(),
                 "This world is hard linked elsewhere. Editing it will also change the original.");
        QCOMPARE(list.index(1).data(Qt::ToolTipRole).toString(),
                 "This world is symbolically linked from elsewhere. Editing it will also change the original.\nCanonical Path: " +
                     QFileInfo(elsewhere.filePath("Real")).canonicalFilePath());
        QVERIFY(list.index(1).data(WorldList::SymLinkedRole).toBool());
        // The warning belongs to the name column; other cells of the linked world show the plain
        // folder name.
        QCOMPARE(list.index(1, 1).data(Qt::ToolTipRole).toString(), "Linked");
    }

    // A job holds no reference to its list: destroyed or rebuilt meanwhile, its result is dropped.
    void jobsOutlivingTheirListOrRound()
    {
        Saves saves;
        QStringList names;
        // Two-digit padding makes folder order match number order, W00 to W49, so row 49 is surely
        // W49.
        for (int i = 0; i < 50; ++i)
            names << QStringLiteral("W%1").arg(i, 2, 10, QLatin1Char('0'));
        QVERIFY(writeWorlds(saves.path(), names));
        {
            // The list is destroyed straight after update(), while its jobs may still be queued or
            // running. settle() then lets them end and delivers their completions with no list
            // left to receive them.
            auto list = std::make_unique<WorldList>(saves.path(), nullptr);
            list->update();
            list.reset();
            settle();
        }
        WorldList list(saves.path(), nullptr);
        // Attached before both updates, so results of the first round would be counted too:
        // accepting both rounds could give up to 100 changes instead of 50.
        QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);
        list.update();
        list.update();
        settle();
        // Only the second round's results land.
        QCOMPARE(changed.size(), 50);
        QCOMPARE(list.index(49).data().toString(), "W49 level");
    }

    void damagedLevelDataNeverCrashes()
    {
        Saves saves;
        // Each damaged copy becomes a world of its own. The first one is an empty level.dat, which
        // must still count as a world.
        const QList<QByteArray> corpus = WorldFixtures::damaged(WorldFixtures::realNbt("level.26.2-pastry-panic.dat"), 60);
        for (int i = 0; i < corpus.size(); ++i)
            QVERIFY(writeWorld(saves.path() + QStringLiteral("/D%1").arg(i, 3, 10, QLatin1Char('0')), corpus.at(i)));
        WorldList list(saves.path(), nullptr);
        // The handler is process-wide, so the previous one is put back once the jobs are done;
        // otherwise messages of later tests would be lost as well.
        const QtMessageHandler previous = qInstallMessageHandler(quiet);
        list.update();
        settle();
        qInstallMessageHandler(previous);
        // Getting here is the main check. Beyond that, no copy may lose its row, however badly it
        // is damaged.
        QCOMPARE(list.rowCount(), corpus.size());
    }

    // Folders appearing in a burst rebuild the watched list once or twice, not once per folder.
    void burstsOfFolderEventsRebuildOnce()
    {
        Saves saves;
        QVERIFY(QDir().mkpath(saves.path()));
        WorldList list(saves.path(), nullptr);
        list.startWatching();
        QVERIFY(list.isWatching());
        // Attached after startWatching(), so a reset made by starting to watch is not counted.
        QSignalSpy rebuilt(&list, &QAbstractItemModel::modelReset);
        QTemporaryDir staging;
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < 50; ++i) {
            const QString name = QStringLiteral("New%1").arg(i);
            // Each world is written in a staging folder and then renamed into place, so the
            // watcher meets a finished folder and not one still waiting for its level.dat. The
            // rename relies on both folders being on one file system.
            QVERIFY(writeWorld(staging.filePath(name), WorldFixtures::levelDatNamed(name)));
            QVERIFY(QDir().rename(staging.filePath(name), saves.path() + QLatin1Char('/') + name));
            // Waiting runs the event loop, so folder events reach the list during the burst and
            // not only after it.
            QTest::qWait(15);
        }
        // The waits alone take about 750 ms, 50 times 15. A much slower run would no longer be one
        // burst, and the limit on rebuilds below would mean nothing.
        QVERIFY(clock.elapsed() < 1500);
        QTRY_COMPARE(list.rowCount(), 50);
        // Gives a late rebuild time to happen before the resets are counted; the row count alone
        // can be right before the last one.
        QTest::qWait(400);
        QVERIFY2(rebuilt.size() <= 2, qPrintable(QString::number(rebuilt.size())));
        list.stopWatching();
        QVERIFY(!list.isWatching());
    }

    void dragAndDrop()
    {
        Saves saves;
        QVERIFY(writeWorlds(saves.path(), {"Inside"}));
        WorldList list(saves.path(), nullptr);
        list.update();
        // Two cells of the same row and an index past the end must give one URL: rows are not
        // repeated and invalid indexes are skipped. The caller owns the returned data.
        std::unique_ptr<QMimeData> dragged(list.mimeData({list.index(0), list.index(0, 1), list.index(5)}));
        QCOMPARE(dragged->urls(), QList<QUrl>{QUrl::fromLocalFile(QDir(saves.path()).absoluteFilePath("Inside"))});
        QCOMPARE(list.mimeTypes(), QStringList{"text/uri-list"});
        QCOMPARE(list.supportedDropActions(), Qt::CopyAction | Qt::MoveAction);
        QVERIFY(list.flags(list.index(0)) & Qt::ItemIsDragEnabled);
        // The empty index stands for the area outside the rows: worlds can be dropped there, but
        // there is nothing to drag.
        QVERIFY(!(list.flags({}) & Qt::ItemIsDragEnabled) && (list.flags({}) & Qt::ItemIsDropEnabled));

        // An ignored drop counts as handled even without data. A copy without data is refused, and
        // so is linking, which is not among the supported actions.
        QVERIFY(list.dropMimeData(nullptr, Qt::IgnoreAction, -1, -1, {}));
        QVERIFY(!list.dropMimeData(nullptr, Qt::CopyAction, -1, -1, {}));
        QVERIFY(!list.dropMimeData(dragged.get(), Qt::LinkAction, -1, -1, {}));
        // Already in the saves folder: nothing to install.
        QVERIFY(list.dropMimeData(dragged.get(), Qt::MoveAction, -1, -1, {}));
        QCOMPARE(QDir(saves.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"Inside"});

        QTemporaryDir source;
        // Both archives hold readable level data, so their worlds are named after the level:
        // "First" and not "One", "Second" and not "two". The web address is no local file and is
        // passed over without failing the drop.
        write(source.filePath("one.zip"), {makeFile("One/level.dat", WorldFixtures::levelDatNamed("First"))});
        write(source.filePath("two.zip"), {makeFile("level.dat", WorldFixtures::levelDatNamed("Second"))});
        QMimeData archives;
        archives.setUrls({QUrl::fromLocalFile(source.filePath("one.zip")), QUrl::fromLocalFile(source.filePath("two.zip")),
                          QUrl("https://example.invalid/x.zip")});
        list.startWatching();
        QVERIFY(list.dropMimeData(&archives, Qt::CopyAction, -1, -1, {}));
        // Installing must leave a watched list watching, and the new rows must be there without a
        // call to update().
        QVERIFY(list.isWatching());
        QCOMPARE(QDir(saves.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), (QStringList{"First", "Inside", "Second"}));
        QCOMPARE(list.rowCount(), 3);
    }

    void archivesInstallFromTheirWorldFolder_data()
    {
        QTest::addColumn<QList<Entry>>("entries");
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<bool>("accepted");
        // "L" is no readable level data, so it yields no level name; with no folder around it
        // either, the world takes the archive's base name, Island.
        QTest::newRow("world at the top is named after the archive")
            << QList<Entry>{makeFile("level.dat", "L"), makeFile("region/r.0.0.mca", "R")}
            << QStringList{"instance",
                           "instance/saves",
                           "instance/saves/Island",
                           "instance/saves/Island/level.dat",
                           "instance/saves/Island/region",
                           "instance/saves/Island/region/r.0.0.mca"}
            << true;
        // The deeper level.dat comes first in the archive, so taking the first match would pick
        // DIM1. The one in pack/Castle is nearer the top and wins; the inner one is installed as
        // part of that world, and readme.txt stays out.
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
        // Refused means no world files at all, but the empty saves folder is still there
        // afterwards.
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
        // Compares the whole tree below the temporary root, so leftovers of an extraction would
        // fail the test as well as missing files.
        QCOMPARE(saves.below(), installed);
        QCOMPARE(list.rowCount(), accepted ? 1 : 0);
        // This place lies beside the archive's own folder, which saves.below() does not cover.
        QVERIFY(!QFileInfo::exists(source.filePath(QStringLiteral("../outside.txt"))));
    }

    // A world folder may be named with characters that paths of other systems may not hold: the world
    // installs whole, under a name without them.
    void worldNamesOfAnyCharacters_data()
    {
        // Names are raw bytes, since they go into the archive's entry names as they stand, tab and
        // line break included.
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("plain") << QByteArray("Survival Season 2");
        QTest::newRow("colon") << QByteArray("Survival: Season 2");
        QTest::newRow("star") << QByteArray("Build*Mode");
        QTest::newRow("question mark") << QByteArray("Why?");
        QTest::newRow("tab") << QByteArray("Tab\there");
        QTest::newRow("line break") << QByteArray("Line\nbreak");
        QTest::newRow("a leading dot") << QByteArray(".hidden");
    }
    void worldNamesOfAnyCharacters()
    {
        QFETCH(QByteArray, name);
        Saves saves;
        QTemporaryDir source;
        const QString archive = source.filePath(QStringLiteral("world.zip"));
        // Two entries share the folder, so the name must be changed the same way for both;
        // otherwise the world would be split over two folders or lose its region file.
        write(archive, {makeFile(name + "/level.dat", "L"), makeFile(name + "/region/r.0.0.mca", "R")});
        WorldList list(saves.path(), nullptr);
        QVERIFY(list.installWorld(QFileInfo(archive)));
        // The new name itself is not fixed here, only that there is one folder. Without
        // QDir::Hidden the listing skips names with a leading dot, so ".hidden" passes only if it
        // is installed under a visible name.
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
        // An archive without level.dat and an archive that does not exist both return false and
        // leave the saves folder empty.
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
        // The same folder is installed twice: the first copy takes the name Farm, the second finds
        // it in use and becomes Farm(1) instead of merging into or replacing the first.
        QVERIFY(list.installWorld(QFileInfo(source.filePath(QStringLiteral("Farm")))));
        QVERIFY(list.installWorld(QFileInfo(source.filePath(QStringLiteral("Farm")))));
        QCOMPARE(TestSupport::readFile(saves.path() + QStringLiteral("/Farm(1)/data/raids.dat")), QByteArray("R"));
        QCOMPARE(list.rowCount(), 2);
        // The source must survive, as installing a folder copies it and does not move it.
        QVERIFY(QFileInfo::exists(source.filePath(QStringLiteral("Farm/level.dat"))));
    }
};

// Starts a QCoreApplication without a GUI, which is enough for the event processing that settle()
// and the timed waits rely on.
QTEST_GUILESS_MAIN(WorldListTest)
#include "WorldListTest.moc"
