// A world's level data: the summary read from real and made-up "level.dat" files with every
// fallback and its warning, the seed of the world-generation settings file, damaged real files that
// never crash nor throw, tiny files that would build huge trees, level names in the game's modified
// UTF-8, and the level-name update of a rename, which changes nothing on failure.

#include "../tasks/LogCapture.h"
#include "FileFixtures.h"
#include "ImmutableFile.h"
#include "PeakMemory.h"
#include "WorldFixtures.h"
#include "utils/GZip.h"
#include "worlds/LevelData.h"
#include "worlds/World.h"
#include "worlds/nbt/nbt_tags.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <zlib.h>

using namespace WorldFixtures;
using nbt::tag_compound;
using nbt::tag_list;

// Both types are used as data columns, which QTest stores as metatypes.
Q_DECLARE_METATYPE(GameType::Mode)
Q_DECLARE_METATYPE(std::string)

namespace {

// Tests pick these files by index, so the order matters: the last one has no seed of its own in
// level.dat, and the second serves the rename test.
const QStringList realLevelData{"level.1.13-spongenbt.dat", "level.1.21.10-shulker-rush.dat", "level.1.21.11-micanbt.dat",
                                "level.26.2-pastry-panic.dat"};

// Gzip without compression: cheap enough to wrap thousands of damaged trees.
QByteArray stored(const QByteArray& data)
{
    // The braces zero the allocator fields, which deflateInit2 reads; null there selects zlib's
    // own allocator.
    z_stream stream{};
    // Level 0 stores the data uncompressed. Adding 16 to the window bits of 15 makes zlib write a
    // gzip header and trailer instead of its own.
    deflateInit2(&stream, 0, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives the largest possible output for this stream, so one deflate call with
    // Z_FINISH is enough. The buffer is cut to the real size afterwards.
    QByteArray out(qsizetype(deflateBound(&stream, uLong(data.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

QByteArray inflatedReal(const QString& name)
{
    QByteArray data;
    GZip::unzip(realNbt(name), data);
    return data;
}

// A message handler that drops everything, for the test that reads tens of thousands of damaged
// files and would otherwise flood the output with warnings.
void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

// Lets byte sequences be written in spaced groups. The text is taken by value because replace
// changes it in place.
QByteArray hex(QByteArray text)
{
    return QByteArray::fromHex(text.replace(' ', ""));
}

// The padding to eight digits keeps the field at four bytes: 20000000 is 1312d00 in hex, seven
// digits, and becomes 01 31 2d 00.
QByteArray bigEndian32(quint32 number)
{
    return hex(QByteArray::number(number, 16).rightJustified(8, '0'));
}

// Level data whose "Data" holds the level name as the bytes given, the way the game stores it.
QByteArray levelDatWithNameBytes(const QByteArray& name)
{
    // The length counts encoded bytes, not characters, in a two-byte field. The eight bytes 41
    // EDA0BD EDB880 42 give 0008.
    const QByteArray length = hex(QByteArray::number(name.size(), 16).rightJustified(4, '0'));
    // An unnamed root compound (0A 0000) holds a compound with a four-byte name, and that one
    // holds a string tag (08) with a nine-byte name. The two closing zero bytes end the inner and
    // the outer compound.
    return gzipped(hex("0A 0000 0A 0004") + "Data" + hex("08 0009") + "LevelName" + length + name + hex("00 00"));
}

}  // namespace

// The tests share one temporary directory, but each world gets a numbered parent folder of its
// own. Rename tests depend on this: they list the parent and expect to find just their world
// there.
class LevelDataTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Goes up before each use, so the first world lies in "1/Folder". Reusing a number could put
    // two worlds under one parent.
    int m_count = 0;

    // A new world folder holding the level data.
    QString worldWith(const QByteArray& levelData, const QString& name = QStringLiteral("Folder"))
    {
        const QString folder = m_dir.filePath(QString::number(++m_count) + QStringLiteral("/") + name);
        // QVERIFY cannot be used here, since on failure it returns without a value and this
        // function returns a string.
        if (!TestSupport::writeFile(folder + QStringLiteral("/level.dat"), levelData))
            qFatal("cannot write level.dat");
        return folder;
    }

    World readWorld(const QString& folder)
    {
        // Loading is a step separate from construction. The rename tests mostly skip it, so rename
        // has to work on a World whose metadata was never loaded.
        World world{QFileInfo(folder)};
        world.loadMetadata();
        return world;
    }

private Q_SLOTS:
    void realLevelFiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("levelName");
        QTest::addColumn<GameType::Mode>("mode");
        QTest::addColumn<qint64>("seed");
        QTest::addColumn<qint64>("lastPlayed");
        // This seed is 2^32 - 1, too large for a signed 32-bit number, so a reader that narrowed
        // it would fail here.
        QTest::newRow("1.13, seed from RandomSeed")
            << realLevelData[0] << "Multi 5" << GameType::Survival << qint64(4294967295) << qint64(1534516348794);
        QTest::newRow("1.21.10, seed from WorldGenSettings")
            << realLevelData[1] << "Shulker Rush II" << GameType::Adventure << qint64(7668447191518334881) << qint64(1762470830568);
        QTest::newRow("1.21.11, a CJK name") << realLevelData[2] << QString::fromUtf8("长期生存世界") << GameType::Survival
                                             << qint64(6740300943708929084) << qint64(1768838239916);
        // The seed falls back to 0 because this world keeps it in a separate file, which
        // newerWorldsKeepTheSeedBeside adds. The formatting codes in the name are kept as they
        // are.
        QTest::newRow("26.2, no seed in level.dat") << realLevelData[3] << QString::fromUtf8("§aPocket-sized §f§lPastry §d§l§oPanic")
                                                    << GameType::Creative << qint64(0) << qint64(1783867175600);
    }

    void realLevelFiles()
    {
        QFETCH(QString, file);
        QFETCH(QString, levelName);
        QFETCH(GameType::Mode, mode);
        QFETCH(qint64, seed);
        QFETCH(qint64, lastPlayed);
        const World world = readWorld(worldWith(realNbt(file)));
        QVERIFY(world.isValid());
        QCOMPARE(world.levelName(), levelName);
        QCOMPARE(world.gameMode().mode(), mode);
        QCOMPARE(world.seed(), seed);
        QCOMPARE(world.lastPlayedTime().toMSecsSinceEpoch(), lastPlayed);
    }

    void newerWorldsKeepTheSeedBeside()
    {
        const QString folder = worldWith(realNbt(realLevelData[3]));
        // The same level.dat gives seed 0 in realLevelFiles, so a different value here can come
        // just from this added file.
        QVERIFY(TestSupport::writeFile(folder + QStringLiteral("/data/minecraft/world_gen_settings.dat"),
                                       realNbt(QStringLiteral("world_gen_settings.26.2-pastry-panic.dat"))));
        QCOMPARE(readWorld(folder).seed(), qint64(9037215466086093998));

        QVERIFY(TestSupport::writeFile(folder + QStringLiteral("/icon.png"), realNbt(QStringLiteral("world-icon.shulker-rush.png"))));
        // A new World is built after the icon is written, and it finds the icon without
        // loadMetadata.
        QCOMPARE(World(QFileInfo(folder)).iconPath(), QDir(folder).absoluteFilePath(QStringLiteral("icon.png")));
    }

    // Rows cover two outcomes. Rejected data leaves the name empty and the mode "Undefined";
    // accepted data with a missing or mistyped field falls back for that field alone. An empty
    // warning means "no warnings at all" for rejected rows, while for accepted rows the log is not
    // checked.
    void summaryFallbacks_data()
    {
        QTest::addColumn<QByteArray>("levelData");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("levelName");
        QTest::addColumn<QString>("gameMode");
        QTest::addColumn<qint64>("seed");
        QTest::addColumn<bool>("playedIsFileTime");
        QTest::addColumn<QString>("warning");

        // Wraps the fields in the "Data" compound under the default root name, so a row lists just
        // what it is about.
        const auto data = [](tag_compound fields) { return levelDat(tag_compound{{"Data", std::move(fields)}}); };
        // The content is fine, but the root has a name, and that alone makes the file invalid.
        QTest::newRow("named root") << levelDat(tag_compound{{"Data", tag_compound{{"LevelName", "N"}}}}, "root") << false << ""
                                    << "Undefined" << qint64(0) << false << "";
        // The start of a plain, uncompressed tree. The explicit length is needed because the
        // literal contains zero bytes, which would otherwise end it after one byte.
        QTest::newRow("not gzip") << QByteArray("\x0a\x00\x00\x00", 4) << false << ""
                                  << "Undefined" << qint64(0) << false << "";
        // Valid gzip around a broken tree: the root compound opens and an Int tag (03) begins, but
        // the data ends before its name.
        QTest::newRow("malformed") << gzipped(QByteArray::fromHex("0a000003")) << false << ""
                                   << "Undefined" << qint64(0) << false << "Unable to parse level.dat:";
        QTest::newRow("no Data") << levelDat(tag_compound{{"Other", 1}}) << false << ""
                                 << "Undefined" << qint64(0) << false << "Unable to read NBT tags from";
        QTest::newRow("Data not a compound") << levelDat(tag_compound{{"Data", 1}}) << false << ""
                                             << "Undefined" << qint64(0) << false << "";
        QTest::newRow("no LevelName") << data({{"GameType", 0}}) << true << "Folder"
                                      << "Survival" << qint64(0) << true << "String NBT tag LevelName could not be found.";
        // A field of the wrong type is not converted. The number 5 does not become a name, and the
        // folder name is used as if the field were absent.
        QTest::newRow("LevelName as an Int") << data({{"LevelName", 5}, {"GameType", 0}}) << true << "Folder"
                                             << "Survival" << qint64(0) << true << "";
        // An unknown number is kept and shown in the text, while the Byte in the next row is not
        // accepted as a mode at all and reads as "Undefined".
        QTest::newRow("GameType 5") << data({{"LevelName", "W"}, {"GameType", 5}}) << true << "W"
                                    << "Unknown (5)" << qint64(0) << true << "";
        QTest::newRow("GameType as a Byte") << data({{"LevelName", "W"}, {"GameType", (signed char)1}}) << true << "W"
                                            << "Undefined" << qint64(0) << true << "";
        QTest::newRow("no GameType") << data({{"LevelName", "W"}}) << true << "W"
                                     << "Undefined" << qint64(0) << true << "Int NBT tag GameType could not be found.";
        QTest::newRow("LastPlayed as an Int") << data({{"LevelName", "W"}, {"LastPlayed", 5}}) << true << "W"
                                              << "Undefined" << qint64(0) << true << "";
        // An empty WorldGenSettings does not end the search: after the warning about its missing
        // seed, RandomSeed still supplies 7.
        QTest::newRow("WorldGenSettings without seed")
            << data({{"LevelName", "W"}, {"WorldGenSettings", tag_compound()}, {"RandomSeed", 7LL}}) << true << "W"
            << "Undefined" << qint64(7) << true << "Long NBT tag seed could not be found.";
        // With both places filled, 42 from WorldGenSettings is taken and 7 from RandomSeed is
        // ignored.
        QTest::newRow("WorldGenSettings wins") << data({{"WorldGenSettings", tag_compound{{"seed", 42LL}}}, {"RandomSeed", 7LL}}) << true
                                               << "Folder"
                                               << "Undefined" << qint64(42) << true << "";
        // Seeds must be stored as Long. An Int of 7 is not widened, and the seed stays 0.
        QTest::newRow("a seed stored as an Int") << data({{"LevelName", "W"}, {"RandomSeed", 7}}) << true << "W"
                                                 << "Undefined" << qint64(0) << true << "";
    }

    void summaryFallbacks()
    {
        QFETCH(QByteArray, levelData);
        QFETCH(bool, valid);
        QFETCH(QString, levelName);
        QFETCH(QString, gameMode);
        QFETCH(qint64, seed);
        QFETCH(bool, playedIsFileTime);
        QFETCH(QString, warning);
        // The capture has to exist before the world is read, because the warnings come from
        // loading.
        LogCapture log;
        const QString folder = worldWith(levelData);
        const World world = readWorld(folder);
        QCOMPARE(world.isValid(), valid);
        QCOMPARE(world.levelName(), levelName);
        QCOMPARE(world.gameMode().toLogString(), gameMode);
        QCOMPARE(world.seed(), seed);
        // The fallback is the modification time of the world folder, not that of level.dat inside
        // it.
        if (playedIsFileTime)
            QCOMPARE(world.lastPlayedTime(), QFileInfo(folder).lastModified());
        // Exactly one is expected, so a warning that is repeated for the same field fails as well.
        if (!warning.isEmpty())
            QVERIFY2(log.count(QtWarningMsg, warning) == 1, qPrintable(warning));
        if (!valid && warning.isEmpty())
            QCOMPARE(log.count(QtWarningMsg, QString()), 0);
    }

    void fullSummary()
    {
        // Every field is present and well typed here, so no fallback applies. The time is in
        // milliseconds: 1700000000000 is 22:13:20 UTC on 14 November 2023.
        const QByteArray levelData = levelDat(tag_compound{{"Data", tag_compound{{"LevelName", "Test World"},
                                                                                 {"GameType", 1},
                                                                                 {"LastPlayed", 1700000000000LL},
                                                                                 {"WorldGenSettings", tag_compound{{"seed", 42LL}}},
                                                                                 {"RandomSeed", 7LL}}}});
        const World world = readWorld(worldWith(levelData));
        QCOMPARE(world.levelName(), QStringLiteral("Test World"));
        QCOMPARE(world.gameMode().mode(), GameType::Creative);
        QCOMPARE(world.seed(), qint64(42));
        QCOMPARE(world.lastPlayedTime().toUTC().toString(Qt::ISODate), QStringLiteral("2023-11-14T22:13:20Z"));
    }

    void worldGenSeeds_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<qint64>("seed");
        QTest::addColumn<int>("warnings");
        // The settings file spells its compound "data" in lower case, unlike the "Data" of
        // level.dat.
        QTest::newRow("seed") << levelDat(tag_compound{{"data", tag_compound{{"seed", -5LL}}}}) << qint64(-5) << 0;
        // A missing compound gives 0 without a warning about the seed. Once "data" exists, failing
        // to get a seed from it is worth one warning, even when it is not a compound, as two rows
        // below.
        QTest::newRow("no data") << levelDat(tag_compound{{"DataVersion", 1}}) << qint64(0) << 0;
        QTest::newRow("data without seed") << levelDat(tag_compound{{"data", tag_compound()}}) << qint64(0) << 1;
        QTest::newRow("data not a compound") << levelDat(tag_compound{{"data", 3}}) << qint64(0) << 1;
        QTest::newRow("garbage") << QByteArray("garbage") << qint64(0) << 0;
    }

    void worldGenSeeds()
    {
        QFETCH(QByteArray, file);
        QFETCH(qint64, seed);
        QFETCH(int, warnings);
        LogCapture log;
        // loadSeed takes the file's bytes, not a path, so no world folder is needed.
        QCOMPARE(loadSeed(file), seed);
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("seed")), warnings);
    }

    // Cut and flipped copies of every real file, compressed and inflated, reach every error path.
    void damagedRealFilesNeverThrow()
    {
        // Damage to the compressed bytes mostly ends in the inflater; damage below it reaches the reader.
        QList<QByteArray> compressedCorpus;
        QList<QByteArray> treeCorpus;
        for (const QString& name : realLevelData) {
            const QByteArray compressed = realNbt(name);
            compressedCorpus += damaged(compressed, int(compressed.size()));
            // The damage is done to the inflated tree, which is then wrapped again. The gzip
            // checksum therefore fits the damaged bytes, and the inflater passes them on to the
            // reader instead of refusing them.
            for (const QByteArray& tree : damaged(inflatedReal(name), 400))
                treeCorpus.append(stored(tree));
        }
        // Guards the test itself: with an empty or much smaller corpus the loops below would pass
        // while proving little.
        QVERIFY(compressedCorpus.size() + treeCorpus.size() > 40000);
        const QtMessageHandler previous = qInstallMessageHandler(quiet);
        int valid = 0;
        for (const QByteArray& levelData : compressedCorpus + treeCorpus) {
            try {
                // The path merely gives the World a folder. The bytes are passed in directly,
                // which avoids writing a file for each damaged copy.
                World world{QFileInfo(m_dir.path())};
                world.loadFromLevelDat(levelData);
                valid += world.isValid() ? 1 : 0;
            } catch (...) {
                // QFAIL returns from the function, so the handler must be put back first, or later
                // tests would run with their messages dropped.
                qInstallMessageHandler(previous);
                QFAIL("an exception left the level data code");
            }
        }
        // The wrapped trees alone are used here, since they get past the inflater and exercise the
        // parsing behind loadSeed.
        for (const QByteArray& levelData : treeCorpus) {
            try {
                loadSeed(levelData);
            } catch (...) {
                qInstallMessageHandler(previous);
                QFAIL("an exception left the level data code");
            }
        }
        qInstallMessageHandler(previous);
        QVERIFY(valid > 0);  // flips inside names and numbers still read
    }

    // Each tag costs tens of bytes of memory for as little as one byte of data: a file of a few
    // kilobytes must not build gigabytes.
    void tinyFilesThatWouldBuildHugeTreesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("levelData");
        const int many = 20'000'000;
        // An unnamed root holds a list (09) called "x" whose elements are compounds (0A). An empty
        // compound is just its end byte, so twenty million zero bytes are twenty million tags, and
        // they compress to very little.
        QTest::newRow("twenty million empty compounds")
            << gzipped(hex("0A 0000 09 0001 78 0A") + bigEndian32(many) + QByteArray(many, '\0') + hex("00"));
        // Each an entry of one byte and its compound's end: the entries count too.
        QTest::newRow("compounds of one byte each")
            << gzipped(hex("0A 0000 09 0001 78 0A") + bigEndian32(many / 4) + hex("01 0000 07 00").repeated(many / 4) + hex("00"));
        // The elements are lists (09), each five bytes long: an element type of 00 and a four-byte
        // length of zero. That makes four million lists in twenty million bytes, so nested lists
        // must count towards the limit too.
        QTest::newRow("empty lists") << gzipped(hex("0A 0000 09 0001 78 09") + bigEndian32(many / 5) +
                                                hex("00 00000000").repeated(many / 5) + hex("00"));
    }

