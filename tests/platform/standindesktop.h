#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QImage>
#include <QList>
#include <QMutex>
#include <QStringList>
#include <QThread>

// What a Notify call carried.
struct ReceivedNotification {
    QString appName;
    uint replacesId = 0;
    QString appIcon;
    QString summary;
    QString body;
    QStringList actions;
    QStringList hintNames;
    QImage image;
    int timeout = 0;
    uint id = 0;
};

// A stand-in for the desktop on the test's own session bus: a notification
// server that records what it is sent, and a StatusNotifierWatcher with or
// without a host. It answers from a thread of its own, since the widget asks
// the watcher with a call that waits.
class StandInDesktop {
public:
    struct Services {
        bool notificationServer;
        bool watcher;
        bool hostRegistered;
    };

    explicit StandInDesktop(const Services &services)
        : bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName()))
        , handler(new Handler(services.hostRegistered))
    {
        handler->moveToThread(&thread);
        thread.start();
        if (services.notificationServer) {
            bus.registerVirtualObject(notificationsPath(), handler);
            bus.registerService(QStringLiteral("org.freedesktop.Notifications"));
        }
        if (services.watcher) {
            bus.registerVirtualObject(QStringLiteral("/StatusNotifierWatcher"), handler);
            bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"));
        }
    }

    ~StandInDesktop()
    {
        bus.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
        bus.unregisterService(QStringLiteral("org.kde.StatusNotifierWatcher"));
        bus.unregisterObject(notificationsPath());
        bus.unregisterObject(QStringLiteral("/StatusNotifierWatcher"));
        thread.quit();
        thread.wait();
        delete handler;
        const QString name = bus.name();
        bus = QDBusConnection(QString());
        QDBusConnection::disconnectFromBus(name);
    }

    bool connected() const { return bus.isConnected(); }

    QList<ReceivedNotification> notifications() const
    {
        QMutexLocker locker(&handler->mutex);
        return handler->received;
    }

    // Returns once the server has handled every call the test's session
    // connection sent before, and has sent whatever it sent before: the bus
    // keeps their order (what it sent is then queued for the test's thread).
    void sync() const
    {
        QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(bus.baseService(),
            notificationsPath(), QStringLiteral("org.freedesktop.Notifications"),
            QStringLiteral("GetServerInformation")));
    }

    // What the server tells when the user clicks, or when it closes one.
    void invokeAction(uint id, const QString &action)
    {
        emitSignal(QStringLiteral("ActionInvoked"), { id, action });
    }
    void close(uint id) { emitSignal(QStringLiteral("NotificationClosed"), { id, 2u }); }

private:
    class Handler : public QDBusVirtualObject {
    public:
        explicit Handler(bool hostRegistered)
            : hostRegistered(hostRegistered)
        {
        }

        bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
        {
            const QString member = message.member();
            const QList<QVariant> args = message.arguments();
            if (member == QLatin1String("Notify") && args.size() == 8) {
                ReceivedNotification n;
                n.appName = args[0].toString();
                n.replacesId = args[1].toUInt();
                n.appIcon = args[2].toString();
                n.summary = args[3].toString();
                n.body = args[4].toString();
                n.actions = args[5].toStringList();
                const QVariantMap hints = qdbus_cast<QVariantMap>(args[6]);
                n.hintNames = hints.keys();
                n.image = image(hints.value(QStringLiteral("image-data")));
                n.timeout = args[7].toInt();
                n.id = n.replacesId ? n.replacesId : nextId++;
                // Answered before it is recorded, so that a signal the test
                // emits once it has seen the call comes after the answer.
                connection.send(message.createReply(QVariant::fromValue(n.id)));
                QMutexLocker locker(&mutex);
                received << n;
                return true;
            }
            if (member == QLatin1String("GetServerInformation")) {
                connection.send(message.createReply({ QStringLiteral("stand-in"),
                    QStringLiteral("tests"), QStringLiteral("1"), QStringLiteral("1.2") }));
                return true;
            }
            if (member == QLatin1String("Get") && args.size() == 2
                && args[1].toString() == QLatin1String("IsStatusNotifierHostRegistered")) {
                connection.send(
                    message.createReply(QVariant::fromValue(QDBusVariant(hostRegistered))));
                return true;
            }
            return false;
        }

        QString introspect(const QString &) const override { return QString(); }

        static QImage image(const QVariant &hint)
        {
            if (hint.userType() != qMetaTypeId<QDBusArgument>())
                return QImage();
            const QDBusArgument argument = hint.value<QDBusArgument>();
            int width = 0, height = 0, stride = 0, bits = 0, channels = 0;
            bool alpha = false;
            QByteArray data;
            argument.beginStructure();
            argument >> width >> height >> stride >> alpha >> bits >> channels >> data;
            argument.endStructure();
            if (bits != 8 || channels != 4 || !alpha || data.size() < stride * height)
                return QImage();
            return QImage(reinterpret_cast<const uchar *>(data.constData()), width, height, stride,
                QImage::Format_RGBA8888)
                .copy();
        }

        const bool hostRegistered;
        QMutex mutex;
        QList<ReceivedNotification> received;
        uint nextId = 7;
    };

    static QString connectionName()
    {
        static int made = 0;
        return QStringLiteral("stand-in desktop %1").arg(++made);
    }
    static QString notificationsPath() { return QStringLiteral("/org/freedesktop/Notifications"); }

    void emitSignal(const QString &name, const QList<QVariant> &arguments)
    {
        QDBusMessage message = QDBusMessage::createSignal(
            notificationsPath(), QStringLiteral("org.freedesktop.Notifications"), name);
        message.setArguments(arguments);
        bus.send(message);
    }

    QDBusConnection bus;
    QThread thread;
    Handler *handler;
};
