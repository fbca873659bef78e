#include "session.h"

#include <QFile>

#include <unistd.h>

namespace {

// What the kernel reports for a process outside any login session.
const quint32 UnsetSession = 0xffffffffu;

Session::IdFunction systemResolver()
{
    return &Session::currentSessionId;
}

Session::Resolver resolver = &systemResolver;

} // namespace

Session::IdFunction Session::resolveIdFunction()
{
    return resolver();
}

void Session::setResolver(Resolver newResolver)
{
    resolver = newResolver ? newResolver : &systemResolver;
}

bool Session::currentSessionId(quint32 *id)
{
    QFile file(QStringLiteral("/proc/self/sessionid"));
    if (file.open(QIODevice::ReadOnly)) {
        bool ok = false;
        const quint32 session = file.readAll().trimmed().toUInt(&ok);
        if (ok && session != UnsetSession) {
            *id = session;
            return true;
        }
    }
    *id = ::getuid();
    return true;
}
