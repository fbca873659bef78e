/*
 * Runs a TrayService with a real tray icon and checks what a user sees and clicks on the desktop.
 * initTestCase() skips the run on the offscreen platform and waits for a tray; init() then builds
 * the service over a cleared store and waits until the icon has a place on the screen. One test
 * goes from waiting counts to badge, balloon and list view, the other clicks the icon to show and
 * hide the main view. cleanup() closes the balloon and hides the views before the service is
 * destroyed.
 */
#include "trayservice.h"

#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QtTest>

#include <memory>

// The widget on a desktop whose task bar has a tray: the docked icon with
// its badge, a real balloon, and real clicks on both.
class TestTray : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void startWithWaitingPatientsShowsBadgeAndBalloon();
    void clickOnTheIconTogglesTheMainView();

private:
    std::unique_ptr<TrayService> service;
};

namespace {

// Qt keeps its balloon class private, so it is found by class name among the top-level widgets;
// nullptr while no balloon is showing.
QWidget *visibleBalloon()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->inherits("QBalloonTip") && widget->isVisible())
            return widget;
    }
    return nullptr;
}

// Moves the real pointer and clicks its left button, so the click reaches the icon through the X
// server. An xdotool that is missing or crashes gives a negative code, hence false.
bool clickAt(const QPoint &point)
{
    return QProcess::execute(QStringLiteral("xdotool"),
               { QStringLiteral("mousemove"), QString::number(point.x()),
                   QString::number(point.y()), QStringLiteral("click"), QStringLiteral("1") })
        == 0;
}

} // namespace

void TestTray::initTestCase()
{
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        QSKIP("needs an X display whose window manager has a tray (run under Xvfb with icewm)");
    // The window manager may still be starting.
    QTRY_VERIFY_WITH_TIMEOUT(QSystemTrayIcon::isSystemTrayAvailable(), 30000);
}

void TestTray::init()
{
    clearServiceStore();
    service.reset(new TrayService);
    service->realTray = true;
    service->useFixtureDocuments();
    QVERIFY(service->trayIcon->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!service->trayIcon->geometry().isEmpty(), 30000);
}

void TestTray::cleanup()
{
    if (QWidget *balloon = visibleBalloon())
        balloon->close();
    if (service) {
        service->mainView->hide();
        service->listView->hide();
        service->contactView->hide();
    }
    service.reset();
}

void TestTray::startWithWaitingPatientsShowsBadgeAndBalloon()
{
    // Taken before the counts are set: the badge is proved by the later picture differing from
    // this one.
    const QImage plain = service->trayIcon->icon().pixmap(128, 128).toImage();
    service->setCounts(2, 5);
    service->firstRefresh();

    QVERIFY(service->trayIcon->icon().pixmap(128, 128).toImage() != plain);
    QCOMPARE(service->shown.size(), 1);
    QWidget *balloon = nullptr;
    // The assignment sits inside the retried expression, so balloon ends up holding the window
    // found by the last try.
    QTRY_VERIFY((balloon = visibleBalloon()) != nullptr);
    QStringList texts;
    for (const QLabel *label : balloon->findChildren<QLabel *>())
        texts << label->text();
    QVERIFY2(texts.contains(QStringLiteral("Orlimo")), qPrintable(texts.join(QLatin1Char('|'))));
    QVERIFY2(texts.contains(QStringLiteral("Vous avez 2 patients en attente")),
        qPrintable(texts.join(QLatin1Char('|'))));

    // A click on the balloon opens the list view.
    QVERIFY(!service->listView->isVisible());
    QTest::mouseClick(balloon, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QTRY_VERIFY(service->listView->isVisible());
}

void TestTray::clickOnTheIconTogglesTheMainView()
{
    DraggableQuickView *window = service->mainView;
    // Opened first, so that the click on the icon has a contact view to put away.
    service->openContact();
    QVERIFY(!window->isVisible());
    // Docked once the task bar has taken the icon in.
    QTRY_VERIFY_WITH_TIMEOUT(service->trayIcon->geometry().topLeft() != QPoint(0, 0), 30000);
    const QPoint icon = service->trayIcon->geometry().center();

    QVERIFY(clickAt(icon));
    QTRY_VERIFY(window->isVisible());
    // With 1920 pixels available, the view belongs at x = 1920 - 570 = 1350.
    QTRY_COMPARE(window->position(), QPoint(window->screen()->availableSize().width() - 570, 10));
    QTRY_VERIFY(!service->contactView->isVisible());

    QVERIFY(clickAt(icon));
    QTRY_VERIFY(!window->isVisible());
}

QTEST_MAIN(TestTray)
#include "tst_tray.moc"
