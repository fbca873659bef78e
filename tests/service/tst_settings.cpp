/*
 * Builds the service on prepared settings and checks what construction and destruction leave
 * behind: store keys, tray menu, timers, windows and folder permissions. Tests about the store
 * alone call startService(), where each call stands for one launch, then read the keys back
 * through serviceStore(). The others keep a TrayService alive to look at its members. A missing
 * "Uuid" is what makes a launch a first run; it then takes the sibling's value or, without one,
 * creates its own.
 */
#include "platform/osversion.h"
#include "service/widgetservice.h"
#include "trayservice.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QQmlEngine>
#include <QSettings>
#include <QTimer>
#include <QUuid>
#include <QtTest>

// The installation identity and the start-up counters that construction
// leaves in the settings store.
class TestSettings : public QObject {
    Q_OBJECT
private slots:
    void init();
    void firstRunCopiesTheSiblingsIdentifier_data();
    void firstRunCopiesTheSiblingsIdentifier();
    void firstRunWithoutSiblingMakesANewIdentifier();
    void laterRunsKeepTheIdentifierAndCount();
    void removedIdentifierMakesAFirstRunAgain();
    void launchCounterThatIsNoNumberRestarts();
    void systemKeys();
    void trayIconAndMenu();
    void timersRunFromConstruction();
    void destructionHidesTheIconAndKeepsTheWindows();
    void registerFolderIsTheUsersAlone();

private:
    // The service is built and destroyed within the call, so the keys read afterwards are those
    // that outlast it.
    static void startService() { WidgetService service(nullptr); }
};

void TestSettings::init()
{
    // Both stores outlive a test, and a leftover identifier in either of them would change which
    // path the next launch takes.
    clearServiceStore();
    QSettings sibling(QStringLiteral("Dravik Pastrel"), QStringLiteral("Quentaro"));
    sibling.clear();
}

void TestSettings::firstRunCopiesTheSiblingsIdentifier_data()
{
    // The column is a QVariant so that the stored type is part of the test data: the first two
    // rows hold the same identifier, once as a QUuid and once as text.
    QTest::addColumn<QVariant>("siblingUuid");
    const QUuid uuid = QUuid::createUuid();
    QTest::newRow("stored as a QUuid") << QVariant(uuid);
    QTest::newRow("stored as text") << QVariant(uuid.toString());
    QTest::newRow("text that is no identifier") << QVariant(QStringLiteral("not-a-uuid"));
}

void TestSettings::firstRunCopiesTheSiblingsIdentifier()
{
    QFETCH(QVariant, siblingUuid);
    {
        // Lives in a block of its own because the destructor of QSettings writes pending changes,
        // so the value is in place before the service starts.
        QSettings sibling(QStringLiteral("Dravik Pastrel"), QStringLiteral("Quentaro"));
        sibling.setValue(QStringLiteral("Uuid"), siblingUuid);
    }
    startService();

    const QVariant stored = serviceStore().value(QStringLiteral("Uuid"));
    // The type is compared separately, as comparing two QVariants may convert one to the other and
    // let a QUuid equal its text. The value is copied unexamined, even when it is no identifier.
    QCOMPARE(stored.userType(), siblingUuid.userType());
    QCOMPARE(stored, siblingUuid);
    QCOMPARE(serviceStore().value(QStringLiteral("LaunchCounter")).toInt(), 1);

    // Nothing is ever written to the sibling's store.
    QSettings sibling(QStringLiteral("Dravik Pastrel"), QStringLiteral("Quentaro"));
    QCOMPARE(sibling.allKeys(), QStringList { QStringLiteral("Uuid") });
}

void TestSettings::firstRunWithoutSiblingMakesANewIdentifier()
{
    startService();
    const QVariant stored = serviceStore().value(QStringLiteral("Uuid"));
    // Without a sibling the new identifier is stored as a QUuid and not as text.
    QCOMPARE(stored.userType(), qMetaTypeId<QUuid>());
    QVERIFY(!stored.value<QUuid>().isNull());
}

