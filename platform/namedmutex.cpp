#include "namedmutex.h"

#include "platform/privatefolder.h"

#include <QCryptographicHash>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

struct NamedMutex::Mutex {
    int handlesFd = -1;
    int ownerFd = -1;
    int ownCount = 0;
};

namespace {

const char OwnedMark = '1';
const char FreeMark = '0';

int lockFile(int fd, int operation)
{
    int result;
    do {
        result = ::flock(fd, operation);
    } while (result != 0 && errno == EINTR);
    return result;
}

// The folder must be ours alone: another user who could put files in it could
// hold or fake our mutexes.
bool checkPrivate(const QByteArray &path)
{
    const PrivateFolder::Fault fault
        = PrivateFolder::check(QFile::decodeName(path), PrivateFolder::Folder);
    if (fault == PrivateFolder::NoFault)
        return true;
    if (fault != PrivateFolder::Unreachable)
        errno = EACCES;
    return false;
}

// The common part of the two file names of a mutex, or empty (errno set).
QByteArray fileStem(const QString &name, bool create)
{
    const QByteArray folder = QFile::encodeName(NamedMutex::directory());
    if (folder.isEmpty()) {
        errno = ENOENT;
        return QByteArray();
    }
    if (create && ::mkdir(folder.constData(), 0700) != 0 && errno != EEXIST)
        return QByteArray();
    if (!checkPrivate(folder))
        return QByteArray();
    return folder + '/'
        + QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256).toHex();
}

// Closes the descriptor without losing the error that made us close it.
void closeFd(int fd)
{
    const int error = errno;
    ::close(fd);
    errno = error;
}

NamedMutex::Handle openFiles(const QByteArray &stem, int handlesFd)
{
    const int ownerFd = ::open((stem + ".owner").constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (ownerFd < 0) {
        closeFd(handlesFd);
        return nullptr;
    }
    auto *mutex = new NamedMutex::Mutex;
    mutex->handlesFd = handlesFd;
    mutex->ownerFd = ownerFd;
    return mutex;
}

} // namespace

QString NamedMutex::directory()
{
    static const QString folder = [] {
        const PrivateFolder::Place place = PrivateFolder::temporary();
        return place.fault == PrivateFolder::NoFault ? place.path + QLatin1String("/namedmutex")
                                                     : QString();
    }();
    return folder;
}

NamedMutex::Handle NamedMutex::create(const QString &name)
{
    const QByteArray stem = fileStem(name, true);
    if (stem.isEmpty())
        return nullptr;
    const int handlesFd
        = ::open((stem + ".handles").constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (handlesFd < 0)
        return nullptr;
    // No other handle anywhere: the mutex is new, and the mark of an owner
    // that died holding the last handle belongs to the one that is gone.
    const bool fresh = lockFile(handlesFd, LOCK_EX | LOCK_NB) == 0;
    if (!fresh && (errno != EWOULDBLOCK || lockFile(handlesFd, LOCK_SH) != 0)) {
        closeFd(handlesFd);
        return nullptr;
    }
    const Handle mutex = openFiles(stem, handlesFd);
    if (!mutex || !fresh)
        return mutex;
    if (::pwrite(mutex->ownerFd, &FreeMark, 1, 0) != 1 || lockFile(handlesFd, LOCK_SH) != 0) {
        closeFd(mutex->ownerFd);
        closeFd(handlesFd);
        delete mutex;
        return nullptr;
    }
    return mutex;
}

NamedMutex::Handle NamedMutex::open(const QString &name)
{
    const QByteArray stem = fileStem(name, false);
    if (stem.isEmpty())
        return nullptr;
    const int handlesFd = ::open((stem + ".handles").constData(), O_RDWR | O_CLOEXEC);
    if (handlesFd < 0)
        return nullptr;
    // An exclusive lock that succeeds proves that no handle is open anywhere:
    // the mutex is gone, although its files are still there.
    if (lockFile(handlesFd, LOCK_EX | LOCK_NB) == 0) {
        ::close(handlesFd);
        errno = ENOENT;
        return nullptr;
    }
    if (errno != EWOULDBLOCK || lockFile(handlesFd, LOCK_SH) != 0) {
        closeFd(handlesFd);
        return nullptr;
    }
    return openFiles(stem, handlesFd);
}

NamedMutex::WaitResult NamedMutex::wait(Handle mutex, bool block)
{
    if (!mutex) {
        errno = EINVAL;
        return Failed;
    }
    if (mutex->ownCount > 0) {
        ++mutex->ownCount;
        return Acquired;
    }
    if (lockFile(mutex->ownerFd, LOCK_EX | (block ? 0 : LOCK_NB)) != 0)
        return errno == EWOULDBLOCK ? TimedOut : Failed;
    // The mark stays "owned" when the owner's process ended without releasing.
    char mark = FreeMark;
    const bool abandoned = ::pread(mutex->ownerFd, &mark, 1, 0) == 1 && mark == OwnedMark;
    if (::pwrite(mutex->ownerFd, &OwnedMark, 1, 0) != 1) {
        const int error = errno;
        lockFile(mutex->ownerFd, LOCK_UN);
        errno = error;
        return Failed;
    }
    mutex->ownCount = 1;
    return abandoned ? Abandoned : Acquired;
}

NamedMutex::WaitResult NamedMutex::waitAll(const QVector<Handle> &mutexes, bool block)
{
    if (mutexes.isEmpty() || mutexes.size() > MaximumWaitCount) {
        errno = EINVAL;
        return Failed;
    }
    // Never hold some while blocking on another: take what is free without
    // waiting, and when one is busy give everything back and block on that one
    // alone before trying again. So two waiters can never hold each other up.
    int first = -1;
    WaitResult firstResult = Acquired;
    for (;;) {
        QVector<Handle> taken;
        bool abandoned = firstResult == Abandoned;
        int busy = -1;
        if (first >= 0)
            taken.append(mutexes.at(first));
        for (int i = 0; i < mutexes.size() && busy < 0; ++i) {
            if (i == first)
                continue;
            const WaitResult result = wait(mutexes.at(i), false);
            if (result == Acquired || result == Abandoned) {
                taken.append(mutexes.at(i));
                abandoned = abandoned || result == Abandoned;
            } else if (result == TimedOut) {
                busy = i;
            } else {
                const int error = errno;
                for (Handle mutex : qAsConst(taken))
                    release(mutex);
                errno = error;
                return Failed;
            }
        }
        if (busy < 0)
            return abandoned ? Abandoned : Acquired;
        for (Handle mutex : qAsConst(taken))
            release(mutex);
        if (!block)
            return TimedOut;
        first = busy;
        firstResult = wait(mutexes.at(busy), true);
        if (firstResult == Failed)
            return Failed;
    }
}

bool NamedMutex::release(Handle mutex)
{
    if (!mutex || mutex->ownCount == 0) {
        errno = EPERM;
        return false;
    }
    if (--mutex->ownCount > 0)
        return true;
    if (::pwrite(mutex->ownerFd, &FreeMark, 1, 0) != 1) {
        // Give it up all the same; the next owner then sees it as abandoned.
        const int error = errno;
        lockFile(mutex->ownerFd, LOCK_UN);
        errno = error;
        return false;
    }
    return lockFile(mutex->ownerFd, LOCK_UN) == 0;
}

void NamedMutex::close(Handle mutex)
{
    if (!mutex)
        return;
    // An owned mutex keeps its files open, and so its ownership, until the
    // process ends.
    if (mutex->ownCount == 0) {
        ::close(mutex->ownerFd);
        ::close(mutex->handlesFd);
    }
    delete mutex;
}
