/*
 * Plays the server side of a status query over plain TCP. Each new connection gets a slot in
 * m_received, its bytes are gathered there until the request is complete, and after the delay the
 * reply goes out in the manner m_mode asks for. Everything runs on the event loop of the object's
 * thread, so a client that blocks that thread gets no answer.
 */
#include "StatusServer.h"

#include <QPointer>
#include <QTcpSocket>

namespace {

// Seven bits go into each byte, lowest first, and the high bit says that more follow. 300 becomes
// AC 02: 0x2C with the high bit set, then 300 >> 7 = 2.
QByteArray varInt(quint32 value)
{
    QByteArray out;
    for (; value > 0x7F; value >>= 7)
        out.append(static_cast<char>((value & 0x7F) | 0x80));
    out.append(static_cast<char>(value));
    return out;
}

// The handshake ends with the next state 1 and the status request is the two bytes 01 00.
bool hasRequest(const QByteArray& received)
{
    return received.size() > 2 && received.endsWith(QByteArray("\x01\x00", 2));
}

}  // namespace

StatusServer::StatusServer(QByteArray reply, Mode mode, QObject* parent) : QObject(parent), m_reply(std::move(reply)), m_mode(mode)
{
    connect(&m_server, &QTcpServer::newConnection, this, &StatusServer::accepted);
}

bool StatusServer::listen(const QHostAddress& address)
{
    return m_server.listen(address);
}

void StatusServer::setReply(QByteArray reply, Mode mode)
{
    m_reply = std::move(reply);
    m_mode = mode;
}

quint16 StatusServer::closedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return server.serverPort();
}

QByteArray StatusServer::statusReply(const QByteArray& json)
{
    // The packet is the id 0, the text's length and the text; its own length goes in front. For
    // "{}" that is 00 02 7B 7D, sent as 04 00 02 7B 7D.
    const QByteArray packet = QByteArray(1, '\0') + varInt(static_cast<quint32>(json.size())) + json;
    return varInt(static_cast<quint32>(packet.size())) + packet;
}

QByteArray StatusServer::playersOnline(int count)
{
    return statusReply(
        QStringLiteral(R"({"players":{"online":%1,"max":20},"version":{"name":"1.21.1","protocol":767}})").arg(count).toUtf8());
}

void StatusServer::accepted()
{
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        // The slot's index is the count before the append, so received(0) belongs to the first
        // connection. Slots outlive their sockets.
        const int connection = static_cast<int>(m_received.size());
        m_received.append(QByteArray());
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, connection] { requestRead(socket, connection); });
    }
}

void StatusServer::requestRead(QTcpSocket* socket, int connection)
{
    // A request may arrive in several reads, so the test runs on all bytes so far. Comparing
    // before and after starts the answer on the read that completes it, not again on the bytes
    // right behind it.
    const bool before = hasRequest(m_received[connection]);
    m_received[connection].append(socket->readAll());
    if (before || !hasRequest(m_received[connection]) || m_mode == Mode::Silent)
        return;
    // The client may disconnect during the delay, which deletes the socket; the guarded pointer is
    // then null.
    QPointer<QTcpSocket> guarded(socket);
    QTimer::singleShot(m_delay, this, [this, guarded] {
        if (guarded)
            answer(guarded);
    });
}

void StatusServer::answer(QTcpSocket* socket)
{
    if (m_mode == Mode::Answer) {
        send(socket, m_reply);
        return;
    }
    // One piece after another, each a few milliseconds after the last, while the connection lasts.
    auto* pieces = new QTimer(socket);
    const bool byteByByte = m_mode == Mode::ByteByByte;
    if (!byteByByte)
        send(socket, m_reply);
    pieces->start(byteByByte ? 2 : 5);
    // The timer is the socket's child and stops with it. The position lives in the lambda, so each
    // connection advances through the reply on its own.
    connect(pieces, &QTimer::timeout, socket, [this, socket, pieces, byteByByte, next = qsizetype(0)]() mutable {
        if (!byteByByte) {
            send(socket, QByteArray(1, 'x'));
            return;
        }
        if (next >= m_reply.size()) {
            pieces->stop();
            return;
        }
        send(socket, m_reply.mid(next++, 1));
    });
}

void StatusServer::send(QTcpSocket* socket, const QByteArray& bytes)
{
    socket->write(bytes);
    socket->flush();
    m_sent += bytes.size();
}