void TestSettings::laterRunsKeepTheIdentifierAndCount()
{
    startService();
    const QVariant first = serviceStore().value(QStringLiteral("Uuid"));
    {
        // A sibling that appears later is not read any more.
        QSettings sibling(QStringLiteral("Dravik Pastrel"), QStringLiteral("Quentaro"));
        sibling.setValue(QStringLiteral("Uuid"), QUuid::createUuid().toString());
    }
    startService();
    // The sibling now offers a different identifier, so equality shows that the stored one wins.
    QCOMPARE(serviceStore().value(QStringLiteral("Uuid")), first);
    QCOMPARE(serviceStore().value(QStringLiteral("LaunchCounter")).toInt(), 2);
    startService();
    QCOMPARE(serviceStore().value(QStringLiteral("LaunchCounter")).toInt(), 3);
}

void TestSettings::removedIdentifierMakesAFirstRunAgain()
{
    startService();
    const QVariant first = serviceStore().value(QStringLiteral("Uuid"));
    // Only the identifier goes; the launch counter stays. The next launch is a first run again as
    // far as the identifier is concerned, yet it counts as number 2.
    serviceStore().remove(QStringLiteral("Uuid"));
    const QString siblingUuid = QUuid::createUuid().toString();
    {
        QSettings sibling(QStringLiteral("Dravik Pastrel"), QStringLiteral("Quentaro"));
        sibling.setValue(QStringLiteral("Uuid"), siblingUuid);
    }
    startService();
    QCOMPARE(serviceStore().value(QStringLiteral("Uuid")).toString(), siblingUuid);
    QVERIFY(serviceStore().value(QStringLiteral("Uuid")) != first);
    QCOMPARE(serviceStore().value(QStringLiteral("LaunchCounter")).toInt(), 2);
}

void TestSettings::launchCounterThatIsNoNumberRestarts()
{
    // Text that is no number converts to 0, so the launch that finds it leaves 1.
    serviceStore().setValue(QStringLiteral("LaunchCounter"), QStringLiteral("many"));
    startService();
    QCOMPARE(serviceStore().value(QStringLiteral("LaunchCounter")).toInt(), 1);
}

void TestSettings::systemKeys()
{
    // The planted value shows that the key is written anew at a launch and not kept once it
    // exists.
    serviceStore().setValue(QStringLiteral("OSVersionReadable"), QStringLiteral("stale"));
    startService();
    QCOMPARE(serviceStore().value(QStringLiteral("OSType")).toString(), QStringLiteral("Windows"));
    QCOMPARE(
        serviceStore().value(QStringLiteral("OSVersion")).toInt(), int(QSysInfo::windowsVersion()));
    QCOMPARE(serviceStore().value(QStringLiteral("OSVersionReadable")).toString(),
        OsVersion::readableName(QSysInfo::windowsVersion()));
}

void TestSettings::trayIconAndMenu()
{
    TrayService service;
    QVERIFY(service.trayIcon->isVisible());
    QVERIFY(service.trayIcon->toolTip().isEmpty());

    QMenu *menu = service.trayIcon->contextMenu();
    QVERIFY(menu);
    QStringList texts;
    for (const QAction *action : menu->actions()) {
        texts << action->text();
        QVERIFY(!action->isSeparator());
        QVERIFY(action->icon().isNull());
        // The autorun action must be checkable and the other entries must not, in a single
        // comparison.
        QCOMPARE(action->isCheckable(), action == service.autorunAction);
    }
    QCOMPARE(texts,
        (QStringList { QStringLiteral("Lancer au démarrage"), QStringLiteral("A propos"),
            QStringLiteral("Quitter") }));
    // The first run switched start with the session on before the menu was built.
    QVERIFY(service.autorunAction->isChecked());

    // A click on the reminder balloon opens the list view.
    QVERIFY(!service.listView->isVisible());
    // Emitted by hand in place of a click on a real balloon, which the desktop would have to show
    // first.
    emit service.trayIcon->messageClicked();
    QVERIFY(service.listView->isVisible());
    // The windows are not destroyed with the service, so this one would stay on screen during the
    // following tests.
    service.listView->hide();
}

