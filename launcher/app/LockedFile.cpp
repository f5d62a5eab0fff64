/*
 * Keeps the mode this object holds in m_lockMode and carries out each change of it on the file's
 * native handle, so the file must be open before lock() or unlock() is called.
 */
#include "app/LockedFile.h"

#include "app/platform/SingleInstance.h"

LockedFile::LockedFile() = default;

LockedFile::LockedFile(const QString& name) : QFile(name) {}

LockedFile::~LockedFile()
{
    // Unlocking needs the open handle, which QFile's own destructor closes only after this body
    // has run.
    if (isOpen())
        unlock();
}

bool LockedFile::open(OpenMode mode)
{
    if (mode & QIODevice::Truncate) {
        qWarning("QtLockedFile::open(): Truncate mode not allowed.");
        return false;
    }
    return QFile::open(mode);
}

bool LockedFile::lock(LockMode mode, bool block)
{
    if (!isOpen()) {
        qWarning("QtLockedFile::lock(): file is not opened");
        return false;
    }
    if (mode == NoLock)
        return unlock();
    if (mode == m_lockMode)
        return true;
    // Changing modes is not atomic: the old lock goes first, so when the new one cannot be had the
    // object holds none.
    if (m_lockMode != NoLock)
        unlock();
    if (!singleinstance::lockFile(handle(), mode == WriteLock, block))
        return false;
    m_lockMode = mode;
    return true;
}

bool LockedFile::unlock()
{
    if (!isOpen()) {
        qWarning("QtLockedFile::unlock(): file is not opened");
        return false;
    }
    if (!isLocked())
        return true;
    singleinstance::unlockFile(handle());
    m_lockMode = NoLock;
    return true;
}

bool LockedFile::isLocked() const
{
    return m_lockMode != NoLock;
}

LockedFile::LockMode LockedFile::lockMode() const
{
    return m_lockMode;
}
