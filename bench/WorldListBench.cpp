// The world list over a large saves folder: the listing on the GUI thread, the time until every row is
// filled in beside the floor of the same work done plainly ("du -sb" over the folders and a decode of
// every "level.dat" in one loop), and how many rounds of jobs a burst of new folders starts.
// Usage: WorldListBench [--worlds N] [--runs N]
#include "utils/GZip.h"
#include "worlds/WorldList.h"
#include "worlds/nbt/nbt_tags.h"
#include "worlds/nbt/stream_reader.h"
#include "worlds/nbt/stream_writer.h"

#include "BenchSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <sstream>

namespace {

// About 4 KB compressed: the world's data, a player with an inventory, lists and UUIDs as int arrays.
QByteArray levelDat(int index)
{
    // The seed depends only on the index, so the same world gets the same values on each run and
    // timings compare equal work. The + 1 gives world 0 the seed 1.
    QRandomGenerator random(quint32(index) + 1);
    nbt::tag_list inventory;
    for (int slot = 0; slot < 36; ++slot)
        inventory.push_back(nbt::tag_compound{
            {"Slot", nbt::tag_byte(slot)},
            {"id", "minecraft:item_" + std::to_string(random.bounded(900))},
            {"Count", nbt::tag_byte(random.bounded(64))},
            {"UUID", nbt::tag_int_array{int(random.generate()), int(random.generate()), int(random.generate()), int(random.generate())}}});
    nbt::tag_list rules;
    for (int rule = 0; rule < 60; ++rule)
        rules.push_back(nbt::tag_compound{{"name", "rule" + std::to_string(rule)}, {"value", std::to_string(random.generate())}});
    nbt::tag_compound data{{"LevelName", "World " + std::to_string(index)},
                           {"LastPlayed", nbt::tag_long(1700000000000LL + index)},
                           {"GameType", nbt::tag_int(index % 4)},
                           {"RandomSeed", nbt::tag_long(qint64(random.generate64()))},
                           {"Player", nbt::tag_compound{{"Inventory", std::move(inventory)},
                                                        {"UUID", nbt::tag_int_array{1, 2, 3, index}},
                                                        {"Pos", nbt::tag_list{1.0, 64.0, 2.0}}}},
                           {"Rules", std::move(rules)}};
    std::ostringstream stream;
    // The outer compound has an empty name and holds the single entry "Data", so the player, rules
    // and the rest lie one level below the root.
    nbt::io::write_tag("", nbt::tag_compound{{"Data", std::move(data)}}, stream);
    const std::string bytes = stream.str();
    QByteArray packed;
    GZip::zip(QByteArray(bytes.data(), qsizetype(bytes.size())), packed);
    return packed;
}

// Builds one save folder on disk and returns false as soon as the folder, level.dat or a region
// file cannot be made. Folders are made before their files because QFile does not create missing
// directories.
bool writeWorld(const QString& folder, int index)
{
    if (!QDir().mkpath(folder))
        return false;
    QFile level(folder + "/level.dat");
    if (!level.open(QIODevice::WriteOnly) || level.write(levelDat(index)) < 0)
        return false;
    // 60 sparse region files of 1 MiB in the three dimensions.
    for (const QString& dimension : {QStringLiteral("region"), QStringLiteral("DIM-1/region"), QStringLiteral("DIM1/region")}) {
        QDir().mkpath(folder + "/" + dimension);
        for (int file = 0; file < 20; ++file) {
            // For dimension "DIM1/region" and file 7 the path ends in "DIM1/region/r.7.0.mca".
            QFile region(QStringLiteral("%1/%2/r.%3.0.mca").arg(folder, dimension).arg(file));
            // Setting the length without writing gives files that count 1 MiB each by apparent
            // size, which "du -b" reports, while a file system with sparse files stores hardly any
            // blocks. One world comes to 3 * 20 = 60 MiB in this way.
            if (!region.open(QIODevice::WriteOnly) || !region.resize(1024 * 1024))
                return false;
        }
    }
    return true;
}

// The plain work: the folder sizes by du and every level data file decoded and parsed.
void floorWork(const QStringList& worlds)
{
    // All folders go to a single du process, so its start-up cost enters the floor once and not
    // once per world.
    BenchSupport::runTool(QStringLiteral("du"), QStringList{QStringLiteral("-sb")} + worlds);
    for (const QString& world : worlds) {
        QFile file(world + "/level.dat");
        file.open(QIODevice::ReadOnly);
        QByteArray inflated;
        GZip::unzip(file.readAll(), inflated);
        // The length is passed explicitly because NBT data contains zero bytes, at which a plain C
        // string would end.
        std::istringstream stream(std::string(inflated.constData(), std::size_t(inflated.size())));
        nbt::io::read_compound(stream);
    }
}

}  // namespace

