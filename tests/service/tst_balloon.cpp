#include "platform/desktopnotifications.h"
#include "tests/platform/standindesktop.h"
#include "trayservice.h"

#include <QtTest>

#include <memory>

// Where the reminder of waiting patients goes on each kind of desktop, and
// what a click on it does. Runs on a session bus of its own
// (dbus-run-session), on which the test stands in for the desktop.
class TestBalloon : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void reminderGoesWhereItCanBeClicked_data();
    void reminderGoesWhereItCanBeClicked();
    void clickOnTheNotificationOpensTheList();

private:
    // The desktop first, then the widget, as at a login.
    void start(const StandInDesktop::Services &services);
    std::unique_ptr<StandInDesktop> desktop;
    std::unique_ptr<TrayService> service;
};

namespace {

int listOpenings()
{
    return serviceStore().value(QStringLiteral("ShowListViewCounter")).toInt();
}

} // namespace

void TestBalloon::initTestCase()
{
    QVERIFY2(QDBusConnection::sessionBus().isConnected(),
        "needs a session bus of its own: run it under dbus-run-session");
}

void TestBalloon::start(const StandInDesktop::Services &services)
{
    clearServiceStore();
    desktop.reset(new StandInDesktop(services));
    QVERIFY(desktop->connected());
    service.reset(new TrayService);
    service->useFixtureDocuments();
    service->lastRefreshDate = service->today;
}

void TestBalloon::cleanup()
{
    if (service) {
        service->listView->hide();
        service->mainView->hide();
    }
    service.reset();
    desktop.reset();
}

void TestBalloon::reminderGoesWhereItCanBeClicked_data()
{
    QTest::addColumn<bool>("server");
    QTest::addColumn<bool>("host");
    QTest::addColumn<bool>("toServer");

    QTest::newRow("StatusNotifier tray and a server") << true << true << true;
    QTest::newRow("StatusNotifier tray, no server") << false << true << false;
    QTest::newRow("XEmbed tray and a server") << true << false << false;
}

void TestBalloon::reminderGoesWhereItCanBeClicked()
{
    QFETCH(bool, server);
    QFETCH(bool, host);
    QFETCH(bool, toServer);

    start({ server, true, host });
    service->setCounts(2, 5);
    service->firstRefresh();
    QCOMPARE(service->lastWaitingCount, 2);

    if (toServer) {
        QTRY_COMPARE_WITH_TIMEOUT(desktop->notifications().size(), 1, 30000);
        const ReceivedNotification sent = desktop->notifications().first();
        QCOMPARE(sent.summary, QStringLiteral("Orlimo"));
        QCOMPARE(sent.body, QStringLiteral("Vous avez 2 patients en attente"));
        QCOMPARE(sent.timeout, 50000);
        QVERIFY(sent.actions.contains(QStringLiteral("default")));
        QCOMPARE(sent.image.size(), QSize(128, 128));
        // Qt's balloon would turn the item to "NeedsAttention" over the badge.
        QVERIFY(service->shown.isEmpty());
    } else {
        QCOMPARE(service->shown,
            (QList<QPair<QString, QString>> {
                { QStringLiteral("Orlimo"), QStringLiteral("Vous avez 2 patients en attente") } }));
        if (server) {
            desktop->sync();
            QVERIFY(desktop->notifications().isEmpty());
        }
    }

    // The balloon rule is the same either way: an unchanged count is
    // shown every second time.
    service->autoRefresh();
    service->autoRefresh();
    if (toServer) {
        QTRY_COMPARE_WITH_TIMEOUT(desktop->notifications().size(), 2, 30000);
        QVERIFY(service->shown.isEmpty());
    } else {
        QCOMPARE(service->shown.size(), 2);
    }
}

void TestBalloon::clickOnTheNotificationOpensTheList()
{
    start({ true, true, true });
    service->setCounts(3, 5);
    service->firstRefresh();
    QTRY_COMPARE_WITH_TIMEOUT(desktop->notifications().size(), 1, 30000);
    const uint id = desktop->notifications().first().id;
    // A click comes once the server has shown the reminder and told its id.
    QTRY_VERIFY_WITH_TIMEOUT(service->notifications->showing(), 30000);

    // Another program's notification is not the widget's reminder; nor is
    // what Qt's StatusNotifier tray takes for a click on its balloon.
    desktop->invokeAction(id + 1, QStringLiteral("default"));
    emit service->trayIcon->messageClicked();
    desktop->invokeAction(id, QStringLiteral("default"));
    QTRY_VERIFY_WITH_TIMEOUT(service->listView->isVisible(), 30000);
    desktop->sync();
    QCoreApplication::processEvents();
    QCOMPARE(listOpenings(), 1);
    QVERIFY(!service->mainView->isVisible());

    // Closed by the server, it opens nothing more.
    service->closeList();
    desktop->close(id);
    desktop->invokeAction(id, QStringLiteral("default"));
    desktop->sync();
    QCoreApplication::processEvents();
    QVERIFY(!service->listView->isVisible());
    QCOMPARE(listOpenings(), 1);
}

QTEST_MAIN(TestBalloon)
#include "tst_balloon.moc"
