/*
 * Speaks one status exchange over a TCP socket, driven by the socket's signals. getStatusData
 * connects; once connected, sendRequest writes the handshake and the request back to back, and
 * readRawResponse then gathers bytes in m_response until the announced length is there and
 * parseResponse can take it apart. m_state moves from WaitingForLength through ReadingPacket to
 * Done, and a failure can jump to Done from either earlier state. An object serves one query,
 * since nothing resets the state or the buffer.
 */
#include "servers/McClient.h"

#include "servers/McVarInt.h"
#include "utils/Json.h"

#include <QDebug>
#include <QJsonDocument>

namespace {

constexpr qint32 protocolVersion = 640;
constexpr qint32 statusState = 1;
// What the socket takes from the system at a time; the response buffer is bounded on its own.
constexpr qint64 socketBufferSize = 64 * 1024;

}  // namespace

McClient::McClient(QObject* parent, QString domain, QString ip, quint16 port)
    : QObject(parent), m_domain(std::move(domain)), m_ip(std::move(ip)), m_port(port)
{
    m_socket.setReadBufferSize(socketBufferSize);
}

void McClient::getStatusData()
{
    qDebug() << "Connecting to socket..";
    connect(&m_socket, &QTcpSocket::connected, this, [this] {
        qDebug() << "Connected to socket successfully";
        sendRequest();
        connect(&m_socket, &QTcpSocket::readyRead, this, &McClient::readRawResponse);
    });
    connect(&m_socket, &QTcpSocket::errorOccurred, this,
            [this] { emitFail(QStringLiteral("Socket disconnected: ") + m_socket.errorString()); });
    m_socket.connectToHost(m_ip, m_port, QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
}

void McClient::sendRequest()
{
    QByteArray data;
    writeVarInt(data, 0x00);
    writeVarInt(data, protocolVersion);
    const QByteArray host = m_domain.toUtf8();
    // The length counts UTF-8 bytes, not characters, so it is taken after the conversion.
    writeVarInt(data, static_cast<qint32>(host.size()));
    data.append(host);
    // High byte first: port 25565 is 0x63DD and goes out as 0x63, then 0xDD.
    data.append(static_cast<char>(m_port >> 8));
    data.append(static_cast<char>(m_port & 0xFF));
    writeVarInt(data, statusState);
    writePacketToSocket(data);

    // writePacketToSocket left the buffer empty, so the status request is this single zero byte,
    // its packet id, framed as 01 00.
    data.append('\0');
    writePacketToSocket(data);
}

void McClient::writePacketToSocket(QByteArray& data)
{
    QByteArray packet;
    writeVarInt(packet, static_cast<qint32>(data.size()));
    packet.append(data);
    m_socket.write(packet);
    m_socket.flush();
    data.clear();
}

void McClient::readRawResponse()
{
    if (m_state == ReadState::Done)
        return;
    m_response.append(m_socket.readAll());
    if (m_state == ReadState::WaitingForLength) {
        // A VarInt takes at most five bytes, so with five in hand the length cannot be cut short
        // by a late segment.
        if (m_response.size() <= 4)
            return;
        const auto length = readVarInt(m_response);
        if (!length) {
            emitFail(length.error());
            return;
        }
        if (*length < 0 || *length > maxPacketLength) {
            emitFail(QStringLiteral("Packet length is out of range (%1 bytes)").arg(*length));
            return;
        }
        // readVarInt has already removed the length's own bytes, so the sizes compared below count
        // only the packet. The new state keeps later chunks from being read as another length.
        m_wantedLength = *length;
        m_state = ReadState::ReadingPacket;
    }
    if (m_response.size() < m_wantedLength)
        return;
    if (m_response.size() > m_wantedLength) {
        qDebug().noquote() << QStringLiteral("Warning: Packet length doesn't match actual packet size (%1 expected vs %2 received)")
                                  .arg(m_wantedLength)
                                  .arg(m_response.size());
    }
    parseResponse();
    m_state = ReadState::Done;
}

void McClient::parseResponse()
{
    qDebug() << "Received response successfully";
    const auto packetId = readVarInt(m_response);
    if (!packetId) {
        emitFail(packetId.error());
        return;
    }
    if (*packetId != 0) {
        emitFail(QStringLiteral("Packet ID doesn't match expected value (0x00 vs 0x%1)").arg(static_cast<quint32>(*packetId), 0, 16));
        return;
    }
    // Read past, but not trusted: the JSON is parsed from everything that is left.
    if (const auto jsonLength = readVarInt(m_response); !jsonLength) {
        emitFail(jsonLength.error());
        return;
    }
    QJsonParseError error;
    const QJsonDocument document = Json::parseUntilGarbage(m_response, &error);
    if (error.error != QJsonParseError::NoError) {
        qDebug() << "Failed to parse JSON:" << error.errorString();
        emitFail(error.errorString());
        return;
    }
    emitSucceed(document.object());
}

void McClient::emitSucceed(const QJsonObject& status)
{
    // Set before the signals, so that a socket error raised while a receiver runs finds the
    // outcome settled.
    m_state = ReadState::Done;
    emit succeeded(status);
    emit finished();
}

void McClient::emitFail(const QString& reason)
{
    // One outcome only: a socket error after the answer, or data after a failure, tells nobody anything new.
    if (m_state == ReadState::Done)
        return;
    m_state = ReadState::Done;
    qDebug() << "Minecraft server ping for status error:" << reason;
    emit failed(reason);
    emit finished();
}
