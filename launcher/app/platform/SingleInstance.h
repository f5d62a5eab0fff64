#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// What the single-instance check needs of the system: a lock that ends with its process, the user
// at the other end of a local socket, and the login session.
namespace singleinstance {

// An flock on the open file: exclusive or shared, waiting for it or not. The kernel drops it when
// the file is closed or the process ends, however it ends, so a crashed copy never keeps it.
bool lockFile(int fd, bool exclusive, bool block);
bool unlockFile(int fd);
// Whether the open file is the one the path names now (it may have been removed or replaced since it
// was opened).
bool isFileAtPath(int fd, const QString& path);

// Milliseconds of a clock that every process of the machine shares and that never jumps, so a deadline
// one copy sets means the same to another.
qint64 sharedClockMilliseconds();

// Whether the process at the other end of a connected local socket runs as this process's user.
bool peerIsCurrentUser(qintptr socketDescriptor);

// The login session this process belongs to (the kernel's audit session), when the system keeps one.
// Every process of one login shares it, as every process of one Windows session shares its id.
std::optional<quint32> loginSessionId();

}  // namespace singleinstance
