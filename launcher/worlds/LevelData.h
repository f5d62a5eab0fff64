#pragma once

#include <QByteArray>
#include <QFileInfo>
#include <QString>

#include <memory>

namespace nbt {
class tag_compound;
}

// A world's level data: "level.dat" and "data/minecraft/world_gen_settings.dat", gzip-compressed
// big-endian NBT with an empty root name. Nothing here throws: bad data gives an empty result.
// The world argument is a world folder; for anything else the path functions find nothing.

// The absolute path of relativePath in the world folder, when it exists; else empty.
QString getDatFromFS(const QFileInfo& world, const QString& relativePath);
QString getLevelDatFromFS(const QFileInfo& world);
// The file's content; empty when it is missing or cannot be read.
QByteArray getDatDataFromFS(const QFileInfo& world, const QString& relativePath);
QByteArray getLevelDatDataFromFS(const QFileInfo& world);
QByteArray getWorldGenDataFromFS(const QFileInfo& world);

// The root of the compressed tree; null for data that is not gzip, does not parse, inflates past
// the limit below or has a named root.
std::unique_ptr<nbt::tag_compound> parseLevelDat(const QByteArray& compressed);
// The uncompressed binary form under an empty root name, or empty when the writer refuses the tree.
QByteArray serializeLevelDat(nbt::tag_compound* root);
// Compresses the data and replaces the world's existing "level.dat" atomically; the old file stays
// on failure.
bool putLevelDatDataToFS(const QFileInfo& world, QByteArray& data);
// The seed of a world-generation settings file; 0 when there is none.
qint64 loadSeed(const QByteArray& compressed);

// Real level data inflates to kilobytes or a few MiB; more than this is refused like a bad stream.
inline constexpr qsizetype MaxInflatedLevelData = 256 * 1024 * 1024;
