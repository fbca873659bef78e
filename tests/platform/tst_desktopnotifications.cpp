#include "platform/desktopnotifications.h"
#include "standindesktop.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

// The reminder sent to the desktop's notification server: when it goes
// there, what it carries, and which of the server's signals count as a
// click on it. Runs on a session bus of its own (dbus-run-session).
class TestDesktopNotifications : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void onlyAStatusNotifierTrayWithAServer_data();
    void onlyAStatusNotifierTrayWithAServer();
    void notifyCarriesTheReminderAndADefaultAction();
    void onlyTheDefaultActionOfTheShownReminderClicks();

private:
    // The stand-in and a layer made after it, as the widget makes its own
    // once the tray is there.
    void start(const StandInDesktop::Services &services);
    // Sends a reminder and waits for the server to have it.
    void send(const QString &body, ReceivedNotification *received);
    // Delivers what the server has sent so far.
    void settle();
    std::unique_ptr<StandInDesktop> desktop;
    std::unique_ptr<DesktopNotifications> notifications;
};

namespace {

QImage trayPicture()
{
    return QImage(QStringLiteral(":/images/tray.png")).convertToFormat(QImage::Format_RGBA8888);
}

} // namespace

void TestDesktopNotifications::initTestCase()
{
    QVERIFY2(QDBusConnection::sessionBus().isConnected(),
        "needs a session bus of its own: run it under dbus-run-session");
}

void TestDesktopNotifications::cleanup()
{
    notifications.reset();
    desktop.reset();
}

void TestDesktopNotifications::start(const StandInDesktop::Services &services)
{
    desktop.reset(new StandInDesktop(services));
    QVERIFY(desktop->connected());
    notifications.reset(new DesktopNotifications(QDBusConnection::sessionBus()));
}

void TestDesktopNotifications::send(const QString &body, ReceivedNotification *received)
{
    const int before = desktop->notifications().size();
    QVERIFY(notifications->show(QStringLiteral("Orlimo"), body, trayPicture(), 50000));
    QTRY_COMPARE_WITH_TIMEOUT(desktop->notifications().size(), before + 1, 30000);
    *received = desktop->notifications().constLast();
    // The server records the reminder before it answers with its id.
    QTRY_VERIFY_WITH_TIMEOUT(notifications->showing(), 30000);
}

void TestDesktopNotifications::settle()
{
    desktop->sync();
    QCoreApplication::processEvents();
}

#define SEND(body, received)                                                                       \
    do {                                                                                           \
        send(QStringLiteral(body), &received);                                                     \
        if (QTest::currentTestFailed())                                                            \
            return;                                                                                \
    } while (false)

void TestDesktopNotifications::onlyAStatusNotifierTrayWithAServer_data()
{
    QTest::addColumn<bool>("server");
    QTest::addColumn<bool>("watcher");
    QTest::addColumn<bool>("host");
    QTest::addColumn<bool>("statusNotifierTray");
    QTest::addColumn<bool>("available");

    QTest::newRow("server, watcher with a host") << true << true << true << true << true;
    QTest::newRow("watcher with a host, no server") << false << true << true << true << false;
    // Qt docks an XEmbed icon there; its balloon can be clicked.
    QTest::newRow("server, watcher without a host") << true << true << false << false << false;
    QTest::newRow("server, no watcher") << true << false << false << false << false;
}

void TestDesktopNotifications::onlyAStatusNotifierTrayWithAServer()
{
    QFETCH(bool, server);
    QFETCH(bool, watcher);
    QFETCH(bool, host);
    QFETCH(bool, statusNotifierTray);
    QFETCH(bool, available);

    start({ server, watcher, host });
    QCOMPARE(notifications->statusNotifierTray(), statusNotifierTray);
    QCOMPARE(notifications->available(), available);
    QCOMPARE(
        notifications->show(QStringLiteral("Orlimo"), QStringLiteral("x"), trayPicture(), 50000),
        available);
    if (server) {
        desktop->sync();
        QCOMPARE(desktop->notifications().size(), available ? 1 : 0);
    }

    // A server that comes later is used; the tray stays what Qt made it.
    if (statusNotifierTray && !server) {
        desktop.reset();
        desktop.reset(new StandInDesktop({ true, true, true }));
        QVERIFY(notifications->available());
        ReceivedNotification later;
        SEND("y", later);
        QVERIFY(later.id != 0);
    }

    // No session bus at all: Qt docks an XEmbed icon.
    const DesktopNotifications busless { QDBusConnection(QStringLiteral("no such connection")) };
    QVERIFY(!busless.statusNotifierTray());
    QVERIFY(!busless.available());
}

void TestDesktopNotifications::notifyCarriesTheReminderAndADefaultAction()
{
    start({ true, true, true });
    ReceivedNotification first;
    SEND("Vous avez 3 patients en attente", first);
    QCOMPARE(first.summary, QStringLiteral("Orlimo"));
    QCOMPARE(first.body, QStringLiteral("Vous avez 3 patients en attente"));
    QCOMPARE(first.timeout, 50000);
    QCOMPARE(first.replacesId, 0u);
    QCOMPARE(first.appName, QCoreApplication::applicationName());
    // Pairs of key and label; "default" is the one a click on the body invokes.
    QCOMPARE(first.actions.size() % 2, 0);
    const int index = first.actions.indexOf(QStringLiteral("default"));
    QVERIFY2(index >= 0 && index % 2 == 0, qPrintable(first.actions.join(QLatin1Char('|'))));
    QVERIFY(!first.actions.value(index + 1).isEmpty());
    // The widget's own picture, whole.
    QVERIFY2(first.hintNames.contains(QStringLiteral("image-data")),
        qPrintable(first.hintNames.join(QLatin1Char('|'))));
    QCOMPARE(first.image, trayPicture());

    // The next takes the place of the one still shown.
    ReceivedNotification second;
    SEND("Vous avez 4 patients en attente", second);
    QCOMPARE(second.replacesId, first.id);
    desktop->close(second.id);
    settle();
    ReceivedNotification third;
    SEND("Vous avez 5 patients en attente", third);
    QCOMPARE(third.replacesId, 0u);
}

void TestDesktopNotifications::onlyTheDefaultActionOfTheShownReminderClicks()
{
    start({ true, true, true });
    QSignalSpy clicks(notifications.get(), SIGNAL(clicked()));
    // Before any reminder: no id is ours.
    desktop->invokeAction(0, QStringLiteral("default"));
    desktop->invokeAction(7, QStringLiteral("default"));
    ReceivedNotification shown;
    SEND("Vous avez 2 patients en attente", shown);
    // Another program's notification, and another action of ours.
    desktop->invokeAction(shown.id + 1, QStringLiteral("default"));
    desktop->invokeAction(shown.id, QStringLiteral("other"));
    desktop->invokeAction(shown.id, QStringLiteral("default"));
    // The signals arrive in the order sent: the first click comes last.
    QTRY_COMPARE_WITH_TIMEOUT(clicks.size(), 1, 30000);

    // Closed, it is no longer ours; the next reminder is.
    desktop->close(shown.id);
    desktop->invokeAction(shown.id, QStringLiteral("default"));
    settle();
    QCOMPARE(clicks.size(), 1);
    ReceivedNotification next;
    SEND("Vous avez 3 patients en attente", next);
    QCOMPARE(next.replacesId, 0u);
    desktop->invokeAction(next.id, QStringLiteral("default"));
    QTRY_COMPARE_WITH_TIMEOUT(clicks.size(), 2, 30000);
}

QTEST_GUILESS_MAIN(TestDesktopNotifications)
#include "tst_desktopnotifications.moc"
