#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QTimer>

class QTcpSocket;

// A loopback game server for the status query: it takes the handshake and the status request, then
// answers each connection as told, counting what it was sent and what it sent.
class StatusServer : public QObject {
    Q_OBJECT

public:
    enum class Mode {
        Answer,      // the reply at once
        ByteByByte,  // the reply one byte at a time
        Silent,      // nothing, with the connection kept open
        Trickle,     // the reply, then one byte every few milliseconds for ever
    };

    explicit StatusServer(QByteArray reply = {}, Mode mode = Mode::Answer, QObject* parent = nullptr);

    bool listen(const QHostAddress& address = QHostAddress::LocalHost);
    quint16 port() const { return m_server.serverPort(); }

    void setReply(QByteArray reply, Mode mode = Mode::Answer);
    // Every answer waits this long after the request.
    void setDelay(int milliseconds) { m_delay = milliseconds; }

    int connections() const { return static_cast<int>(m_received.size()); }
    // What the client of that connection sent.
    QByteArray received(int connection = 0) const { return m_received.value(connection); }
    qint64 bytesSent() const { return m_sent; }

    // A port of 127.0.0.1 where nothing listens.
    static quint16 closedPort();
    // A status response framed as the game frames it, holding the JSON text.
    static QByteArray statusReply(const QByteArray& json);
    // The reply of a server with that many players online.
    static QByteArray playersOnline(int count);

private:
    void accepted();
    void requestRead(QTcpSocket* socket, int connection);
    void answer(QTcpSocket* socket);
    void send(QTcpSocket* socket, const QByteArray& bytes);

    QTcpServer m_server;
    QByteArray m_reply;
    Mode m_mode;
    int m_delay = 0;
    QList<QByteArray> m_received;
    qint64 m_sent = 0;
};
