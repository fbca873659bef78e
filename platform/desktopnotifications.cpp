/*
 * Sends reminders over D-Bus and follows the one on screen by the id the server gave it. The
 * constructor settles once whether the tray qualifies; if not, no signal is subscribed and show()
 * refuses. Otherwise show() sends without waiting, sent() stores the id from the reply, and the
 * two signal handlers compare incoming ids with it to report a click or forget a closed reminder.
 */
#include "desktopnotifications.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDebug>
#include <QImage>

namespace {

// Serves both as the bus name and as the interface name in the calls and subscriptions below.
const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString defaultAction = QStringLiteral("default");

// Qt uses its StatusNotifierItem tray exactly when the watcher says a host
// is registered.
bool hostRegistered(const QDBusConnection &bus)
{
    if (!bus.isConnected())
        return false;
    QDBusMessage get
        = QDBusMessage::createMethodCall(watcherService, QStringLiteral("/StatusNotifierWatcher"),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << watcherService << QStringLiteral("IsStatusNotifierHostRegistered");
    // Blocks until the answer or a timeout. An error, such as no watcher on the bus, gives an
    // invalid reply and so counts as no host.
    const QDBusReply<QDBusVariant> reply = bus.call(get);
    return reply.isValid() && reply.value().variant().toBool();
}

// The picture as the "image-data" hint, (iiibiiay): width, height, row
// stride, alpha, bits per sample, channels, RGBA bytes.
QVariant imageData(const QImage &icon)
{
    // The conversion fixes the layout the fields below announce: 4 channels of 8 bits, so a
    // picture 32 pixels wide has a stride of 128 bytes.
    const QImage image = icon.convertToFormat(QImage::Format_RGBA8888);
    QDBusArgument argument;
    argument.beginStructure();
    argument << image.width() << image.height() << int(image.bytesPerLine()) << true << 8 << 4
             << QByteArray(
                    reinterpret_cast<const char *>(image.constBits()), int(image.sizeInBytes()));
    argument.endStructure();
    return QVariant::fromValue(argument);
}

} // namespace

DesktopNotifications::DesktopNotifications(const QDBusConnection &bus, QObject *parent)
    : QObject(parent)
    , bus(bus)
    , onStatusNotifierTray(hostRegistered(bus))
{
    if (!onStatusNotifierTray)
        return;
    // The member is named through this-> because the parameter hides it and is const, while
    // connect() is not. The slots are matched by their signatures as text, so these must change
    // together with the declarations.
    this->bus.connect(service, path, service, QStringLiteral("ActionInvoked"), this,
        SLOT(actionInvoked(uint, QString)));
    this->bus.connect(service, path, service, QStringLiteral("NotificationClosed"), this,
        SLOT(notificationClosed(uint, uint)));
}

bool DesktopNotifications::statusNotifierTray() const
{
    return onStatusNotifierTray;
}

bool DesktopNotifications::available() const
{
    // The connection is tested first because interface() gives null on an unconnected bus.
    if (!onStatusNotifierTray || !bus.isConnected())
        return false;
    const QDBusConnectionInterface *daemon = bus.interface();
    return daemon->isServiceRegistered(service).value()
        || daemon->activatableServiceNames().value().contains(service);
}

bool DesktopNotifications::show(
    const QString &summary, const QString &body, const QImage &icon, int timeout)
{
    if (!available())
        return false;
    QVariantMap hints;
    // The urgency hint is a byte in the notification protocol, hence the uchar; a plain 1 would
    // travel as an int.
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(uchar(1)));
    hints.insert(QStringLiteral("image-data"), imageData(icon));
    QDBusMessage notify
        = QDBusMessage::createMethodCall(service, path, service, QStringLiteral("Notify"));
    // The second argument is the id to replace: 0 asks for a new notification, another value takes
    // the place of the one shown.
    notify << QCoreApplication::applicationName() << shown << QString() << summary << body
           << QStringList { defaultAction, tr("Ouvrir la liste") } << hints << timeout;
    // Not waited for: a server that hangs must not stop the widget.
    auto *call = new QDBusPendingCallWatcher(bus.asyncCall(notify), this);
    connect(call, SIGNAL(finished(QDBusPendingCallWatcher *)), this,
        SLOT(sent(QDBusPendingCallWatcher *)));
    return true;
}

bool DesktopNotifications::showing() const
{
    return shown != 0;
}

void DesktopNotifications::sent(QDBusPendingCallWatcher *call)
{
    const QDBusPendingReply<uint> reply = *call;
    // Deleted later because this slot runs inside the watcher's own signal.
    call->deleteLater();
    if (reply.isError()) {
        qWarning().noquote() << "The desktop's notification server did not show the reminder:"
                             << reply.error().message();
        return;
    }
    // Until this reply arrives, showing() and the click test still go by the earlier id.
    shown = reply.value();
}

void DesktopNotifications::actionInvoked(uint id, const QString &action)
{
    // The server's signals also reach this slot for other programs' notifications, so the id must
    // match.
    if (id != 0 && id == shown && action == defaultAction)
        emit clicked();
}

void DesktopNotifications::notificationClosed(uint id, uint)
{
    // A closing notice for another id leaves the current reminder clickable.
    if (id == shown)
        shown = 0;
}
