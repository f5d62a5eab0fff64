#include "app/LocalPeer.h"

#include "app/LockedFile.h"
#include "app/platform/SingleInstance.h"

#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>
#include <QtEndian>

namespace {

const QByteArray ackText = QByteArrayLiteral("ack");
const QByteArray nakText = QByteArrayLiteral("nak");
// How long a connection may stay silent before its length arrives, and then between parts of its body.
constexpr int headerTimeout = 30000;
constexpr int bodyTimeout = 2000;
// How long the primary waits for the client to close after the answer.
constexpr int closeTimeout = 1000;

// A 32-bit big-endian length and the bytes, as QDataStream writes a byte array.
QByteArray framed(const QByteArray& bytes)
{
    QByteArray frame;
    QDataStream stream(&frame, QIODevice::WriteOnly);
    stream.writeBytes(bytes.constData(), uint(bytes.size()));
    return frame;
}

// Up to count bytes, fewer when the deadline passes first.
QByteArray readUpTo(QLocalSocket& socket, qint64 count, const QDeadlineTimer& deadline)
{
    QByteArray bytes;
    while (bytes.size() < count) {
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(int(deadline.remainingTime())))
            break;
        bytes += socket.read(count - bytes.size());
    }
    return bytes;
}

// The reason that follows a refusal; empty when it does not arrive whole.
QString readReason(QLocalSocket& socket, const QDeadlineTimer& deadline)
{
    const QByteArray length = readUpTo(socket, sizeof(quint32), deadline);
    if (length.size() != sizeof(quint32))
        return QString();
    const quint32 size = qFromBigEndian<quint32>(length.constData());
    if (size > LocalPeer::maxMessageSize)
        return QString();
    const QByteArray reason = readUpTo(socket, size, deadline);
    return reason.size() == qsizetype(size) ? QString::fromUtf8(reason) : QString();
}

}  // namespace

LocalPeer::LocalPeer(QObject* parent, const ApplicationId& id)
    : QObject(parent), m_id(id), m_socketName(id.toString()), m_server(std::make_unique<QLocalServer>())
{
    const QString lockName = QDir(QDir::tempPath()).absolutePath() + QLatin1Char('/') + m_socketName + QStringLiteral("-lockfile");
    m_lockFile = std::make_unique<LockedFile>(lockName);
    if (!m_lockFile->open(QIODevice::ReadWrite))
        qWarning() << "Could not open the lock file" << lockName << ":" << m_lockFile->errorString();
}

LocalPeer::~LocalPeer()
{
    // Removed while still locked: a copy that opened it meanwhile finds it gone once it has the lock.
    if (m_lockFile->isLocked())
        QFile::remove(m_lockFile->fileName());
    m_lockFile.reset();
}

bool LocalPeer::lockCurrentFile()
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!m_lockFile->lock(LockedFile::WriteLock, false))
            return false;
        // A primary that ended removes its file: a lock on the file it had would lock nothing that a
        // later copy opens.
        if (singleinstance::isFileAtPath(m_lockFile->handle(), m_lockFile->fileName()))
            return true;
        m_lockFile->unlock();
        m_lockFile->close();
        if (!m_lockFile->open(QIODevice::ReadWrite))
            break;
    }
    // No lock file that lasts: this copy runs alone, as without one.
    return true;
}

bool LocalPeer::isClient()
{
    if (m_lockFile->isLocked())
        return false;
    // Without its lock file this copy cannot tell whether another runs; it goes on alone rather than
    // handing its request to nobody.
    if (!m_lockFile->isOpen())
        return false;
    if (!lockCurrentFile())
        return true;

    // Whoever held the lock before has ended, so a socket file still there was left by a crash.
    QLocalServer::removeServer(m_socketName);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_socketName))
        qWarning("QtSingleCoreApplication: listen on local socket failed, %s", qUtf8Printable(m_server->errorString()));
    connect(m_server.get(), &QLocalServer::newConnection, this, &LocalPeer::receiveConnection, Qt::UniqueConnection);
    return false;
}

void LocalPeer::setCheck(Check check)
{
    m_check = std::move(check);
}