    void tinyFilesThatWouldBuildHugeTreesAreRefused()
    {
        QFETCH(QByteArray, levelData);
        // Confirms the premise of the test: the file on disk is small although the tree it
        // describes is huge.
        QVERIFY(levelData.size() < 200'000);
        // The peak never falls by itself, so one left by earlier tests could hide the growth.
        // Where it cannot be reset, the memory check below is skipped.
        const bool reset = TestSupport::resetPeakMemory();
        const qint64 before = TestSupport::peakMemory();
        LogCapture log;
        World world{QFileInfo(worldWith(levelData))};
        world.loadMetadata();
        QVERIFY(!world.isValid());
        // Every row holds at least four million tags, well over the limit. The exact text shows
        // that the count stopped the load and not some other parse error.
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("Too many tags (more than 1000000)")), 1);
#if !defined(__SANITIZE_ADDRESS__)
        // The sanitizer's quarantine holds freed memory and counts as resident.
        if (reset)
            QVERIFY2(TestSupport::peakMemory() - before < 256 * 1024, qPrintable(QString::number(TestSupport::peakMemory() - before)));
#endif
    }

    // The game keeps a character outside the basic plane as two three-byte surrogates and NUL as C0 80.
    void levelNamesInTheGamesModifiedUtf8()
    {
        // EDA0BD and EDB880 are the surrogates D83D and DE00, each encoded as three bytes.
        // Together they mean U+1F600, which must arrive as one character between A and B.
        const QString folder = worldWith(levelDatWithNameBytes(hex("41 EDA0BD EDB880 42")), QStringLiteral("Faces"));
        World world = readWorld(folder);
        QVERIFY(world.isValid());
        // The literal is split before B because B is a hex digit and would otherwise be read as
        // part of the \x80 escape.
        QCOMPARE(world.levelName(), QString::fromUtf8("A\xF0\x9F\x98\x80"
                                                      "B"));

        const QString newName = QString::fromUtf8("\xF0\x9F\x98\x81 Two");
        QVERIFY(world.rename(newName));
        // The folder name made from this title is not fixed by the test. It is found by listing
        // the parent, which holds just this world.
        const QDir saves(QFileInfo(folder).absolutePath());
        const QStringList folders = saves.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        QCOMPARE(folders.size(), 1);
        const QString renamed = saves.filePath(folders.first());
        QByteArray inflated;
        QVERIFY(GZip::unzip(TestSupport::readFile(renamed + QStringLiteral("/level.dat")), inflated));
        // Writing must use the same encoding as reading. The length 000A is ten bytes: two
        // surrogates of three bytes each and the four bytes of " Two".
        QVERIFY(inflated.contains(hex("0009") + "LevelName" + hex("000A EDA0BD EDB881 2054776F")));
        QCOMPARE(readWorld(renamed).levelName(), newName);
    }

    void renameRewritesOnlyTheName()
    {
        const QByteArray original = realNbt(realLevelData[1]);
        const QString folder = worldWith(original, QStringLiteral("Shulker"));
        World world{QFileInfo(folder)};
        QVERIFY(world.rename(QStringLiteral("Renamed")));

        const QString moved = QFileInfo(folder).absolutePath() + QStringLiteral("/Renamed");
        QVERIFY(!QFileInfo::exists(folder));
        const QByteArray rewritten = TestSupport::readFile(moved + QStringLiteral("/level.dat"));
        QVERIFY(rewritten.startsWith("\x1f\x8b"));
        // Starts with a value that is not empty, so the comparison below fails if readLevelDat
        // leaves the name untouched.
        std::string rootName = "unset";
        auto after = readLevelDat(rewritten, &rootName);
        auto before = readLevelDat(original);
        QVERIFY(after && before);
        QCOMPARE(rootName, std::string());
        QCOMPARE(static_cast<const std::string&>(after->at("Data").at("LevelName")), std::string("Renamed"));
        // Makes the same change to the original tree and then compares the whole trees, so any
        // other field that rename lost, added or altered shows up. Comparing file bytes would not
        // do, as the compression may differ.
        before->at("Data").downcast<tag_compound>().put("LevelName", "Renamed");
        QVERIFY(*after == *before);
        // Hidden files are listed as well, so a temporary or backup file left by the rewrite would
        // be noticed.
        QCOMPARE(QDir(moved).entryList(QDir::Files | QDir::Hidden), QStringList{"level.dat"});
    }

    void renameNames_data()
    {
        QTest::addColumn<QString>("newName");
        QTest::addColumn<std::string>("stored");
        QTest::addColumn<QString>("folder");
        // The explicit length of 12 keeps the text after the zero character: six letters, the zero
        // and five letters. The level data gets "Before", while the folder name keeps both halves
        // with a hyphen between them.
        QTest::newRow("a zero character ends the name")
            << QString::fromUtf16(u"Before\0After", 12) << std::string("Before") << QString::fromUtf16(u"Before-After", 12);
        // The slash is replaced in the folder name alone; the level data stores the name as typed.
        QTest::newRow("a slash") << "a/b" << std::string("a/b") << "a-b";
        // The world's own folder already takes the name "World", so the rename does not stay in
        // place but moves to a numbered one.
        QTest::newRow("the current name") << "World" << std::string("World") << "World(1)";
        // A leading dot would hide the folder, from the world list too.
        QTest::newRow("dot dot") << ".." << std::string("..") << "--";
        QTest::newRow("a leading dot") << ".hidden" << std::string(".hidden") << "-hidden";
    }

    void renameNames()
    {
        QFETCH(QString, newName);
        QFETCH(std::string, stored);
        QFETCH(QString, folder);
        const QString world = worldWith(levelDatNamed(QStringLiteral("Old")), QStringLiteral("World"));
        World record{QFileInfo(world)};
        QVERIFY(record.rename(newName));
        // The record reports the name exactly as it was passed in, even where the stored one is
        // shorter, as with the zero character.
        QCOMPARE(record.levelName(), newName);
        const QString saves = QFileInfo(world).absolutePath();
        // Without the Hidden flag, a folder that kept its leading dot would be missing from the
        // list instead of showing up under its wrong name.
        QCOMPARE(QDir(saves).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{folder});
        const auto tree = readLevelDat(TestSupport::readFile(saves + QLatin1Char('/') + folder + QStringLiteral("/level.dat")));
        QCOMPARE(static_cast<const std::string&>(tree->at("Data").at("LevelName")), stored);
    }

    void failedRenamesChangeNothing_data()
    {
        QTest::addColumn<QByteArray>("levelData");
        QTest::newRow("not gzip") << QByteArray("plain bytes");
        QTest::newRow("named root") << levelDat(tag_compound{{"Data", tag_compound{{"LevelName", "N"}}}}, "named");
        // The name is present, but directly under the root. Rename must not accept it there or
        // create the missing "Data".
        QTest::newRow("no Data") << levelDat(tag_compound{{"LevelName", "N"}});
        QTest::newRow("Data not a compound") << levelDat(tag_compound{{"Data", tag_list{1}}});
        // The gzip layer is sound, but the tree ends inside a string tag: its name should be one
        // byte long and that byte is absent.
        QTest::newRow("does not parse") << gzipped(QByteArray::fromHex("0a0000080001"));
        QTest::newRow("empty") << QByteArray();
    }

    void failedRenamesChangeNothing()
    {
        QFETCH(QByteArray, levelData);
        const QString folder = worldWith(levelData, QStringLiteral("Broken"));
        World world{QFileInfo(folder)};
        QVERIFY(!world.rename(QStringLiteral("New")));
        // Compares the raw bytes, so even a rewrite that kept the meaning would count as a change.
        QCOMPARE(TestSupport::readFile(folder + QStringLiteral("/level.dat")), levelData);
        // Listing the parent with everything below it proves two things: the folder kept its name,
        // and no helper file was left behind.
        QCOMPARE(TestSupport::entriesBelow(QFileInfo(folder).absolutePath()), (QStringList{"Broken", "Broken/level.dat"}));
    }

    void archivesCannotBeRenamed()
    {
        // A world can also be a plain file. Its two bytes are no real archive, which does not
        // matter because rename has to refuse and leave the file in place.
        const QString archive = m_dir.filePath(QStringLiteral("world.zip"));
        QVERIFY(TestSupport::writeFile(archive, "PK"));
        World world{QFileInfo(archive)};
        QVERIFY(!world.rename(QStringLiteral("New")));
        QVERIFY(QFileInfo::exists(archive));
    }

    void unwritableLevelDataFailsTheRename()
    {
        const QByteArray original = levelDatNamed(QStringLiteral("Old"));
        const QString folder = worldWith(original, QStringLiteral("Locked"));
        // Makes writing the level data fail while the folder itself could still be renamed. The
        // folder must therefore stay where it is once the write has failed.
        TestSupport::ImmutableFile locked(folder + QStringLiteral("/level.dat"));
        if (!locked.isSet())
            QSKIP("this file system or user cannot make files immutable");
        World world{QFileInfo(folder)};
        QVERIFY(!world.rename(QStringLiteral("New")));
        QVERIFY(QFileInfo::exists(folder));
        QCOMPARE(TestSupport::readFile(folder + QStringLiteral("/level.dat")), original);
        // An attempt that stopped halfway must not leave a partly written file next to level.dat.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"level.dat"});
    }

    void failedFolderRenameIsReported()
    {
        const QString folder = worldWith(levelDatNamed(QStringLiteral("Old")), QStringLiteral("Stuck"));
        // Locks the parent rather than the world: renaming a folder changes an entry in its
        // parent, so that step fails although files inside the world can still be written.
        TestSupport::ImmutableFile lockedParent(QFileInfo(folder).absolutePath());
        if (!lockedParent.isSet())
            QSKIP("this file system or user cannot make folders immutable");
        World world{QFileInfo(folder)};
        LogCapture log;
        QVERIFY(!world.rename(QStringLiteral("New")));
        QVERIFY(QFileInfo::exists(folder));
        // The failure has to show in the log as well as in the return value, and exactly once.
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("Could not rename the world folder")), 1);
    }
};

QTEST_GUILESS_MAIN(LevelDataTest)
#include "LevelDataTest.moc"
