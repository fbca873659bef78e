/*
 * Opens the main, list and contact views of a TrayService and checks where they land, whether they
 * are visible and which counters they leave in the store. init() gives each test an emptied store
 * and a new service, whose firstShow flag is still set; cleanup() hides the windows and drops the
 * service. The data tables name a view by a string, which view() turns into its window and open()
 * into the call that opens it. Positions are mostly compared with QTRY_COMPARE, because the window
 * system may apply a move after the call has returned.
 */
#include "trayservice.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtTest>

#include <memory>

// Lets QVariant hold the enum, which addColumn() and QFETCH need for trayClick(). The macro has to
// stand at global scope, ahead of both.
Q_DECLARE_METATYPE(QSystemTrayIcon::ActivationReason)

// Where the three views open, what a click on the tray does, and what the
// list view hands on to the main view.
class TestPlacement : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void openingPlacesAViewOffItsScreen_data();
    void openingPlacesAViewOffItsScreen();
    void placedPositionsOnAFullHdScreen();
    void firstShowAlwaysPlaces();
    void trayClick_data();
    void trayClick();
    void openingsAreCounted_data();
    void openingsAreCounted();
    void closingOnlyHides();
    void openPatientShowsTheMainViewWherever();
    void removedPatientsReachTheMainViewOnly();

private:
    DraggableQuickView *view(const QString &name) const;
    void open(const QString &name);
    std::unique_ptr<TrayService> service;
};

namespace {

// Gives the size alone, without the area's top left corner, so the tests reckon their offsets from
// (0, 0).
QSize available(QWindow *window)
{
    return window->screen()->availableSize();
}

// Distance from the right edge of the available area to a placed view's left edge. On a width of
// 1920 that gives x = 1350 for main, 925 for list and 1125 for contact.
int rightOffset(const QString &name)
{
    if (name == QLatin1String("main"))
        return 570;
    if (name == QLatin1String("list"))
        return 995;
    return 795;
}

} // namespace

void TestPlacement::init()
{
    clearServiceStore();
    service.reset(new TrayService);
}

void TestPlacement::cleanup()
{
    // The windows outlive the service by design: keep them off the screen
    // of the next test.
    service->mainView->hide();
    service->listView->hide();
    service->contactView->hide();
    // Dropped last, because the pointers to the three windows are reached through it.
    service.reset();
}

// Names other than main and list stand for the contact view, here and in open() and rightOffset(),
// so a new view needs a branch in all three.
DraggableQuickView *TestPlacement::view(const QString &name) const
{
    if (name == QLatin1String("main"))
        return service->mainView;
    if (name == QLatin1String("list"))
        return service->listView;
    return service->contactView;
}

void TestPlacement::open(const QString &name)
{
    if (name == QLatin1String("main"))
        service->show();
    else if (name == QLatin1String("list"))
        service->openList();
    else
        service->openContact();
}

void TestPlacement::openingPlacesAViewOffItsScreen_data()
{
    QTest::addColumn<QString>("name");
    // A position as an offset from the left (or top) edge, or from the right
    // (or bottom) edge of the screen's available area.
    QTest::addColumn<int>("x");
    QTest::addColumn<bool>("xFromRight");
    QTest::addColumn<int>("y");
    QTest::addColumn<bool>("yFromBottom");
    QTest::addColumn<bool>("placed");

    QTest::newRow("main on the screen") << "main" << 100 << false << 100 << false << false;
    QTest::newRow("main at x = -1") << "main" << -1 << false << 100 << false << true;
    QTest::newRow("main left edge at W - 200") << "main" << -200 << true << 100 << false << true;
    // With W = 1920 the view starts at 1645 and, being 275 wide, ends on column 1919, the last
    // one. The next row starts at 1646 and ends on 1920, one too far.
    QTest::newRow("main right edge on the last column")
        << "main" << -275 << true << 100 << false << false;
    QTest::newRow("main one column past the right edge")
        << "main" << -274 << true << 100 << false << true;
    QTest::newRow("main at y = -1") << "main" << 100 << false << -1 << false << true;
    // With H = 1080 the view starts at 1030 and shows rows 1030 to 1079, which are the 50 that
    // suffice. Starting at 1031 leaves 49, and the view is placed.
    QTest::newRow("main with only its top 50 pixels on")
        << "main" << 100 << false << -50 << true << false;
    QTest::newRow("main with 49 pixels on") << "main" << 100 << false << -49 << true << true;

    // The list view may hang over on the right, unlike the main and contact views: with W = 1920
    // it starts at 1170 and is kept, while at 1221, in the next row, it is placed. Downwards it
    // has no such room, as the two bottom rows show.
    QTest::newRow("list 50 pixels past the right edge")
        << "list" << -750 << true << 10 << false << false;
    QTest::newRow("list at x = W - 699") << "list" << -699 << true << 10 << false << true;
    QTest::newRow("list at x = -1") << "list" << -1 << false << 10 << false << true;
    QTest::newRow("list bottom on the last row") << "list" << -750 << true << -650 << true << false;
    QTest::newRow("list bottom one row past") << "list" << -750 << true << -649 << true << true;

    // The contact view has to lie wholly on the screen: W - 500 and H - 450 are the last positions
    // kept, and one pixel more to the right or down gets it placed.
    QTest::newRow("contact wholly on") << "contact" << -500 << true << -450 << true << false;
    QTest::newRow("contact one column past") << "contact" << -499 << true << 100 << false << true;
    QTest::newRow("contact one row past") << "contact" << 100 << false << -449 << true << true;
    QTest::newRow("contact at x = -1") << "contact" << -1 << false << 100 << false << true;
    QTest::newRow("contact at y = -1") << "contact" << 100 << false << -1 << false << true;
}

