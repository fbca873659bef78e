#pragma once

#include <QObject>

class QSocketNotifier;

// The signals by which the session, the system or a user ends a program
// (SIGTERM, SIGHUP, SIGINT), turned into requested(), delivered by the event
// loop: a program that dies where it stands may leave a file half written or
// a lock file behind. The handler only writes a byte to a pipe that the event
// loop watches. It stays in place for the rest of the process, so a signal
// that comes while the program ends is taken and ignored, never fatal. A
// signal that the program was started with ignored stays ignored.
class SessionEnd : public QObject {
    Q_OBJECT
public:
    explicit SessionEnd(QObject *parent = nullptr);
    ~SessionEnd() override;

    // Whether an end has been asked for: one taken by an event loop that ran
    // before the main one (a box shown at start) cannot end the main one.
    bool isRequested() const;

signals:
    // Once, for the first signal; later ones change nothing.
    void requested();

private slots:
    void take();

private:
    QSocketNotifier *notifier = nullptr;
    bool wasRequested = false;
};
