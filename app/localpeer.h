#pragma once

#include "app/guardfailure.h"
#include "app/lockedfile.h"
#include "platform/session.h"

#include <QObject>
#include <QString>

class QLocalServer;

// The working part of the single-instance guard. Every instance with the same
// key in the same login session derives the same socket name and lock file,
// both in the user's private temporary folder;
// the one that takes the lock is the primary instance and listens, and the
// others hand it a text over the socket, one length-prefixed frame per
// connection, answered with "ack".
class LocalPeer : public QObject {
    Q_OBJECT
public:
    // What an instance key gives: the key itself, the local socket name, the
    // socket's full path that both ends use, and the lock-file path.
    struct Names {
        QString peerKey;
        QString serverName;
        QString serverPath;
        QString lockFilePath;
    };

    explicit LocalPeer(QObject *parent = nullptr, const QString &key = QString());
    ~LocalPeer() override;

    bool isClient();
    bool forwardMessage(const QString &message, int timeout);
    QString instanceKey() const;
    // Why this instance cannot take part in the guard, if it cannot: the
    // private folder or the lock file could not be had.
    GuardFailure guardFailure() const;

    // An empty key stands for the executable's path. A null session function
    // leaves the session part out of the name. Without a folder there is no
    // socket path and no lock file.
    static Names deriveNames(const QString &key, const QString &applicationFilePath,
        Session::IdFunction sessionId, const QString &folder);

signals:
    void messageReceived(const QString &message);

protected slots:
    void receiveConnection();

private:
    QString peerKey;
    QString serverName;
    // serverName inside the user's private folder: a bare name would put the
    // socket in the temporary folder every account shares.
    QString serverPath;
    QLocalServer *localServer;
    GuardFailure failure;
    LocalPeerPrivate::LockedFile instanceLock;
};