void TestPlacement::openingPlacesAViewOffItsScreen()
{
    QFETCH(QString, name);
    QFETCH(int, x);
    QFETCH(bool, xFromRight);
    QFETCH(int, y);
    QFETCH(bool, yFromBottom);
    QFETCH(bool, placed);

    DraggableQuickView *window = view(name);
    const QSize size = available(window);
    if (name == QLatin1String("list") && !placed && size.height() < 700)
        QSKIP("the list view cannot lie on a screen less than 650 pixels high");

    if (name == QLatin1String("main")) {
        // Past the first show, which places the view whatever its position.
        service->show();
        service->hide();
    }
    // The offsets from the right and bottom are negative in the table, so adding them to the size
    // moves inwards: 1920 + -275 = 1645.
    const QPoint start(xFromRight ? size.width() + x : x, yFromBottom ? size.height() + y : y);
    window->setPosition(start);
    // The move may be applied later than the call, and open() judges the view by its position, so
    // the test waits until it has arrived.
    QTRY_COMPARE(window->position(), start);

    open(name);
    QVERIFY(window->isVisible());
    const QPoint expected = placed ? QPoint(size.width() - rightOffset(name), 10) : start;
    QTRY_COMPARE(window->position(), expected);
}

void TestPlacement::placedPositionsOnAFullHdScreen()
{
    if (available(service->mainView) != QSize(1920, 1080))
        QSKIP("needs an available area of 1920 x 1080 (run under Xvfb)");
    // Off the screen, so that each opening places its view.
    service->contactView->setPosition(-1, 0);
    service->listView->setPosition(-1, 0);
    service->show();
    service->openContact();
    service->openList();
    QTRY_COMPARE(service->mainView->position(), QPoint(1350, 10));
    QTRY_COMPARE(service->contactView->position(), QPoint(1125, 10));
    QTRY_COMPARE(service->listView->position(), QPoint(925, 10));
}

void TestPlacement::firstShowAlwaysPlaces()
{
    DraggableQuickView *window = service->mainView;
    const QSize size = available(window);
    // A position that a later show() would keep, so the placing below can come from firstShow
    // alone.
    window->setPosition(100, 100);
    QVERIFY(service->firstShow);

    service->show();
    QTRY_COMPARE(window->position(), QPoint(size.width() - 570, 10));
    QVERIFY(!service->firstShow);
    QVERIFY(window->isVisible());

    // Once shown, a position on the screen is kept.
    service->hide();
    QVERIFY(!window->isVisible());
    window->setPosition(120, 130);
    service->show();
    QTRY_COMPARE(window->position(), QPoint(120, 130));
}

void TestPlacement::trayClick_data()
{
    QTest::addColumn<QSystemTrayIcon::ActivationReason>("reason");
    QTest::addColumn<bool>("toggles");

    QTest::newRow("click") << QSystemTrayIcon::Trigger << true;
    QTest::newRow("double click") << QSystemTrayIcon::DoubleClick << true;
    QTest::newRow("context") << QSystemTrayIcon::Context << false;
    QTest::newRow("middle click") << QSystemTrayIcon::MiddleClick << false;
    QTest::newRow("unknown") << QSystemTrayIcon::Unknown << false;
}

void TestPlacement::trayClick()
{
    QFETCH(QSystemTrayIcon::ActivationReason, reason);
    QFETCH(bool, toggles);

    DraggableQuickView *window = service->mainView;
    service->show();
    service->openList();
    service->openContact();

    // Emitting the icon's own signal runs the connected slots before it returns, so visibility can
    // be compared at once.
    emit service->trayIcon->activated(reason);
    QCOMPARE(window->isVisible(), !toggles);
    QCOMPARE(service->listView->isVisible(), !toggles);
    QCOMPARE(service->contactView->isVisible(), !toggles);
    if (!toggles)
        return;

    // Shown again by the next click, placed when it was dragged away, with
    // the two other views left hidden.
    window->setPosition(-1, 100);
    // The list is opened while the main view is hidden: the click still has to show the main view
    // and hide the list, so the main view's visibility decides which way it toggles.
    service->openList();
    emit service->trayIcon->activated(reason);
    QVERIFY(window->isVisible());
    QVERIFY(!service->listView->isVisible());
    QVERIFY(!service->contactView->isVisible());
    QTRY_COMPARE(window->position(), QPoint(available(window).width() - 570, 10));
}