std::expected<void, QString> LocalPeer::sendMessage(const QByteArray& message, int timeout)
{
    const auto unanswered = std::unexpected(QString());
    if (!isClient())
        return unanswered;

    QLocalSocket socket;
    bool connected = false;
    for (int attempt = 0; attempt < 2 && !connected; ++attempt) {
        if (attempt > 0)
            QThread::msleep(250);
        socket.connectToServer(m_socketName);
        connected = socket.waitForConnected(timeout / 2);
    }
    if (!connected)
        return unanswered;
    // A socket of that name made by another user would hear the request and could answer it.
    if (!singleinstance::peerIsCurrentUser(socket.socketDescriptor())) {
        qWarning() << "The local socket" << socket.fullServerName() << "belongs to another user; nothing was sent";
        return unanswered;
    }

    socket.write(framed(message));
    if (socket.bytesToWrite() > 0 && !socket.waitForBytesWritten(timeout))
        return unanswered;

    const QDeadlineTimer deadline(timeout);
    const QByteArray answer = readUpTo(socket, ackText.size(), deadline);
    if (answer == ackText)
        return {};
    if (answer == nakText)
        return std::unexpected(readReason(socket, deadline));
    return unanswered;
}

ApplicationId LocalPeer::applicationId() const
{
    return m_id;
}

QString LocalPeer::lockFilePath() const
{
    return m_lockFile->fileName();
}

void LocalPeer::receiveConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        if (!singleinstance::peerIsCurrentUser(socket->socketDescriptor())) {
            qWarning("QtLocalPeer: Refused a connection from another user");
            socket->abort();
            socket->deleteLater();
            continue;
        }
        receive(socket);
    }
}

// Reads one message as it arrives, so a slow or silent client never holds up the program. Only a
// message that arrived in full is answered and acted on.
void LocalPeer::receive(QLocalSocket* socket)
{
    struct Reception {
        qint64 length = -1;
        bool done = false;
    };
    auto state = std::make_shared<Reception>();
    auto* silence = new QTimer(socket);
    silence->setSingleShot(true);
    silence->start(headerTimeout);

    const auto fail = [socket, state](const char* reason) {
        if (state->done)
            return;
        state->done = true;
        qWarning("QtLocalPeer: Message reception failed %s", reason);
        socket->abort();
        socket->deleteLater();
    };
    connect(silence, &QTimer::timeout, socket,
            [fail, state] { fail(state->length < 0 ? "(no length within the time allowed)" : "(the message stopped before its end)"); });
    connect(socket, &QLocalSocket::disconnected, socket,
            [fail, state] { fail(state->length < 0 ? "(closed before its length)" : "(closed before the end of the message)"); });
    connect(socket, &QLocalSocket::errorOccurred, socket, [socket, fail](QLocalSocket::LocalSocketError error) {
        if (error != QLocalSocket::PeerClosedError)
            fail(socket->errorString().toLatin1().constData());
    });
    connect(socket, &QLocalSocket::readyRead, socket, [this, socket, silence, state, fail] {
        if (state->done)
            return;
        if (state->length < 0) {
            if (socket->bytesAvailable() < qint64(sizeof(quint32)))
                return;
            quint32 announced = 0;
            socket->read(reinterpret_cast<char*>(&announced), sizeof announced);
            announced = qFromBigEndian(announced);
            if (announced > maxMessageSize) {
                qWarning("QtLocalPeer: A message of %u bytes was announced; at most %u are accepted", announced, maxMessageSize);
                fail("(message too long)");
                return;
            }
            state->length = announced;
        }
        if (socket->bytesAvailable() < state->length) {
            silence->start(bodyTimeout);
            return;
        }
        const QByteArray message = socket->read(state->length);
        state->done = true;
        silence->stop();
        const QString refusal = m_check ? m_check(message) : QString();
        socket->write(refusal.isEmpty() ? ackText : nakText + framed(refusal.toUtf8().left(maxMessageSize)));
        socket->flush();
        // The client closes once it has read the answer; one that does not is let go.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QTimer::singleShot(closeTimeout, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        // Acted on once this handler has returned: what a message starts (an import with its modal dialogs)
        // outlasts the connection, which goes meanwhile.
        if (refusal.isEmpty())
            QMetaObject::invokeMethod(
                this, [this, message] { emit messageReceived(message); }, Qt::QueuedConnection);
    });
}
