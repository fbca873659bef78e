#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

class QDBusPendingCallWatcher;
class QImage;

// Reminders sent to the desktop's notification server (org.freedesktop.
// Notifications) when the tray icon is a StatusNotifierItem. There Qt sends
// its balloon without a default action, so that a click on it does nothing,
// and turns the item to "NeedsAttention" for the balloon's whole time, which
// hides the badge.
class DesktopNotifications : public QObject {
    Q_OBJECT
public:
    // Asks at once whether the tray is a StatusNotifierItem: make it right
    // after the tray icon, when Qt asks the same once for the whole process.
    explicit DesktopNotifications(const QDBusConnection &bus, QObject *parent = nullptr);

    bool statusNotifierTray() const;
    // Whether a reminder now goes to the notification server: the tray is a
    // StatusNotifierItem and a server runs or can be started by the bus.
    bool available() const;
    // Sends the reminder, in place of the one still shown; false, and
    // nothing sent, when not available.
    bool show(const QString &summary, const QString &body, const QImage &icon, int timeout);
    // Whether the server has told the id of the reminder it shows, which
    // it has not closed since: only then is a click on it taken.
    bool showing() const;

signals:
    // The default action of the reminder shown: a click on it.
    void clicked();

private slots:
    void sent(QDBusPendingCallWatcher *call);
    void actionInvoked(uint id, const QString &action);
    void notificationClosed(uint id, uint reason);

private:
    QDBusConnection bus;
    bool onStatusNotifierTray = false;
    // The server's id of the reminder shown; 0 while none is.
    uint shown = 0;
};
