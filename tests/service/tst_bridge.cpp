/*
 * Drives a freshly built service from both ends of its connections with its documents. Most tests
 * invoke a signal by name on a document's root item and read the effect on the windows, the
 * settings store or what the service has recorded, such as its balloons and print titles. Others
 * set a property, emit a signal of the service or send mouse events straight to a window. The
 * tests read results right after the call, without waiting, so the connections have to deliver
 * directly. The store is emptied before construction, which makes each test start like a first run
 * with its counters at zero.
 */
#include "scriptedservice.h"
#include "service/autorunentry.h"
#include "service/draggablequickview.h"
#include "service/widgetservice.h"
#include "servicestore.h"

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSettings>
#include <QTimer>
#include <QtTest>

namespace {

// Fires a signal without parameters on a document's root. The lookup is by name at run time, so a
// signal renamed in the QML fails here rather than at compile time. Everything lives in one
// thread, so the connected slots have run when this returns.
void emitFrom(QObject *root, const char *signal)
{
    // QVERIFY returns from this helper alone: a failure is recorded, but the calling test goes on
    // to its next line.
    QVERIFY(QMetaObject::invokeMethod(root, signal));
}

// Delivers a move as if the left button were already held. The global position follows from where
// the window stands: with the window at (300, 300), a local (5, 7) becomes (305, 307).
void moveWithLeftButton(QWindow *window, const QPoint &pos)
{
    // A move is caused by no button, hence NoButton for the cause and LeftButton for the held
    // state.
    QMouseEvent move(QEvent::MouseMove, pos, window->mapToGlobal(pos), Qt::NoButton, Qt::LeftButton,
        Qt::NoModifier);
    QCoreApplication::sendEvent(window, &move);
}

} // namespace

// Every connection between the service and its three documents, proven by
// firing one end and observing the other.
class TestBridge : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void eachViewShowsItsDocument_data();
    void eachViewShowsItsDocument();
    void mainViewSignalsReachTheService();
    void closeAsksToQuit();
    void openAboutShowsTheAboutBox();
    void popupSignalsReachTheService();
    void enableDraggingArmsItsOwnWindow_data();
    void enableDraggingArmsItsOwnWindow();
    void needRefreshRefreshesFromEitherView_data();
    void needRefreshRefreshesFromEitherView();
    void readyRunsTheFirstRefresh();
    void requestPrintReachesThePrintDialog();
    void listViewPatientRequestsReachTheMainView();
    void autorunBothWays();
    void engineQuitEndsTheProgram();

private:
    // Created in init() and deleted in cleanup(), so no window, spy target or recorded balloon
    // carries over to the next test.
    ScriptedService *service = nullptr;
};

// The store is cleared before the service is built, because construction reads and writes it:
// autorunBothWays() counts on the constructor seeing a first run.
void TestBridge::init()
{
    serviceStore().clear();
    service = new ScriptedService;
}

// The autorun entry outlives both the service and the store's clearing, so it is switched off by
// hand. Otherwise an entry left by one test could pass for the one that the next construction is
// expected to make.
void TestBridge::cleanup()
{
    delete service;
    service = nullptr;
    AutorunEntry().setEnabled(false);
}

void TestBridge::eachViewShowsItsDocument_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("document");
    QTest::addColumn<int>("flags");
    QTest::addColumn<QSize>("size");

    // The first column is an index into the array of views in the test, so the rows and that array
    // must keep the same order. The main view's flags are those of the popups plus 0x40000. Its
    // QSize() is invalid, which tells the test to check the width alone.
    QTest::newRow("main view") << 0 << "qrc:///qml/main.qml" << 0x40800 << QSize();
    QTest::newRow("contact view") << 1 << "qrc:///qml/ContactPopup.qml" << 0x800 << QSize(500, 450);
    QTest::newRow("list view") << 2 << "qrc:///qml/ListPopup.qml" << 0x800 << QSize(800, 650);
}