// Measures twice: first repeated update() calls on a fixed set of worlds, each followed by the
// plain work on the same folders, then a second list that watches an empty folder while new worlds
// are moved into it.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const auto options = BenchSupport::parseRunOptions(app, 5, {QStringLiteral("worlds"), QStringLiteral("World folders."), 200});
    BenchSupport::dropMessages();
    QTemporaryDir root;
    const QString saves = root.filePath("saves");
    QStringList worlds;
    for (int index = 0; index < options.count; ++index) {
        // The index is padded with zeros to three digits: 7 gives "World 007", while 1000 stays
        // "World 1000".
        worlds.append(QStringLiteral("%1/World %2").arg(saves).arg(index, 3, 10, QLatin1Char('0')));
        if (!writeWorld(worlds.last(), index))
            BenchSupport::fail("Cannot write the saves folder");
    }

    WorldList list(saves, nullptr);
    QList<double> listing;
    QList<double> filled;
    QList<double> floor;
    // One warm-up, then the runs.
    for (int run = 0; run <= options.runs; ++run) {
        // Jobs and events left from the round before must be finished before the spy exists, or
        // their late dataChanged signals would be counted as rows of this round.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);
        QElapsedTimer clock;
        clock.start();
        list.update();
        // Taken before any event is processed, so it covers only what update() does synchronously
        // on this thread.
        const double listed = double(clock.nsecsElapsed()) / 1e6;
        // Counts signals and not distinct rows: with 200 rows the wait ends at the 200th
        // dataChanged. Processing events here is what lets results queued from other threads reach
        // the model. An empty list ends the wait at once.
        while (changed.size() < list.rowCount())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        const double done = double(clock.nsecsElapsed()) / 1e6;
        QElapsedTimer plain;
        plain.start();
        floorWork(worlds);
        const double floorMs = double(plain.nsecsElapsed()) / 1e6;
        // Run 0 does the full work but is not recorded, so cold file caches do not distort the
        // figures.
        if (run == 0)
            continue;
        listing.append(listed);
        filled.append(done);
        floor.append(floorMs);
    }
    BenchSupport::out()
        << QStringLiteral("%1 worlds, %2 threads in the pool\n").arg(options.count).arg(QThreadPool::globalInstance()->maxThreadCount());
    BenchSupport::out() << QStringLiteral("update() on the GUI thread: %1 ms (min / median / max)\n").arg(BenchSupport::spread(listing));
    BenchSupport::out() << QStringLiteral("update() to the last row filled in: %1 ms\n").arg(BenchSupport::spread(filled));
    BenchSupport::out() << QStringLiteral("floor (du -sb and a decode of every level.dat): %1 ms\n").arg(BenchSupport::spread(floor));
    BenchSupport::out()
        << QStringLiteral("ratio of the medians: %1\n").arg(BenchSupport::median(filled) / BenchSupport::median(floor), 0, 'f', 2);

    // A burst: 50 folders appearing within a second into the watched folder.
    QTemporaryDir burstRoot;
    const QString burst = burstRoot.filePath("saves");
    // The folder has to exist before watching starts on it.
    QDir().mkpath(burst);
    WorldList watched(burst, nullptr);
    watched.startWatching();
    // Each model reset is counted as one round of jobs. The spy is made after startWatching(), so
    // a reset inside that call is not included.
    QSignalSpy rounds(&watched, &QAbstractItemModel::modelReset);
    QTemporaryDir staging;
    for (int index = 0; index < 50; ++index) {
        const QString name = QStringLiteral("New %1").arg(index);
        // Each world is completed in a separate folder and then renamed into the watched one, so
        // it appears there with its level.dat already in place.
        QDir().mkpath(staging.filePath(name));
        QFile level(staging.filePath(name + "/level.dat"));
        level.open(QIODevice::WriteOnly);
        level.write(levelDat(index));
        level.close();
        QDir().rename(staging.filePath(name), burst + "/" + name);
        // 50 waits of 18 ms make 900 ms, and creating the files adds the rest of the second.
        // qWait() runs the event loop, so change notifications can arrive between two folders.
        QTest::qWait(18);
    }
    // Lets notifications and delayed work for the last folders arrive before the rounds and rows
    // are read.
    QTest::qWait(500);
    BenchSupport::out()
        << QStringLiteral("50 folders within a second: %1 rounds of jobs, %2 rows\n").arg(rounds.size()).arg(watched.rowCount());
    return 0;
}
