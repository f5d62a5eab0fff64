/*
 * Finds, reads, decodes and rewrites the level data of world folders, and fills a World record
 * from it. Reading goes from path lookup to raw bytes to parseLevelDat(), which inflates them and
 * builds the tag tree. Renaming runs the same path, changes one tag, then serializes, compresses
 * and commits the result. Failures come back as empty values, null or false, so callers test each
 * step before taking the next.
 */
#include "worlds/LevelData.h"

#include "filesystem/PSaveFile.h"
#include "utils/GZip.h"
#include "worlds/World.h"
#include "worlds/nbt/nbt_tags.h"
#include "worlds/nbt/stream_reader.h"
#include "worlds/nbt/stream_writer.h"

#include <QDebug>
#include <QDir>
#include <QFile>

#include <cstring>
#include <optional>
#include <sstream>

namespace {

const QString levelDatName = QStringLiteral("level.dat");

// The Long stored under the name in the compound the holder holds.
std::optional<qint64> read_long(nbt::value& holder, const char* name)
{
    try {
        nbt::value& entry = holder.at(name);
        // A tag of another type is passed over without a warning; only a missing one is logged.
        if (entry.get_type() != nbt::tag_type::Long)
            return std::nullopt;
        return entry.downcast<nbt::tag_long>().get();
    } catch (const std::out_of_range&) {
        qWarning() << "Long NBT tag" << name << "could not be found.";
    } catch (const std::bad_cast&) {
        qWarning() << "NBT tag" << name << "could not be converted to long.";
    }
    return std::nullopt;
}

}  // namespace

QString getDatFromFS(const QFileInfo& world, const QString& relativePath)
{
    if (!world.isDir())
        return {};
    const QDir folder(world.absoluteFilePath());
    return folder.exists(relativePath) ? folder.absoluteFilePath(relativePath) : QString();
}

QString getLevelDatFromFS(const QFileInfo& world)
{
    return getDatFromFS(world, levelDatName);
}