void TestBridge::eachViewShowsItsDocument()
{
    QFETCH(int, which);
    QFETCH(QString, document);
    QFETCH(int, flags);
    QFETCH(QSize, size);

    DraggableQuickView *views[] = { service->mainView, service->contactView, service->listView };
    DraggableQuickView *view = views[which];
    QCOMPARE(view->source(), QUrl(document));
    QCOMPARE(view->status(), QQuickView::Ready);
    QCOMPARE(int(view->flags()), flags);
    QCOMPARE(view->color(), QColor(Qt::transparent));
    QVERIFY(QQuickWindow::hasDefaultAlphaBuffer());

    const QVariant pointFactor
        = view->rootContext()->contextProperty(QStringLiteral("point_factor"));
    // The type is checked apart from the value, since toInt() would also give 1 for the text "1"
    // or for 1.0.
    QCOMPARE(pointFactor.userType(), int(QMetaType::Int));
    QCOMPARE(pointFactor.toInt(), 1);

    // The window takes the size of its document.
    QCOMPARE(view->resizeMode(), QQuickView::SizeViewToRootObject);
    QQuickItem *root = view->rootObject();
    // Items measure in reals and windows in whole pixels, so the root's size is rounded before the
    // two are compared.
    QCOMPARE(view->size(), QSize(qRound(root->width()), qRound(root->height())));
    if (size.isValid())
        QCOMPARE(view->size(), size);
    else
        QCOMPARE(view->width(), 275);
}

void TestBridge::mainViewSignalsReachTheService()
{
    // Shown first, so that the hidden state checked below is a change brought about by the signal.
    service->show();
    QVERIFY(service->mainView->isVisible());
    emitFrom(service->mainRoot(), "hide");
    QVERIFY(!service->mainView->isVisible());

    emitFrom(service->mainRoot(), "openContact");
    QVERIFY(service->contactView->isVisible());
    QCOMPARE(serviceStore().value(QStringLiteral("ShowContactViewCounter")).toInt(), 1);

    emitFrom(service->mainRoot(), "openList");
    QVERIFY(service->listView->isVisible());
    QCOMPARE(serviceStore().value(QStringLiteral("ShowListViewCounter")).toInt(), 1);
}

void TestBridge::closeAsksToQuit()
{
    // With this choice stored the service ends without asking. Without it the signal would open a
    // modal box that nothing here answers, and the test would hang.
    serviceStore().setValue(QStringLiteral("DontAskBeforeQuit"), true);
    QSignalSpy quit(service, SIGNAL(quit()));
    emitFrom(service->mainRoot(), "close");
    QCOMPARE(quit.count(), 1);
}

void TestBridge::openAboutShowsTheAboutBox()
{
    QString title;
    // The box blocks inside emitFrom() until it is closed, so the timer is queued beforehand and
    // fires in the box's own event loop. It reads the title, then closes the box to let the test
    // go on. With no modal widget the title stays empty and the comparison fails.
    QTimer::singleShot(0, [&title] {
        QWidget *box = QApplication::activeModalWidget();
        if (!box)
            return;
        title = box->windowTitle();
        box->close();
    });
    emitFrom(service->mainRoot(), "openAbout");
    QCOMPARE(title, QStringLiteral("Dravik Orlimo"));
}

void TestBridge::popupSignalsReachTheService()
{
    service->openContact();
    service->openList();
    QVERIFY(service->contactView->isVisible());
    QVERIFY(service->listView->isVisible());

    // The popups close one at a time, and the list must survive the closing of the contact view:
    // signals wired to the wrong window would show here.
    emitFrom(service->contactRoot(), "closeContact");
    QVERIFY(!service->contactView->isVisible());
    QVERIFY(service->listView->isVisible());
    emitFrom(service->listRoot(), "closeList");
    QVERIFY(!service->listView->isVisible());
}

void TestBridge::enableDraggingArmsItsOwnWindow_data()
{
    QTest::addColumn<int>("which");
    QTest::newRow("main view") << 0;
    QTest::newRow("contact view") << 1;
    QTest::newRow("list view") << 2;
}

void TestBridge::enableDraggingArmsItsOwnWindow()
{
    QFETCH(int, which);
    DraggableQuickView *views[] = { service->mainView, service->contactView, service->listView };
    QQuickItem *roots[] = { service->mainRoot(), service->contactRoot(), service->listRoot() };
    // All three windows start from the same place, so a window that moves without having been
    // armed stands out from the others.
    for (DraggableQuickView *view : views) {
        view->setPosition(300, 300);
        view->show();
    }

    // Without the document's signal a held left button moves nothing.
    moveWithLeftButton(views[which], QPoint(5, 7));
    QCOMPARE(views[which]->position(), QPoint(300, 300));

    emitFrom(roots[which], "enableDragging");
    for (DraggableQuickView *view : views)
        moveWithLeftButton(view, QPoint(5, 7));
    // The same move went to all three. The armed one goes from (300, 300) to (305, 307), and the
    // others stay.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(views[i]->position(), i == which ? QPoint(305, 307) : QPoint(300, 300));
}

