#pragma once

#include "app/ApplicationId.h"

#include <QByteArray>
#include <QObject>

#include <memory>

class LockedFile;
class QLocalServer;
class QLocalSocket;

// One end of the channel between copies of the program on one data directory. The copy that takes the
// lock first is the primary: it listens on a local socket open to its own user only. Any later copy is
// a client and hands its request over, one message per connection: a 32-bit big-endian length, the
// body, answered with "ack".
class LocalPeer : public QObject {
    Q_OBJECT

public:
    // A body longer than this is refused unread; requests are a few hundred bytes.
    static constexpr quint32 maxMessageSize = 64 * 1024;

    // The lock file lies in the temporary folder, named after the id. Nothing is locked yet.
    LocalPeer(QObject* parent, const ApplicationId& id);
    ~LocalPeer() override;

    // False for the primary copy, which from then on holds the lock and listens; true when another
    // copy holds the lock.
    bool isClient();
    // Delivers one message to the primary, waiting up to timeout ms for each step; true only when the
    // primary answered "ack". A copy that turns out to be the primary sends nothing and gets false.
    bool sendMessage(const QByteArray& message, int timeout);
    ApplicationId applicationId() const;

Q_SIGNALS:
    // Once per message received in full, after it was acknowledged.
    void messageReceived(const QByteArray& message);

private Q_SLOTS:
    void receiveConnection();

private:
    void receive(QLocalSocket* socket);

    ApplicationId m_id;
    QString m_socketName;
    std::unique_ptr<QLocalServer> m_server;
    // Released before the server closes.
    std::unique_ptr<LockedFile> m_lockFile;
};
