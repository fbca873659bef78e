#pragma once

#include "platform/namedmutex.h"

#include <QFile>
#include <QVector>

namespace LocalPeerPrivate {

// A file that processes lock against each other, shared (many holders) or
// exclusively (one holder, no shared one). The lock is made of named mutexes
// derived from the file's absolute path, so every process that opens the same
// path meets the same mutexes; the file itself is only opened.
class LockedFile : public QFile {
public:
    enum LockMode { Unlocked = 0, SharedLock = 1, ExclusiveLock = 2 };

    LockedFile();
    explicit LockedFile(const QString &name);
    ~LockedFile() override;

    // Refuses Truncate. Opens without following a symbolic link and only a
    // regular file of the current user's (errno EPERM for another user's,
    // EINVAL for any other kind).
    bool open(OpenMode mode) override;

    bool lock(LockMode mode, bool block = true);
    bool unlock();
    bool hasLock() const;
    LockMode currentLockMode() const;

private:
    // Leaves the file closed with the system's cause in errno and the error
    // string.
    bool refuse(int error);
    NamedMutex::Handle mutexHandle(int index, bool create);
    bool waitForMutex(NamedMutex::Handle mutex, bool block);

    NamedMutex::Handle writeMutex = nullptr;
    NamedMutex::Handle readMutex = nullptr;
    QVector<NamedMutex::Handle> heldReadMutexes;
    QString mutexBaseName;
    LockMode mode = Unlocked;
};

} // namespace LocalPeerPrivate
