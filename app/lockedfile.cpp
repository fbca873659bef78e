/*
 * Builds a shared or exclusive lock from one write mutex and up to 64 numbered reader mutexes per
 * path. lock() takes the write mutex first. A reader then takes a numbered mutex and lets the
 * write mutex go, while a writer keeps it and waits for the reader mutexes it finds. The file has
 * to be open for lock() and unlock() alike, and mode records what unlock() must give back.
 */
#include "lockedfile.h"

#include "platform/privatefolder.h"

#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace LocalPeerPrivate {

namespace {

// Reader slots per path: one shared holder each.
const int MaxReaders = 64;

} // namespace

LockedFile::LockedFile() = default;

LockedFile::LockedFile(const QString &name)
    : QFile(name)
{
}

// QFile closes the file only after this body, so unlock(), which refuses a closed file, still
// works here. The write mutex's handle is kept from one lock to the next and closed only here.
LockedFile::~LockedFile()
{
    if (isOpen())
        unlock();
    if (writeMutex)
        NamedMutex::close(writeMutex);
}

bool LockedFile::open(OpenMode mode)
{
    if (mode & QIODevice::Truncate) {
        qWarning("LockedFile::open(): Truncate mode not allowed.");
        return false;
    }
    // The file may sit where others can plant names: a link is not followed,
    // a planted pipe cannot hold the open up, and only a regular file of our
    // own is taken.
    int flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    // ReadWrite contains the WriteOnly bit, so it opens with O_RDWR and, unless ExistingOnly is
    // set, creates a missing file with mode 0600.
    flags |= (mode & QIODevice::WriteOnly) ? O_RDWR : O_RDONLY;
    if ((mode & QIODevice::WriteOnly) && !(mode & QIODevice::ExistingOnly))
        flags |= O_CREAT;
    if (mode & QIODevice::NewOnly)
        flags |= O_CREAT | O_EXCL;
    const int fd = ::open(QFile::encodeName(fileName()).constData(), flags, 0600);
    if (fd < 0)
        return refuse(errno);
    struct stat own;
    // The descriptor is examined, not the path, so the answer is about the file really opened,
    // whatever the name leads to by now.
    if (::fstat(fd, &own) != 0) {
        const int error = errno;
        ::close(fd);
        return refuse(error);
    }
    if (PrivateFolder::check(own, PrivateFolder::File) != PrivateFolder::NoFault) {
        ::close(fd);
        return refuse(S_ISREG(own.st_mode) ? EPERM : EINVAL);
    }
    // QFile opens the path again, to keep its name; it must meet the very
    // file checked, and it never creates one, so a link put in its place
    // meanwhile can neither make its target nor pass.
    const bool opened = QFile::open((mode & ~QIODevice::NewOnly) | QIODevice::ExistingOnly);
    struct stat reopened;
    // Device and inode together identify a file. fd stays open until they are compared, so the
    // inode number cannot pass to another file meanwhile.
    const bool same = opened && ::fstat(handle(), &reopened) == 0 && reopened.st_dev == own.st_dev
        && reopened.st_ino == own.st_ino;
    ::close(fd);
    if (opened && !same) {
        QFile::close();
        return refuse(EPERM);
    }
    return opened;
}

bool LockedFile::refuse(int error)
{
    setErrorString(qt_error_string(error));
    // Set last, since building the error text may change errno, and LocalPeer reads it after a
    // failed open().
    errno = error;
    return false;
}

bool LockedFile::hasLock() const
{
    return mode != Unlocked;
}

LockedFile::LockMode LockedFile::currentLockMode() const
{
    return mode;
}

NamedMutex::Handle LockedFile::mutexHandle(int index, bool create)
{
    // The name is made once, so the file name has to be set before the first lock(). Index -1
    // gives the write mutex the bare name; index 3 appends "3" for a reader.
    if (mutexBaseName.isEmpty())
        mutexBaseName
            = QLatin1String("LockedFile mutex ") + QFileInfo(*this).absoluteFilePath().toLower();
    QString name = mutexBaseName;
    if (index >= 0)
        name += QString::number(index, 10);

    if (create) {
        const NamedMutex::Handle mutex = NamedMutex::create(name);
        if (!mutex)
            qErrnoWarning("LockedFile::lock(): CreateMutex failed");
        return mutex;
    }
    const NamedMutex::Handle mutex = NamedMutex::open(name);
    // ENOENT passes without a warning: lock() probes reader numbers that may not exist yet.
    if (!mutex && errno != ENOENT)
        qErrnoWarning("LockedFile::lock(): OpenMutex failed");
    return mutex;
}

