/*
 * Encodes, frames and checks the blocks exchanged over the link socket. Encoding writes a
 * placeholder size, the count and the entries, then fills in the size; BlockReader collects one
 * such block from a device, and the decoders turn its payload back into entries. The field order
 * in an encoder's lambda and in its decoder's lambda must stay the same, as nothing in the block
 * names the fields.
 */
#include "filesystem/LinkChannel.h"

#include "buildconfig/BuildConfig.h"
#include "filesystem/platform/LocalSocketName.h"
#include "utils/StringUtils.h"

#include <QDataStream>
#include <QIODevice>
#include <QLocalServer>
#include <QtEndian>

namespace FS::LinkChannel {

namespace {

// Smallest encoding of one entry: null texts take 4 bytes each, the error value 4.
constexpr qint64 MinPairSize = 8;
constexpr qint64 MinResultSize = 16;

template <typename Writer>
QByteArray encodeBlock(qint32 count, Writer&& writeEntries)
{
    QByteArray block;
    QDataStream out(&block, QIODevice::WriteOnly);
    out << quint32(0) << count;
    writeEntries(out);
    // The size leaves out its own 4 bytes and is big-endian, as QDataStream writes numbers by
    // default. One pair of two null texts gives a block of 16 bytes and a size of 12.
    qToBigEndian<quint32>(quint32(block.size() - 4), block.data());
    return block;
}

template <typename Entry, typename Reader>
std::expected<QList<Entry>, QString> decodeBlock(const QByteArray& payload, qint64 minEntrySize, Reader&& readEntry)
{
    QDataStream in(payload);
    qint32 count = 0;
    in >> count;
    if (in.status() != QDataStream::Ok)
        return std::unexpected(QStringLiteral("the block has no count"));
    // The count is checked before it sizes the list, so a false one cannot cause a huge
    // allocation. A payload of 20 bytes has room for (20 - 4) / 8 = 2 pairs, so a count of 3 is
    // refused.
    if (count < 0 || count > (payload.size() - 4) / minEntrySize)
        return std::unexpected(QStringLiteral("the count %1 does not fit a block of %2 bytes").arg(count).arg(payload.size()));

    QList<Entry> entries;
    entries.reserve(count);
    for (qint32 i = 0; i < count; ++i) {
        Entry entry;
        readEntry(in, entry);
        if (in.status() != QDataStream::Ok)
            return std::unexpected(QStringLiteral("entry %1 of %2 is cut short").arg(i + 1).arg(count));
        entries.append(entry);
    }
    if (!in.atEnd())
        return std::unexpected(QStringLiteral("the block has data after its last entry"));
    return entries;
}

}  // namespace

QString makeServerName()
{
    return Platform::localSocketName(BuildConfig.launcherBinaryName + QStringLiteral("_filelink_server") +
                                     StringUtils::getRandomAlphaNumeric());
}

bool listen(QLocalServer& server, const QString& name)
{
    // The option takes effect when the socket is created, so it has to be set before listen.
    server.setSocketOptions(QLocalServer::UserAccessOption);
    return server.listen(name);
}

QByteArray encodeRequest(const QList<LinkPair>& pairs)
{
    return encodeBlock(qint32(pairs.size()), [&pairs](QDataStream& out) {
        for (const auto& pair : pairs)
            out << pair.src << pair.dst;
    });
}

QByteArray encodeReply(const QList<LinkResult>& results)
{
    return encodeBlock(qint32(results.size()), [&results](QDataStream& out) {
        for (const auto& result : results)
            out << result.src << result.dst << result.err_msg << qint32(result.err_value);
    });
}

std::expected<QList<LinkPair>, QString> decodeRequest(const QByteArray& payload)
{
    return decodeBlock<LinkPair>(payload, MinPairSize, [](QDataStream& in, LinkPair& pair) { in >> pair.src >> pair.dst; });
}

std::expected<QList<LinkResult>, QString> decodeReply(const QByteArray& payload)
{
    return decodeBlock<LinkResult>(payload, MinResultSize, [](QDataStream& in, LinkResult& result) {
        qint32 value = 0;
        in >> result.src >> result.dst >> result.err_msg >> value;
        result.err_value = value;
    });
}

std::expected<std::optional<QByteArray>, QString> BlockReader::read(QIODevice& device)
{
    // The size is kept between calls, since its bytes are gone from the device once read. If 6
    // bytes of a 20-byte block have arrived, 4 are taken and the caller waits until the remaining
    // 16 are there.
    if (!m_blockSize) {
        if (device.bytesAvailable() < 4)
            return std::nullopt;
        const auto field = device.read(4);
        m_blockSize = qFromBigEndian<quint32>(field.constData());
    }
    // Tested before waiting, so an oversized announcement fails at once instead of letting data
    // pile up.
    if (*m_blockSize > MaxBlockSize)
        return std::unexpected(QStringLiteral("a block of %1 bytes is larger than the %2 allowed").arg(*m_blockSize).arg(MaxBlockSize));
    if (device.bytesAvailable() < qint64(*m_blockSize))
        return std::nullopt;
    // The size stays set afterwards, so reset is needed before another block can be read.
    return device.read(*m_blockSize);
}

}  // namespace FS::LinkChannel
