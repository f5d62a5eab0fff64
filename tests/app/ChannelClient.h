#pragma once

#include <QByteArray>
#include <QLocalSocket>
#include <QtEndian>

#include <memory>

// A body with its 32-bit big-endian length in front, as copies of the program send it.
inline QByteArray framed(const QByteArray& body)
{
    QByteArray frame(4, '\0');
    qToBigEndian(quint32(body.size()), frame.data());
    return frame + body;
}

// The length field alone.
inline QByteArray lengthOnly(quint32 length)
{
    QByteArray frame(4, '\0');
    qToBigEndian(length, frame.data());
    return frame;
}

// A client of the named channel that has written the bytes; null when it could not connect.
inline std::unique_ptr<QLocalSocket> connectAndWrite(const QString& name, const QByteArray& bytes)
{
    auto socket = std::make_unique<QLocalSocket>();
    socket->connectToServer(name);
    if (!socket->waitForConnected(2000))
        return nullptr;
    socket->write(bytes);
    socket->flush();
    return socket;
}
