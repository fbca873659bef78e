#include "sessionend.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

const int endSignals[] = { SIGTERM, SIGHUP, SIGINT };

// Made once and never closed: a handler that runs while the program ends
// must never write into a descriptor that has since been given to a file.
int pipeEnds[2] = { -1, -1 };

void onSignal(int)
{
    const int savedErrno = errno;
    const char byte = 1;
    // A full pipe already holds a request; nothing is lost by failing.
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &byte, 1);
    errno = savedErrno;
}

// Whatever the pipe holds; true when it held anything.
bool drain()
{
    char bytes[64];
    bool any = false;
    ssize_t count;
    while ((count = ::read(pipeEnds[0], bytes, sizeof bytes)) > 0 || (count < 0 && errno == EINTR))
        any = any || count > 0;
    return any;
}

} // namespace

SessionEnd::SessionEnd(QObject *parent)
    : QObject(parent)
{
    if (pipeEnds[0] < 0 && ::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) {
        qErrnoWarning("SessionEnd: no pipe for the end signals");
        pipeEnds[0] = pipeEnds[1] = -1;
        return;
    }
    // Signals that came to an earlier object are not this one's.
    drain();

    notifier = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    connect(notifier, SIGNAL(activated(int)), this, SLOT(take()));

    struct sigaction action = {};
    action.sa_handler = onSignal;
    // Calls that the signal breaks into carry on rather than fail.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (const int signal : endSignals)
        sigaddset(&action.sa_mask, signal);
    for (const int signal : endSignals) {
        struct sigaction before = {};
        ::sigaction(signal, nullptr, &before);
        // Ignored by whoever started us (nohup, a background job): it stays
        // ignored.
        if (before.sa_handler != SIG_IGN)
            ::sigaction(signal, &action, nullptr);
    }
}

SessionEnd::~SessionEnd() = default;

bool SessionEnd::isRequested() const
{
    return wasRequested;
}

void SessionEnd::take()
{
    if (!drain() || wasRequested)
        return;
    wasRequested = true;
    emit requested();
}
