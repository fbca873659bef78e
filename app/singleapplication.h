#pragma once

#include "app/guardfailure.h"

#include <QApplication>

class LocalPeer;
class QWindow;

// The program's application object: a QApplication that lets one instance
// run per key (by default the executable's path) and login session, and
// hands the text of a later launch to the running one.
class SingleApplication : public QApplication {
    Q_OBJECT
public:
    SingleApplication(int &argc, char **argv, bool withGui);
    SingleApplication(const QString &key, int &argc, char **argv);

    bool otherInstanceRunning();
    QString instanceKey() const;
    // Why this launch cannot take part in the guard, if it cannot.
    GuardFailure guardFailure() const;

    // With raiseOnMessage, every message received also emits
    // activateWindow(); without, every such connection is removed again.
    void setRaiseTarget(QWindow *window, bool raiseOnMessage);
    QWindow *raiseTarget() const;

public slots:
    bool sendMessage(const QString &message, int timeout = 5000);

signals:
    void messageReceived(const QString &message);
    void activateWindow();

private:
    void initPeer(const QString &key);

    LocalPeer *localPeer;
    QWindow *targetWindow;
};
