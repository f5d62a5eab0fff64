#pragma once

#include "app/ApplicationId.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <expected>
#include <functional>
#include <memory>

class LockedFile;
class QLocalServer;
class QLocalSocket;

// One end of the channel between copies of the program on one data directory. The copy that takes the
// lock first is the primary: it listens on a local socket open to its own user only. Any later copy is
// a client and hands its request over, one message per connection: a 32-bit big-endian length, the
// body, answered with "ack", or with "nak" and the reason (a 32-bit big-endian length and UTF-8 text)
// when the primary refuses it.
class LocalPeer : public QObject {
    Q_OBJECT

public:
    // A body longer than this is refused unread; requests are a few hundred bytes.
    static constexpr quint32 maxMessageSize = 64 * 1024;

    // What the primary answers a message with, before it acts on it: empty to take it, else the reason
    // it refuses the message, which the sender is told.
    using Check = std::function<QString(const QByteArray& message)>;

    // The lock file lies in the temporary folder, named after the id. Nothing is locked yet.
    LocalPeer(QObject* parent, const ApplicationId& id);
    // The primary removes its lock file.
    ~LocalPeer() override;

    // False for the primary copy, which from then on holds the lock and listens; true when another
    // copy holds the lock.
    bool isClient();
    // Without a check every whole message is taken.
    void setCheck(Check check);
    // Delivers one message to the primary, waiting up to timeout ms for each step; succeeds only when the
    // primary answered "ack". Fails with the primary's reason when it refused the message, and with an
    // empty text when there was no answer; a copy that turns out to be the primary sends nothing.
    std::expected<void, QString> sendMessage(const QByteArray& message, int timeout);
    ApplicationId applicationId() const;
    QString lockFilePath() const;

Q_SIGNALS:
    // Once per message received in full, after it was acknowledged, from the event loop rather than from
    // within the connection's handlers.
    void messageReceived(const QByteArray& message);

private Q_SLOTS:
    void receiveConnection();

private:
    // Locks the file the path names now; false when another copy holds it.
    bool lockCurrentFile();
    void receive(QLocalSocket* socket);

    ApplicationId m_id;
    QString m_socketName;
    std::unique_ptr<QLocalServer> m_server;
    Check m_check;
    // Released before the server closes.
    std::unique_ptr<LockedFile> m_lockFile;
};