void TestBridge::needRefreshRefreshesFromEitherView_data()
{
    QTest::addColumn<bool>("fromList");
    QTest::newRow("main view") << false;
    QTest::newRow("list view") << true;
}

void TestBridge::needRefreshRefreshesFromEitherView()
{
    QFETCH(bool, fromList);
    QVERIFY(!serviceStore().contains(QStringLiteral("PatientsCounter")));
    // Moves the date away from what construction left, so that the refresh has to bring it back to
    // today.
    service->lastRefreshDate = QDate(2030, 1, 1);
    emitFrom(fromList ? service->listRoot() : service->mainRoot(), "needRefresh");
    QCOMPARE(service->lastRefreshDate, service->today);
    QCOMPARE(serviceStore().value(QStringLiteral("PatientsCounter")).toInt(), 0);
    QVERIFY(service->balloons.isEmpty());
}

void TestBridge::readyRunsTheFirstRefresh()
{
    // As if the register held two waiting patients at the first count.
    service->mainRoot()->setProperty("number", 2);
    emitFrom(service->mainRoot(), "ready");
    QCOMPARE(service->balloons,
        QStringList { QStringLiteral("Orlimo|Vous avez 2 patients en attente") });
    QCOMPARE(serviceStore().value(QStringLiteral("PatientsWaitingCounter")).toInt(), 2);
}

void TestBridge::requestPrintReachesThePrintDialog()
{
    // Arguments are matched by type name: a QML var parameter is a QVariant, so the list must be
    // wrapped in one. A bare QVariantList would not find the signal.
    QVERIFY(QMetaObject::invokeMethod(service->listRoot(), "requestPrint",
        Q_ARG(QString, QStringLiteral("Liste de tous les patients")),
        Q_ARG(QVariant, QVariant(QVariantList {}))));
    QCOMPARE(service->printTitles, QStringList { QStringLiteral("Liste de tous les patients") });
}

void TestBridge::listViewPatientRequestsReachTheMainView()
{
    QQuickItem *mainDoc = service->mainRoot();
    QVERIFY(!service->mainView->isVisible());
    QVERIFY(QMetaObject::invokeMethod(
        service->listRoot(), "openPatient", Q_ARG(QString, QStringLiteral("12"))));
    QVERIFY(service->mainView->isVisible());
    QCOMPARE(mainDoc->property("state").toString(), QStringLiteral("open"));

    // The card shown is not among the removed: it stays; then it is.
    QVERIFY(QMetaObject::invokeMethod(
        service->listRoot(), "removedPatients", Q_ARG(QVariant, QVariant(QVariantList { 3 }))));
    QCOMPARE(mainDoc->property("state").toString(), QStringLiteral("open"));
    // The patient was opened with the text "12", while the removed ones come as numbers. The list
    // { 3 } leaves the card open; { 3, 12 } contains it and closes it.
    QVERIFY(QMetaObject::invokeMethod(
        service->listRoot(), "removedPatients", Q_ARG(QVariant, QVariant(QVariantList { 3, 12 }))));
    QCOMPARE(mainDoc->property("state").toString(), QStringLiteral("close"));
}

void TestBridge::autorunBothWays()
{
    // The first run has switched it on; the document's menu item turns it off.
    QVERIFY(AutorunEntry().isEnabled());
    QVERIFY(QMetaObject::invokeMethod(service->mainRoot(), "autorun", Q_ARG(bool, false)));
    QVERIFY(!AutorunEntry().isEnabled());
    QVERIFY(!service->autorunAction->isChecked());

    // And the service's signal sets the document's check mark, which the
    // document answers with its own signal.
    QSignalSpy echoed(service->mainRoot(), SIGNAL(autorun(bool)));
    // The spy is created after the signal sent by hand above, so the one emission counted is the
    // document's answer to this change from off to on.
    emit service->autorunChanged(QVariant(true));
    QCOMPARE(echoed.count(), 1);
    QCOMPARE(echoed.at(0).at(0).toBool(), true);
}

void TestBridge::engineQuitEndsTheProgram()
{
    // Qt.quit() in a document ends up as this signal of the engine. Qt does not end the program on
    // it unless something is connected, so the service has to pass it on as its own quit().
    QSignalSpy quit(service, SIGNAL(quit()));
    emit service->mainView->engine()->quit();
    QCOMPARE(quit.count(), 1);
}

QTEST_MAIN(TestBridge)
#include "tst_bridge.moc"
