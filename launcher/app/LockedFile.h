#pragma once

#include <QFile>

// A file that other processes see locked: one writer, or any number of readers. The lock lives
// beside the file's contents, which it never reads or writes, and ends with this object or its
// process; the file stays when the lock is released.
class LockedFile : public QFile {
public:
    enum LockMode : quint32 { NoLock = 0, ReadLock = 1, WriteLock = 2 };

    LockedFile();
    explicit LockedFile(const QString& name);
    ~LockedFile() override;

    // Refuses truncation, which would empty a file another process may hold.
    bool open(OpenMode mode) override;

    // Takes the lock, releasing a different one held before; without block, fails at once when
    // another process holds a lock in the way. NoLock unlocks.
    bool lock(LockMode mode, bool block = true);
    bool unlock();
    bool isLocked() const;
    LockMode lockMode() const;

private:
    LockMode m_lockMode = NoLock;
};