bool LockedFile::waitForMutex(NamedMutex::Handle mutex, bool block)
{
    switch (NamedMutex::wait(mutex, block)) {
    case NamedMutex::Acquired:
    case NamedMutex::Abandoned:
        return true;
    // No warning either: without blocking this is an ordinary answer, the one that makes
    // LocalPeer::isClient() return true.
    case NamedMutex::TimedOut:
        return false;
    case NamedMutex::Failed:
        break;
    }
    qErrnoWarning("LockedFile::lock(): WaitForSingleObject failed");
    return false;
}

bool LockedFile::lock(LockMode newMode, bool block)
{
    if (!isOpen()) {
        qWarning("LockedFile::lock(): file is not opened");
        return false;
    }
    if (newMode == Unlocked)
        return unlock();
    if (newMode == mode)
        return true;
    // A change of mode is not atomic: the old lock goes first, so another process may step in, and
    // if the new lock fails none is left.
    if (mode != Unlocked)
        unlock();

    if (!writeMutex) {
        writeMutex = mutexHandle(-1, true);
        if (!writeMutex)
            return false;
    }
    if (!waitForMutex(writeMutex, block))
        return false;

    if (newMode == SharedLock) {
        int i = 0;
        // Existing reader mutexes are tried without waiting, and a free one is used again. With 0
        // and 1 taken and 2 absent, the loop stops at i = 2, the number created below. The write
        // mutex is held throughout, which keeps writers and other readers out of the search.
        for (; i < MaxReaders; ++i) {
            readMutex = mutexHandle(i, false);
            if (!readMutex)
                break;
            if (waitForMutex(readMutex, false)) {
                NamedMutex::release(writeMutex);
                mode = SharedLock;
                return true;
            }
            NamedMutex::close(readMutex);
        }
        if (i == MaxReaders) {
            qWarning("LockedFile::lock(): too many readers");
            readMutex = nullptr;
            NamedMutex::release(writeMutex);
            return false;
        }
        readMutex = mutexHandle(i, true);
        if (!readMutex) {
            NamedMutex::release(writeMutex);
            return false;
        }
        const bool taken = waitForMutex(readMutex, false);
        if (!taken) {
            NamedMutex::close(readMutex);
            readMutex = nullptr;
        } else {
            mode = SharedLock;
        }
        NamedMutex::release(writeMutex);
        return taken;
    }

    // The write mutex stays ours for as long as the exclusive lock lasts.
    for (int i = 0; i < MaxReaders; ++i) {
        // A missing number does not end the search, so a reader with a higher one is still found.
        if (const NamedMutex::Handle reader = mutexHandle(i, false))
            heldReadMutexes.append(reader);
    }
    if (!heldReadMutexes.isEmpty()) {
        const NamedMutex::WaitResult result = NamedMutex::waitAll(heldReadMutexes, block);
        if (result != NamedMutex::Acquired && result != NamedMutex::Abandoned) {
            if (result == NamedMutex::Failed)
                qErrnoWarning("LockedFile::lock(): WaitForMultipleObjects failed");
            // unlock() returns at once while mode is Unlocked; setting the mode first makes it
            // give back the write mutex and close the reader handles.
            mode = ExclusiveLock;
            unlock();
            return false;
        }
    }
    mode = ExclusiveLock;
    return true;
}

bool LockedFile::unlock()
{
    if (!isOpen()) {
        qWarning("LockedFile::unlock(): file is not opened");
        return false;
    }
    if (mode == Unlocked)
        return true;
    if (mode == SharedLock) {
        NamedMutex::release(readMutex);
        NamedMutex::close(readMutex);
        readMutex = nullptr;
    } else {
        for (NamedMutex::Handle reader : qAsConst(heldReadMutexes)) {
            NamedMutex::release(reader);
            NamedMutex::close(reader);
        }
        heldReadMutexes.clear();
        // Released after the reader mutexes, so whoever gets it next does not find them still held
        // from here.
        NamedMutex::release(writeMutex);
    }
    mode = Unlocked;
    return true;
}

} // namespace LocalPeerPrivate
