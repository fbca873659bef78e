/*
 * Gives a program without a GUI the same guard, by joining a QCoreApplication to a LocalPeer. The
 * peer is a child of the application object and is deleted with it.
 */
#include "singlecoreapplication.h"

#include "app/localpeer.h"

SingleCoreApplication::SingleCoreApplication(int &argc, char **argv)
    : SingleCoreApplication(QString(), argc, argv)
{
}

SingleCoreApplication::SingleCoreApplication(const QString &key, int &argc, char **argv)
    : QCoreApplication(argc, argv)
{
    localPeer = new LocalPeer(this, key);
    connect(localPeer, SIGNAL(messageReceived(const QString &)), this,
        SIGNAL(messageReceived(const QString &)));
}

bool SingleCoreApplication::otherInstanceRunning()
{
    // The first call that finds the lock free makes this instance the primary one; later calls
    // then return false.
    return localPeer->isClient();
}

bool SingleCoreApplication::sendMessage(const QString &message, int timeout)
{
    return localPeer->forwardMessage(message, timeout);
}

QString SingleCoreApplication::instanceKey() const
{
    return localPeer->instanceKey();
}

GuardFailure SingleCoreApplication::guardFailure() const
{
    return localPeer->guardFailure();
}
