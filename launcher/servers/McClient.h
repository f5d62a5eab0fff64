#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QTcpSocket>

// One status conversation with a game server: the handshake, the status request and the one status
// response, whose JSON object it reports. Each outcome is followed by finished(), once.
class McClient : public QObject {
    Q_OBJECT

public:
    // The domain is the host as the server entry names it, written into the handshake; ip and port are
    // where to connect, and the port is written into the handshake too.
    McClient(QObject* parent, QString domain, QString ip, quint16 port);

    void getStatusData();

    // The longest status response taken: a server cannot make the client hold more.
    static constexpr qint32 maxPacketLength = 1 << 20;

Q_SIGNALS:
    void succeeded(QJsonObject status);
    void failed(QString reason);
    void finished();

private:
    enum class ReadState { WaitingForLength, ReadingPacket, Done };

    void sendRequest();
    // Frames the bytes with their length, writes and flushes them, and empties the buffer.
    void writePacketToSocket(QByteArray& data);
    void readRawResponse();
    void parseResponse();
    void emitSucceed(const QJsonObject& status);
    void emitFail(const QString& reason);

    QString m_domain;
    QString m_ip;
    quint16 m_port;
    QTcpSocket m_socket;
    ReadState m_state = ReadState::WaitingForLength;
    qint32 m_wantedLength = 0;
    QByteArray m_response;
};
