#pragma once

#include <QString>
#include <QVector>

// Named mutexes shared by the processes of one user, with the behaviour the
// single-instance lock relies on:
// - a mutex of a given name exists while any process holds a handle on it;
// - it belongs to at most one handle at a time (a handle that owns it may take
//   it again, and must release it as often);
// - when the owning process ends, the next waiter takes it over as abandoned;
// - the mutexes of one user are invisible to every other user.
// Each mutex is a pair of files in a folder of the user's private temporary
// folder (PrivateFolder::temporary), named by a hash of the mutex name: a
// lock on the handle's own open "owner" file gives ownership, and a shared
// lock on the "handles" file says that a handle is open.
// Failures give a null handle or Failed and leave the cause in errno; a mutex
// that does not exist leaves ENOENT there.
namespace NamedMutex {

struct Mutex;
using Handle = Mutex *;

enum WaitResult { Acquired, Abandoned, TimedOut, Failed };

// The most handles one waitAll accepts.
constexpr int MaximumWaitCount = 64;

// Opens the mutex of that name, creating it when it does not exist.
Handle create(const QString &name);
// Opens the mutex of that name only when it exists; null with errno ENOENT
// when it does not.
Handle open(const QString &name);
// Takes the mutex, waiting as long as it takes (block) or not at all.
WaitResult wait(Handle mutex, bool block);
// Takes all of 1 to MaximumWaitCount mutexes together or none of them.
WaitResult waitAll(const QVector<Handle> &mutexes, bool block);
// Gives the mutex up once; false (errno EPERM) when this handle does not own it.
bool release(Handle mutex);
// Closes the handle. A mutex that the handle still owns stays owned until the
// process ends, as it would on Windows.
void close(Handle mutex);

// The private folder that holds the files; empty when the user has no
// private temporary folder.
QString directory();

} // namespace NamedMutex
