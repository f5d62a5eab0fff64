// The NBT reader and writer: the classic "bigtest.nbt" inflated, read and written 10,000 times; a
// 5 MB inventory-heavy level.dat made here (long lists of item compounds, Int_Array UUIDs) read
// through parseLevelDat beside inflating it alone with GZip::unzip plus a copy of the bytes, and the
// reader alone on the inflated bytes, in place and through a stream; and each hostile count (a count
// of 2^31 - 1 with 10 bytes of data) read to its error. One warm-up, then min / median / max of the
// runs, taken by turns.
//   NbtBench [--runs N]

#include "BenchSupport.h"
#include "utils/GZip.h"
#include "worlds/LevelData.h"
#include "worlds/nbt/nbt_tags.h"
#include "worlds/nbt/stream_reader.h"
#include "worlds/nbt/stream_writer.h"

#include <QCoreApplication>
#include <QFile>

#include <spanstream>
#include <sstream>

using namespace nbt;

namespace {

std::unique_ptr<tag_compound> read(const QByteArray& data)
{
    return io::read_compound(std::string_view(data.constData(), std::size_t(data.size()))).second;
}

std::unique_ptr<tag_compound> readStream(const QByteArray& data)
{
    std::ispanstream stream(std::span<const char>(data.constData(), std::size_t(data.size())));
    return io::read_compound(stream).second;
}

QByteArray write(const tag_compound& root, const std::string& name = "")
{
    std::ostringstream stream;
    io::write_tag(name, root, stream);
    const std::string bytes = std::move(stream).str();
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

tag_compound item(int n)
{
    static const char* const ids[] = {"minecraft:diamond_pickaxe", "minecraft:cobblestone", "minecraft:oak_log", "minecraft:torch",
                                      "minecraft:netherite_sword"};
    return tag_compound{
        {"Slot", (signed char)(n % 36)},
        {"id", ids[n % 5]},
        {"Count", (signed char)(1 + n % 64)},
        {"tag", tag_compound{{"Damage", n % 1561},
                             {"Enchantments", tag_list{tag_compound{{"id", "minecraft:efficiency"}, {"lvl", short(1 + n % 5)}},
                                                       tag_compound{{"id", "minecraft:unbreaking"}, {"lvl", short(3)}}}},
                             {"display", tag_compound{{"Name", "{\"text\":\"Item " + std::to_string(n) + "\"}"}}},
                             {"UUID", tag_int_array{n, n * 7, n * 13, n * 31}}}}};
}

// A player with a full inventory and ender chest, as the game keeps one in level.dat.
tag_compound player(int n)
{
    tag_list inventory;
    for (int i = 0; i < 41; ++i)
        inventory.push_back(item(n * 100 + i));
    tag_list enderItems;
    for (int i = 0; i < 27; ++i)
        enderItems.push_back(item(n * 100 + 50 + i));
    return tag_compound{{"UUID", tag_int_array{n, -n, n * 3, n * 5}},
                        {"Pos", tag_list{n * 1.5, 64.0, n * -2.25}},
                        {"Rotation", tag_list{float(n % 360), 12.5f}},
                        {"Health", 20.0f},
                        {"XpLevel", n % 100},
                        {"Inventory", std::move(inventory)},
                        {"EnderItems", std::move(enderItems)}};
}

// Gzip-compressed level data of about the given inflated size.
QByteArray inventoryHeavyLevelDat(qsizetype inflatedSize)
{
    tag_list players;
    tag_compound data{{"LevelName", "Bench World"}, {"GameType", 0}, {"LastPlayed", 1700000000000LL}, {"RandomSeed", 42LL}};
    for (int n = 0; write(tag_compound{{"Data", tag_compound(data)}}).size() < inflatedSize; ++n) {
        for (int i = 0; i < 20; ++i)
            players.push_back(player(n * 20 + i));
        data.put("Players", tag_list(players));
    }
    QByteArray compressed;
    GZip::zip(write(tag_compound{{"Data", tag_compound(data)}}), compressed);
    return compressed;
}

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const BenchSupport::RunOptions options = BenchSupport::parseRunOptions(app, 5);
    BenchSupport::dropMessages();
    using BenchSupport::median;
    using BenchSupport::out;
    using BenchSupport::timesByTurns;

    QFile file(QStringLiteral(QUOR_SOURCE_DIR "/tests/fixtures/real/nbt/bigtest.nbt"));
    if (!file.open(QIODevice::ReadOnly))
        BenchSupport::fail(QStringLiteral("bigtest.nbt is missing"));
    const QByteArray bigtest = file.readAll();
    const auto bigtestRounds = [&] {
        for (int i = 0; i < 10000; ++i) {
            QByteArray inflated;
            GZip::unzip(bigtest, inflated);
            if (write(*read(inflated), "Level").size() != 1544)
                BenchSupport::fail(QStringLiteral("bigtest.nbt was not written back whole"));
        }
    };
    bigtestRounds();
    out() << "bigtest.nbt inflated, read and written 10,000 times: " << median(timesByTurns(options.runs, {bigtestRounds})[0])
          << " ms (under 1000 ms)\n";

    const QByteArray levelDat = inventoryHeavyLevelDat(5 * 1000 * 1000);
    QByteArray inflated;
    GZip::unzip(levelDat, inflated);
    out() << "inventory-heavy level.dat: " << levelDat.size() << " bytes compressed, " << inflated.size() << " inflated\n";
    const auto parse = [&] {
        if (!parseLevelDat(levelDat))
            BenchSupport::fail(QStringLiteral("the level data did not parse"));
    };
    const auto inflateAndCopy = [&] {
        QByteArray bytes;
        GZip::unzip(levelDat, bytes);
        QByteArray copy(bytes.constData(), bytes.size());
    };
    // The reference runs alone first: run after a parse, its large allocation would pay for merging the
    // freed tree's small blocks, which belongs to the parse.
    inflateAndCopy();
    const QList<double> reference = timesByTurns(options.runs, {inflateAndCopy})[0];
    const auto readInPlace = [&] { read(inflated); };
    const auto readThroughStream = [&] { readStream(inflated); };
    parse();
    readInPlace();
    readThroughStream();
    const auto times = timesByTurns(options.runs, {parse, readInPlace, readThroughStream});
    out() << "parseLevelDat: " << BenchSupport::spread(times[0])
          << " ms (under 100 ms); GZip::unzip and a copy: " << BenchSupport::spread(reference) << " ms; ratio of the medians "
          << median(times[0]) / median(reference)
          << "x (under 3x)\n    the reader alone on the inflated bytes, in place: " << BenchSupport::spread(times[1])
          << " ms; through a stream: " << BenchSupport::spread(times[2]) << " ms (min / median / max)\n";

    const QByteArray tenBytes(10, '\0');
    const QList<std::pair<const char*, QByteArray>> hostile{{"byte array", hex("0A 0000 07 0001 61 7FFFFFFF") + tenBytes},
                                                            {"int array", hex("0A 0000 0B 0001 61 7FFFFFFF") + tenBytes},
                                                            {"long array", hex("0A 0000 0C 0001 61 7FFFFFFF") + tenBytes},
                                                            {"list of compounds", hex("0A 0000 09 0001 61 0A 7FFFFFFF") + tenBytes}};
    for (const auto& [name, data] : hostile) {
        const auto readToError = [&data] {
            try {
                read(data);
            } catch (const io::input_error&) {
                return;
            }
            BenchSupport::fail(QStringLiteral("a hostile count was read without error"));
        };
        readToError();
        out() << "hostile count, " << name << ": " << median(timesByTurns(options.runs, {readToError})[0]) << " ms (under 100 ms)\n";
    }
    return 0;
}
