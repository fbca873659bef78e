/*
 * Joins a QApplication to a LocalPeer, which does the locking and messaging. main() shows the
 * order of calls: guardFailure() first, then otherInstanceRunning(), then sendMessage() if another
 * instance holds the lock. Messages received come out again as this object's own signals.
 */
#include "singleapplication.h"

#include "app/localpeer.h"

SingleApplication::SingleApplication(int &argc, char **argv, bool withGui)
    : QApplication(argc, argv, withGui)
{
    initPeer(QString());
}

SingleApplication::SingleApplication(const QString &key, int &argc, char **argv)
    : QApplication(argc, argv)
{
    initPeer(key);
}

void SingleApplication::initPeer(const QString &key)
{
    targetWindow = nullptr;
    localPeer = new LocalPeer(this, key);
    connect(localPeer, SIGNAL(messageReceived(const QString &)), this,
        SIGNAL(messageReceived(const QString &)));
}

bool SingleApplication::otherInstanceRunning()
{
    // More than a question: if the lock is free, this call takes it and starts listening.
    return localPeer->isClient();
}

bool SingleApplication::sendMessage(const QString &message, int timeout)
{
    return localPeer->forwardMessage(message, timeout);
}

QString SingleApplication::instanceKey() const
{
    return localPeer->instanceKey();
}

GuardFailure SingleApplication::guardFailure() const
{
    return localPeer->guardFailure();
}

void SingleApplication::setRaiseTarget(QWindow *window, bool raiseOnMessage)
{
    // The window is only stored for raiseTarget(); showing it is left to whatever is connected to
    // activateWindow(). Each call with true adds a connection, so two calls would emit it twice
    // per message.
    targetWindow = window;
    if (raiseOnMessage)
        connect(
            localPeer, SIGNAL(messageReceived(const QString &)), this, SIGNAL(activateWindow()));
    else
        disconnect(
            localPeer, SIGNAL(messageReceived(const QString &)), this, SIGNAL(activateWindow()));
}

QWindow *SingleApplication::raiseTarget() const
{
    return targetWindow;
}