void TestSettings::timersRunFromConstruction()
{
    TrayService service;
    service.useFixtureDocuments();

    QCOMPARE(service.refreshTimer->parent(), &service);
    // In milliseconds: 3600000 is one hour, and the 86400000 of the other timer is 24 hours.
    QCOMPARE(service.refreshTimer->interval(), 3600000);
    QVERIFY(!service.refreshTimer->isSingleShot());
    QVERIFY(service.refreshTimer->isActive());
    // Having no parent lets this timer outlive the service, whereas the hourly one is its child
    // and goes with it.
    QCOMPARE(service.statsTimer->parent(), nullptr);
    QCOMPARE(service.statsTimer->interval(), 86400000);
    QVERIFY(!service.statsTimer->isSingleShot());
    QVERIFY(service.statsTimer->isActive());

    // The hourly tick is the balloon rule and the day check.
    service.setCounts(3, 3);
    // With the last refresh set to yesterday, the next tick counts as the first of a new day.
    service.lastRefreshDate = service.today.addDays(-1);
    // The timeout signal is private to QTimer and cannot be emitted from outside, so it is invoked
    // by name to stand in for the hour passing.
    QVERIFY(QMetaObject::invokeMethod(service.refreshTimer, "timeout"));
    QCOMPARE(service.shown.size(), 1);
    QCOMPARE(service.lastRefreshDate, service.today);
}

void TestSettings::destructionHidesTheIconAndKeepsTheWindows()
{
    auto *service = new TrayService;
    QSystemTrayIcon *trayIcon = service->trayIcon;
    // A QPointer turns null when its object is destroyed, so the checks after the delete can tell
    // what survived without touching freed memory. They have to be taken while the service still
    // exists.
    const QPointer<QMenu> menu = trayIcon->contextMenu();
    const QPointer<QWindow> views[]
        = { service->mainView, service->contactView, service->listView };
    const QPointer<QWidget> dialogParent = service->dialogParent;
    const QPointer<QTimer> refreshTimer = service->refreshTimer;
    const QPointer<QTimer> statsTimer = service->statsTimer;
    QVERIFY(trayIcon->isVisible());

    delete service;
    // The icon leaves the notification area; the windows, the menu, the
    // about box's parent and the daily timer stay until the process ends.
    QVERIFY(!trayIcon->isVisible());
    QVERIFY(menu);
    for (const QPointer<QWindow> &view : views)
        QVERIFY(view);
    QVERIFY(dialogParent);
    QVERIFY(statsTimer);
    QVERIFY(!refreshTimer);
}

// The register holds names and telephones of patients: other accounts of
// the computer may not list or read it, also where an earlier release left
// its folder open to them.
void TestSettings::registerFolderIsTheUsersAlone()
{
    // Computed from a throwaway engine, because the folder has to be prepared before the service
    // exists. The comparison further down confirms that the main view's engine uses the same path.
    const QString folder = QQmlEngine().offlineStoragePath() + QStringLiteral("/Databases");
    QVERIFY(QDir().mkpath(folder));
    // Opens the folder to group and others on purpose, so that the service has to tighten an
    // existing folder and not merely create a new one with narrow rights.
    QVERIFY(QFile::setPermissions(folder,
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
            | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
            | QFileDevice::ExeOther));

    TrayService service;
    QCOMPARE(
        service.mainView->engine()->offlineStoragePath() + QStringLiteral("/Databases"), folder);
    // The main document has opened the register in it by now.
    QVERIFY(!QDir(folder).entryList({ QStringLiteral("*.sqlite") }, QDir::Files).isEmpty());
    // Every right that is not the owner's; masked with the folder's permissions, nothing may
    // remain.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
        | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther
        | QFileDevice::ExeOther;
    QCOMPARE(QFileInfo(folder).permissions() & others, QFileDevice::Permissions());
    // Without the execute right the owner could not enter the folder either, and the register
    // would be out of reach.
    QVERIFY(QFileInfo(folder).permissions() & QFileDevice::ExeOwner);
}

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
