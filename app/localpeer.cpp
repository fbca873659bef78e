#include "localpeer.h"

#include "app/framereader.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRegExp>
#include <QThread>

#include <cerrno>

namespace {

// Shared by every peer of the process; resolved again while it is null.
Session::IdFunction sessionIdFunction = nullptr;

// The most time one incoming connection may hold the GUI thread while its
// frame is read and its sender leaves: a peer that stalls must not keep the
// widget from answering the next launch.
const int ReceiveBudget = 2000;

int remainingTime(const QElapsedTimer &clock)
{
    return int(qMax<qint64>(0, ReceiveBudget - clock.elapsed()));
}

void receptionFailed(QLocalSocket *socket, const QString &reason)
{
    qWarning("LocalPeer: Message reception failed %s", reason.toLatin1().constData());
    delete socket;
}

} // namespace

LocalPeer::LocalPeer(QObject *parent, const QString &key)
    : QObject(parent)
{
    if (!sessionIdFunction)
        sessionIdFunction = Session::resolveIdFunction();
    // Never the shared temporary folder: another account could plant the
    // lock file or the socket there and keep the widget from starting.
    const PrivateFolder::Place folder = PrivateFolder::temporary();
    const Names names
        = deriveNames(key, key.isEmpty() ? QCoreApplication::applicationFilePath() : QString(),
            sessionIdFunction, folder.fault == PrivateFolder::NoFault ? folder.path : QString());
    peerKey = names.peerKey;
    serverName = names.serverName;
    serverPath = names.serverPath;

    localServer = new QLocalServer(this);

    instanceLock.setFileName(names.lockFilePath);
    if (folder.fault != PrivateFolder::NoFault) {
        failure = GuardFailure(GuardFailure::Folder, folder.path, folder.fault, folder.error);
    } else if (!instanceLock.open(QIODevice::ReadWrite)) {
        const int error = errno;
        const PrivateFolder::Fault fault
            = PrivateFolder::check(names.lockFilePath, PrivateFolder::File);
        failure = GuardFailure(GuardFailure::LockFile, names.lockFilePath,
            fault == PrivateFolder::NoFault ? PrivateFolder::Unreachable : fault, error);
    }
}

LocalPeer::~LocalPeer()
{
    // Closing a server removes the socket file by its name. Once the lock is
    // released a new primary may listen under that name at once, so the
    // server has to be gone first, or it would take the newcomer's socket.
    delete localServer;
}

LocalPeer::Names LocalPeer::deriveNames(const QString &key, const QString &applicationFilePath,
    Session::IdFunction sessionId, const QString &folder)
{
    Names names;
    QString prefix = key;
    names.peerKey = key;
    if (key.isEmpty()) {
        names.peerKey = applicationFilePath.toLower();
        prefix = names.peerKey.section(QLatin1Char('/'), -1);
    }
    prefix.remove(QRegExp(QStringLiteral("[^a-zA-Z]")));
    prefix.truncate(6);

    const QByteArray keyBytes = names.peerKey.toUtf8();
    const quint16 checksum = qChecksum(keyBytes.constData(), uint(keyBytes.size()));
    names.serverName = QLatin1String("singleinstance-") + prefix + QLatin1Char('-')
        + QString::number(checksum, 16);
    if (sessionId) {
        quint32 session = 0;
        sessionId(&session);
        names.serverName += QLatin1Char('-') + QString::number(session, 16);
    }
    // A relative name would put the socket in the shared temporary folder,
    // and a relative lock file would split the instances by where they were
    // started: without a folder there is neither.
    if (!folder.isEmpty()) {
        names.serverPath = QDir(folder).absolutePath() + QLatin1Char('/') + names.serverName;
        names.lockFilePath = names.serverPath + QLatin1String("-lockfile");
    }
    return names;
}

QString LocalPeer::instanceKey() const
{
    return peerKey;
}

GuardFailure LocalPeer::guardFailure() const
{
    return failure;
}

bool LocalPeer::isClient()
{
    if (instanceLock.hasLock())
        return false;
    if (!instanceLock.lock(LocalPeerPrivate::LockedFile::ExclusiveLock, false))
        return true;

    // With the lock ours no other primary instance exists, so a socket left
    // behind by one that was killed is stale and would make listen fail.
    QLocalServer::removeServer(serverPath);
    localServer->setSocketOptions(QLocalServer::UserAccessOption);
    if (!localServer->listen(serverPath))
        qWarning("SingleCoreApplication: listen on local socket failed, %s",
            localServer->errorString().toLocal8Bit().constData());
    connect(localServer, SIGNAL(newConnection()), this, SLOT(receiveConnection()));
    return false;
}

bool LocalPeer::forwardMessage(const QString &message, int timeout)
{
    if (!isClient())
        return false;

    QLocalSocket socket;
    bool connected = false;
    for (int attempt = 0; attempt < 2; ++attempt) {
        socket.connectToServer(serverPath, QIODevice::ReadWrite);
        connected = socket.waitForConnected(timeout / 2);
        if (connected || attempt == 1)
            break;
        socket.abort();
        QThread::msleep(250);
    }
    if (!connected)
        return false;

    const QByteArray text = message.toUtf8();
    QDataStream out(&socket);
    out.writeBytes(text.constData(), uint(text.size()));
    if (!socket.waitForBytesWritten(timeout))
        return false;
    if (!socket.waitForReadyRead(timeout))
        return false;
    return socket.read(3) == QByteArrayLiteral("ack");
}

void LocalPeer::receiveConnection()
{
    QLocalSocket *socket = localServer->nextPendingConnection();
    if (!socket)
        return;

    QElapsedTimer clock;
    clock.start();
    LocalPeerPrivate::FrameReader frame;
    QDataStream in(socket);

    while (socket->bytesAvailable() < LocalPeerPrivate::FrameReader::LengthSize) {
        if (!socket->waitForReadyRead(remainingTime(clock))) {
            receptionFailed(socket, socket->errorString());
            return;
        }
    }
    char lengthBytes[LocalPeerPrivate::FrameReader::LengthSize];
    if (in.readRawData(lengthBytes, sizeof lengthBytes) != int(sizeof lengthBytes)) {
        receptionFailed(socket, socket->errorString());
        return;
    }
    frame.take(lengthBytes, sizeof lengthBytes);
    if (frame.status() == LocalPeerPrivate::FrameReader::BadLength) {
        receptionFailed(
            socket, QStringLiteral("(announced length %1 out of range)").arg(frame.length()));
        return;
    }

    char chunk[4096];
    while (frame.status() == LocalPeerPrivate::FrameReader::ReadingText) {
        const int count = in.readRawData(chunk, qMin<int>(sizeof chunk, frame.missing()));
        if (count < 0) {
            receptionFailed(socket, socket->errorString());
            return;
        }
        frame.take(chunk, count);
        if (frame.status() != LocalPeerPrivate::FrameReader::ReadingText
            || socket->bytesAvailable() > 0)
            continue;
        if (!socket->waitForReadyRead(remainingTime(clock))) {
            // A sender that went away sent a broken frame; one that is merely
            // slow has its text so far taken as the message.
            if (socket->state() != QLocalSocket::ConnectedState) {
                receptionFailed(socket, socket->errorString());
                return;
            }
            break;
        }
    }
    const QString message = frame.text();

    socket->write("ack", 3);
    socket->waitForBytesWritten(1000);
    // Our own sender leaves as soon as it has read the answer; the release of
    // the second launch should come before the signals.
    socket->waitForDisconnected(qMin(1000, remainingTime(clock)));
    delete socket;

    emit messageReceived(message);
}
