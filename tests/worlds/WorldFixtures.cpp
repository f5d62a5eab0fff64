/*
 * Turns NBT trees into level data bytes and back, and makes spoiled copies of such bytes.
 * levelDatNamed builds a small tree for levelDat, which serialises it in memory and hands the
 * bytes to gzipped; readLevelDat goes the same way backwards. A failed compression ends the
 * process through qFatal, while input that cannot be unpacked or parsed comes back as null.
 */
#include "WorldFixtures.h"

#include "FileFixtures.h"
#include "TestSupport.h"
#include "utils/GZip.h"
#include "worlds/nbt/nbt_tags.h"
#include "worlds/nbt/stream_reader.h"
#include "worlds/nbt/stream_writer.h"

#include <QTest>

#include <sstream>

namespace WorldFixtures {

QByteArray gzipped(const QByteArray& data)
{
    QByteArray out;
    if (!GZip::zip(data, out))
        qFatal("gzip failed");
    return out;
}

QByteArray levelDat(const nbt::tag_compound& root, const std::string& rootName)
{
    std::ostringstream stream;
    nbt::io::write_tag(rootName, root, stream);
    const std::string bytes = stream.str();
    return gzipped(QByteArray(bytes.data(), qsizetype(bytes.size())));
}

QByteArray levelDatNamed(const QString& levelName)
{
    return levelDat(nbt::tag_compound{{"Data", nbt::tag_compound{{"LevelName", levelName.toStdString()}}}});
}

std::unique_ptr<nbt::tag_compound> readLevelDat(const QByteArray& compressed, std::string* rootName)
{
    QByteArray data;
    if (!GZip::unzip(compressed, data))
        return nullptr;
    std::istringstream stream(std::string(data.constData(), std::size_t(data.size())));
    try {
        auto [name, root] = nbt::io::read_compound(stream);
        if (rootName)
            *rootName = name;
        return std::move(root);
    } catch (const nbt::io::input_error&) {
        return nullptr;
    }
}

QByteArray realNbt(const QString& name)
{
    return TestSupport::readFile(TestSupport::fixturePath(QStringLiteral("real/nbt/") + name));
}

QList<QByteArray> damaged(const QByteArray& data, int count)
{
    QList<QByteArray> corpus;
    // The count must not be zero, and each offset yields two copies. With 1000 bytes and a count
    // of 60 the step is 16, giving 63 offsets and 126 copies, the first of them empty.
    const qsizetype step = std::max<qsizetype>(1, data.size() / count);
    for (qsizetype at = 0; at < data.size(); at += step) {
        corpus.append(data.left(at));
        QByteArray flipped = data;
        flipped[at] = char(flipped[at] ^ 0xA5);
        corpus.append(flipped);
    }
    return corpus;
}

}  // namespace WorldFixtures