QByteArray getDatDataFromFS(const QFileInfo& world, const QString& relativePath)
{
    const QString path = getDatFromFS(world, relativePath);
    if (path.isEmpty())
        return {};
    QFile file(path);
    // A file that cannot be opened looks the same to callers as an empty one.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QByteArray getLevelDatDataFromFS(const QFileInfo& world)
{
    return getDatDataFromFS(world, levelDatName);
}

QByteArray getWorldGenDataFromFS(const QFileInfo& world)
{
    return getDatDataFromFS(world, QStringLiteral("data/minecraft/world_gen_settings.dat"));
}

std::unique_ptr<nbt::tag_compound> parseLevelDat(const QByteArray& compressed)
{
    QByteArray inflated;
    // The cap of 256 MiB keeps a small file from inflating without bound.
    if (!GZip::unzip(compressed, inflated, MaxInflatedLevelData))
        return nullptr;
    // Any standard exception, not only the reader's: this runs on pool threads, where one that
    // escaped (an allocation failure, say) would end the program.
    try {
        // The view borrows the bytes of inflated, which must stay alive and unchanged until the
        // parse ends.
        auto [name, root] = nbt::io::read_compound(std::string_view(inflated.constData(), std::size_t(inflated.size())), endian::big);
        if (!name.empty())
            return nullptr;
        // The explicit move is needed: root is a structured binding, which a return statement does
        // not move by itself, and a unique_ptr cannot be copied.
        return std::move(root);
    } catch (const std::exception& e) {
        qWarning() << "Unable to parse level.dat:" << e.what();
    }
    return nullptr;
}

QByteArray serializeLevelDat(nbt::tag_compound* root)
{
    if (!root)
        return {};
    std::ostringstream stream;
    try {
        nbt::io::write_tag("", *root, stream, endian::big);
    } catch (const std::exception& e) {
        qWarning() << "Unable to serialize level.dat:" << e.what();
        return {};
    }
    const std::string bytes = std::move(stream).str();
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

bool putLevelDatDataToFS(const QFileInfo& world, QByteArray& data)
{
    // The path is empty unless "level.dat" already exists, so this replaces a file but never
    // creates the first one.
    const QString target = getLevelDatFromFS(world);
    if (target.isEmpty())
        return false;
    PSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray compressed;
    if (!GZip::zip(data, compressed))
        return false;
    // A short write is cancelled, so a truncated file cannot take the place of the old one.
    if (file.write(compressed) != compressed.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

qint64 loadSeed(const QByteArray& compressed)
{
    const auto root = parseLevelDat(compressed);
    // The key is lower-case "data" here, while "level.dat" uses "Data".
    if (!root || !root->has_key("data"))
        return 0;
    return read_long(root->at("data"), "seed").value_or(0);
}

namespace {

// The stored level name; the entry name when it is missing or not a string.
QString readLevelName(nbt::value& data, const QString& fallback)
{
    try {
        nbt::value& name = data.at("LevelName");
        if (name.get_type() != nbt::tag_type::String)
            return fallback;
        return QString::fromStdString(name.downcast<nbt::tag_string>().get());
    } catch (const std::out_of_range&) {
        qWarning() << "String NBT tag"
                   << "LevelName"
                   << "could not be found.";
    } catch (const std::bad_cast&) {
        qWarning() << "NBT tag"
                   << "LevelName"
                   << "could not be converted to string.";
    }
    return fallback;
}

GameType readGameType(nbt::value& data)
{
    try {
        nbt::value& type = data.at("GameType");
        // Any other tag type falls out of the try block and ends in the default game type.
        if (type.get_type() == nbt::tag_type::Int)
            return GameType(type.downcast<nbt::tag_int>().get());
    } catch (const std::out_of_range&) {
        qWarning() << "Int NBT tag"
                   << "GameType"
                   << "could not be found.";
    } catch (const std::bad_cast&) {
        qWarning() << "NBT tag"
                   << "GameType"
                   << "could not be converted to int.";
    }
    return GameType();
}

// Newer worlds keep the seed in "WorldGenSettings", older ones in "RandomSeed".
std::optional<qint64> readSeed(nbt::value& data)
{
    std::optional<qint64> seed;
    // The downcast relies on the caller having checked that data is a compound; nothing here
    // catches a failure.
    if (data.downcast<nbt::tag_compound>().has_key("WorldGenSettings"))
        seed = read_long(data.at("WorldGenSettings"), "seed");
    // This also covers a "WorldGenSettings" that exists but yields no Long seed.
    if (!seed)
        seed = read_long(data, "RandomSeed");
    return seed;
}

}  // namespace

void World::loadFromLevelDat(const QByteArray& compressed)
{
    auto root = parseLevelDat(compressed);
    // The other fields keep their former values on failure, and readFromZip() marks the world
    // valid again afterwards.
    if (!root) {
        m_valid = false;
        return;
    }
    // Points into the tree that root owns, so it must not be used once root is gone.
    nbt::value* data = nullptr;
    try {
        data = &root->at("Data");
    } catch (const std::out_of_range& e) {
        qWarning() << "Unable to read NBT tags from" << m_entryName << ":" << e.what();
        m_valid = false;
        return;
    }
    m_valid = data->get_type() == nbt::tag_type::Compound;
    if (!m_valid)
        return;

    m_levelName = readLevelName(*data, m_entryName);
    const std::optional<qint64> lastPlayed = read_long(*data, "LastPlayed");
    // The tag counts milliseconds since the epoch, so 60000 is one minute past it. The fallback
    // needs m_fileTime to be set before this call, as both readers do.
    m_lastPlayedTime = lastPlayed ? QDateTime::fromMSecsSinceEpoch(*lastPlayed) : m_fileTime;
    m_gameMode = readGameType(*data);
    const std::optional<qint64> seed = readSeed(*data);
    // A missing seed becomes 0, which is also what makes readFromFS() look in the separate world
    // generation file. A stored seed of 0 is treated the same way there.
    m_seed = seed.value_or(0);

    qDebug() << "World Name:" << m_levelName;
    qDebug() << "Last Played:" << m_lastPlayedTime.toString();
    if (seed)
        qDebug() << "Seed:" << *seed;
    qDebug() << "Size:" << m_diskSize;
    qDebug() << "GameType:" << m_gameMode.toLogString();
}

bool World::storeLevelName(const QString& newName)
{
    // A world still in an archive cannot be renamed in place.
    if (m_location.isFile())
        return false;
    const QByteArray compressed = getLevelDatDataFromFS(m_location);
    if (compressed.isEmpty())
        return false;
    const auto root = parseLevelDat(compressed);
    // Asking for the Compound type as well is what lets the downcast below succeed.
    if (!root || !root->has_key("Data", nbt::tag_type::Compound))
        return false;

    // The name ends at its first zero character, as a C string would.
    const QByteArray utf8 = newName.toUtf8();
    const std::string stored(utf8.constData(), ::strnlen(utf8.constData(), std::size_t(utf8.size())));
    // Only this tag changes; the rest of the parsed tree is written back with it.
    root->at("Data").downcast<nbt::tag_compound>().put("LevelName", stored);

    QByteArray serialized = serializeLevelDat(root.get());
    if (serialized.isEmpty())
        return false;
    if (!putLevelDatDataToFS(m_location, serialized)) {
        qWarning() << "Could not write the new level name to" << getLevelDatFromFS(m_location);
        return false;
    }
    return true;
}
