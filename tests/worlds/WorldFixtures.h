#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <string>

namespace nbt {
class tag_compound;
}

// Level data written by the tests: trees in the game's framing (gzip, big-endian, a named root).
namespace WorldFixtures {

QByteArray gzipped(const QByteArray& data);
// The tree under the root name, gzip-compressed.
QByteArray levelDat(const nbt::tag_compound& root, const std::string& rootName = "");
// A root holding "Data" with just the level name.
QByteArray levelDatNamed(const QString& levelName);
// The tree inside a file written by levelDat; null when it is not one.
std::unique_ptr<nbt::tag_compound> readLevelDat(const QByteArray& compressed, std::string* rootName = nullptr);
// A file of tests/fixtures/real/nbt.
QByteArray realNbt(const QString& name);
// Damaged copies of the data: cut at offsets and with single bytes flipped, spread evenly over it.
QList<QByteArray> damaged(const QByteArray& data, int count);

}  // namespace WorldFixtures