void TestPlacement::openingsAreCounted_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("first");

    QTest::newRow("list, missing") << "list"
                                   << "ShowListViewCounter" << QVariant() << 1;
    QTest::newRow("list, 7") << "list"
                             << "ShowListViewCounter" << QVariant(7) << 8;
    // Text that is no number counts as 0, so the first opening stores 1, as with a missing key.
    QTest::newRow("list, no number") << "list"
                                     << "ShowListViewCounter" << QVariant("lots") << 1;
    QTest::newRow("contact, missing") << "contact"
                                      << "ShowContactViewCounter" << QVariant() << 1;
    QTest::newRow("contact, 7") << "contact"
                                << "ShowContactViewCounter" << QVariant(7) << 8;
    QTest::newRow("contact, no number") << "contact"
                                        << "ShowContactViewCounter" << QVariant("lots") << 1;
}

void TestPlacement::openingsAreCounted()
{
    QFETCH(QString, name);
    QFETCH(QString, key);
    QFETCH(QVariant, stored);
    QFETCH(int, first);

    if (stored.isValid())
        serviceStore().setValue(key, stored);
    open(name);
    QCOMPARE(serviceStore().value(key).toInt(), first);
    open(name);
    QCOMPARE(serviceStore().value(key).toInt(), first + 1);
    // The main view is not counted.
    QVERIFY(!serviceStore().contains(QStringLiteral("ShowMainViewCounter")));
}

void TestPlacement::closingOnlyHides()
{
    service->show();
    service->openList();
    service->openContact();
    const QPoint listAt(200, 20);
    const QPoint contactAt(300, 30);
    service->listView->setPosition(listAt);
    service->contactView->setPosition(contactAt);

    service->closeList();
    service->closeContact();
    QVERIFY(!service->listView->isVisible());
    QVERIFY(!service->contactView->isVisible());
    QVERIFY(service->mainView->isVisible());
    // Closing leaves position and counters alone; each view was opened once, so both counters stay
    // at 1.
    QTRY_COMPARE(service->listView->position(), listAt);
    QTRY_COMPARE(service->contactView->position(), contactAt);
    QCOMPARE(serviceStore().value(QStringLiteral("ShowListViewCounter")).toInt(), 1);
    QCOMPARE(serviceStore().value(QStringLiteral("ShowContactViewCounter")).toInt(), 1);

    service->hide();
    QVERIFY(!service->mainView->isVisible());
}

void TestPlacement::openPatientShowsTheMainViewWherever()
{
    service->useFixtureDocuments();
    DraggableQuickView *window = service->mainView;
    window->setPosition(100, 100);

    // Never shown before, as after a start with "startup".
    service->openPatient(QStringLiteral("12"));
    QVERIFY(window->isVisible());
    QTRY_COMPARE(window->position(), QPoint(100, 100));
    // openPatient() leaves firstShow set, so the placing is still due at the next show().
    QVERIFY(service->firstShow);
    QCOMPARE(service->mainRoot()->property("openedPatients").toStringList(),
        QStringList { QStringLiteral("12") });
    // The id has to arrive as text: a number would pass the comparison above once turned into a
    // string list.
    QCOMPARE(service->mainRoot()->property("openedTypes").toStringList(),
        QStringList { QStringLiteral("string") });

    // Not even a view off the screen is placed.
    window->setPosition(-1, 100);
    service->openPatient(QStringLiteral("7"));
    QTRY_COMPARE(window->position(), QPoint(-1, 100));

    service->show();
    QTRY_COMPARE(window->position(), QPoint(available(window).width() - 570, 10));
}

void TestPlacement::removedPatientsReachTheMainViewOnly()
{
    service->useFixtureDocuments();
    service->removedPatients(QVariant(QVariantList { 12, 15 }));
    service->removedPatients(QVariant(QVariantList()));
    // An empty list is handed on as well, as the second entry shows, and neither call opens a
    // view.
    QCOMPARE(service->mainRoot()->property("removedLists").toStringList(),
        (QStringList { QStringLiteral("[12,15]"), QStringLiteral("[]") }));
    QVERIFY(!service->mainView->isVisible());
    QVERIFY(!service->listView->isVisible());
}

QTEST_MAIN(TestPlacement)
#include "tst_placement.moc"
