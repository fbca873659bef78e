#pragma once

#include <QtGlobal>

// The number of the login session the calling process belongs to.
namespace Session {

// Stores the session number of the calling process in *id; false when the
// system could not tell it (*id is then left as it was).
using IdFunction = bool (*)(quint32 *id);

// Finds the system's session function; null where the system has none.
using Resolver = IdFunction (*)();

// The session function, as the current resolver finds it.
IdFunction resolveIdFunction();

// Replaces the resolver, so that a test can say that the system has no
// session function; null restores the system's own.
void setResolver(Resolver resolver);

// The system's own: the kernel's login session (/proc/self/sessionid) when it
// has one; otherwise the user id, so that two users never share a number.
bool currentSessionId(quint32 *id);

} // namespace Session
