#pragma once

#include "app/guardfailure.h"

#include <QCoreApplication>

class LocalPeer;

// The single-instance application object for programs without a user
// interface: one instance per key (by default the executable's path) and
// login session; later launches hand their text to the running one.
class SingleCoreApplication : public QCoreApplication {
    Q_OBJECT
public:
    SingleCoreApplication(int &argc, char **argv);
    SingleCoreApplication(const QString &key, int &argc, char **argv);

    bool otherInstanceRunning();
    QString instanceKey() const;
    // Why this launch cannot take part in the guard, if it cannot.
    GuardFailure guardFailure() const;

public slots:
    bool sendMessage(const QString &message, int timeout = 5000);

signals:
    void messageReceived(const QString &message);

private:
    LocalPeer *localPeer;
};
