#pragma once

#include "filesystem/LinkTypes.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <expected>
#include <optional>

class QIODevice;
class QLocalServer;

// The exchange between the launcher and the link helper over a local socket: one request block of
// link pairs, one reply block of results. A block is a 32-bit size (bytes that follow), a 32-bit
// count and the entries, in QDataStream's default encoding.
namespace FS::LinkChannel {

// Neither side accepts a block larger than this; a real request is far smaller.
inline constexpr quint32 MaxBlockSize = 64 * 1024 * 1024;

// The launcher's binary name, "_filelink_server" and a fresh random suffix, placed where the
// platform keeps local sockets.
QString makeServerName();
// Listens under the name so that only the current user may connect.
bool listen(QLocalServer& server, const QString& name);

QByteArray encodeRequest(const QList<LinkPair>& pairs);
QByteArray encodeReply(const QList<LinkResult>& results);
// The payload is the block without its size field; anything malformed is an error.
std::expected<QList<LinkPair>, QString> decodeRequest(const QByteArray& payload);
std::expected<QList<LinkResult>, QString> decodeReply(const QByteArray& payload);

// Reads the one block of a connection as it arrives: nothing is taken from the device until the
// size field is complete, and nothing more until the whole announced block is there.
class BlockReader {
public:
    // The payload once complete, nothing while waiting, or an error for an oversized block.
    std::expected<std::optional<QByteArray>, QString> read(QIODevice& device);
    std::optional<quint32> blockSize() const { return m_blockSize; }
    void reset() { m_blockSize.reset(); }

private:
    std::optional<quint32> m_blockSize;
};

}  // namespace FS::LinkChannel
