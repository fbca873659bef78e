/*
 * Plays whole journeys through the service and its two QML views. Patients go into the register
 * through a QML fixture, start() builds a ScriptedService on top of it, and input or a direct call
 * in one view is then checked in the other view, the settings store, the tray icon and the
 * recorded balloons or print titles. The store, the autorun entry and the register outlive a
 * service, so init() resets them before each test and cleanup() deletes the service afterwards.
 * Patients added before start() are in the counts the documents load with; later ones show up only
 * after a refresh.
 */
#include "documentitems.h"
#include "registerfixture.h"
#include "scriptedservice.h"
#include "service/autorunentry.h"
#include "service/draggablequickview.h"
#include "service/widgetservice.h"
#include "servicestore.h"

#include <QAction>
#include <QFile>
#include <QIcon>
#include <QJSValue>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlListReference>
#include <QQuickItem>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

namespace {

// Reminder dates far from any day the tests run on: a patient with the past date counts as
// waiting, one with the future date counts in the total only.
const char past[] = "2000-01-01";
const char future[] = "2999-01-01";

// The list view's table row that shows the patient of that name.
QQuickItem *rowOf(QQuickItem *listDoc, const QString &name)
{
    // An item without an "iname" property yields an empty string and is passed over, as is a row
    // that is not visible. The result is null until the row exists, so callers wait for it with
    // QTRY_VERIFY before they use it.
    for (QQuickItem *item : descendants(named(listDoc, QStringLiteral("table")))) {
        if (item->property("iname").toString() == name && item->isVisible())
            return item;
    }
    return nullptr;
}

QStringList tableNames(QQuickItem *listDoc)
{
    QStringList names;
    for (QQuickItem *item : descendants(named(listDoc, QStringLiteral("table")))) {
        // An invalid value means the item has no such property and is no patient row; without this
        // test such items would add empty names.
        const QVariant name = item->property("iname");
        if (name.isValid() && item->isVisible())
            names << name.toString();
    }
    // Sorted so that comparisons tell who is in the table, not in which order. The order is
    // checked through the print request instead.
    names.sort();
    return names;
}

QImage trayPicture()
{
    // Takes the same way through QIcon, size and pixel format as iconOf(), because images of
    // different formats never compare equal. Equality with iconOf() therefore means that the tray
    // shows the plain picture, without a badge.
    return QIcon(QStringLiteral(":/images/tray.png"))
        .pixmap(128, 128)
        .toImage()
        .convertToFormat(QImage::Format_ARGB32);
}

QImage iconOf(const QSystemTrayIcon *tray)
{
    return tray->icon().pixmap(128, 128).toImage().convertToFormat(QImage::Format_ARGB32);
}

QString autostartFile()
{
    // The desktop entry whose existence autorunEchoComesToRest() compares with what AutorunEntry
    // reports.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/autostart/DravikOrlimo.desktop");
}

} // namespace

// Roads that cross the service and its documents: what the doctor does in
// one view, and what the service, the tray and the other view make of it.
class TestRoads : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this once, and init() and cleanup() around each data row, so rows of one test
    // do not inherit each other's patients.
    void initTestCase();
    void init();
    void cleanup();
    void savedCardRefreshesEverythingBeforeTheSaveReturns();
    void listDeletionRefreshesAndClosesTheDeletedCard_data();
    void listDeletionRefreshesAndClosesTheDeletedCard();
    void patientOpenedFromTheList();
    void newDayTickRefreshesBothViews();
    void startupReadyGivesBadgeAndBalloon_data();
    void startupReadyGivesBadgeAndBalloon();
    void autorunEchoComesToRest_data();
    void autorunEchoComesToRest();
    void printFromTheList();

private:
    void start();
    QString add(const QString &name, const char *reminder);
    QString registerNames();

    // Separate from the engines behind the views, so a patient can be added without the documents
    // being told, which newDayTickRefreshesBothViews() relies on.
    QQmlEngine registerEngine;
    QObject *registry = nullptr;
    // Owned by the test: start() creates it, cleanup() deletes it, and it is null in between.
    ScriptedService *service = nullptr;
};

void TestRoads::initTestCase()
{
    QQmlComponent component(&registerEngine,
        QUrl::fromLocalFile(QStringLiteral(TESTS_SOURCE_DIR "/service/fixtures/Register.qml")));
    // A local file is loaded synchronously, so the component can be created at once. On a load
    // error create() returns null and errorString() gives the reason.
    registry = component.create();
    QVERIFY2(registry, qPrintable(component.errorString()));
}

void TestRoads::init()
{
    serviceStore().clear();
    AutorunEntry().setEnabled(false);
    // False when the fixture has no "clear" method, which stops the test before it runs on
    // leftover patients.
    QVERIFY(QMetaObject::invokeMethod(registry, "clear"));
}

void TestRoads::cleanup()
{
    // Runs after a failed check as well, when start() may not have been reached; deleting null
    // does nothing. The reset below keeps the next cleanup() from deleting the same object twice.
    delete service;
    service = nullptr;
    // Comes after the service is gone, and matters because a service built on an empty store
    // switches start with the session on.
    AutorunEntry().setEnabled(false);
}

void TestRoads::start()
{
    // To be called once per test, since a second call would lose the first service.
    service = new ScriptedService;
}

QString TestRoads::add(const QString &name, const char *reminder)
{
    // Returns the new patient's id as text, the form in which the card keeps it in "currentId".
    return addPatient(registry, name, reminder);
}

QString TestRoads::registerNames()
{
    // A QML function hands its result back as a QVariant, so the return argument must have that
    // type. The names arrive joined by commas and ordered by name: BERNARD comes first even where
    // it was added last.
    QVariant names;
    QMetaObject::invokeMethod(registry, "names", Q_RETURN_ARG(QVariant, names));
    return names.toString();
}

void TestRoads::savedCardRefreshesEverythingBeforeTheSaveReturns()
{
    // One patient who is not waiting makes the counters start at 1 and 0, so the total and the
    // waiting count cannot be mistaken for each other.
    add(QStringLiteral("BERNARD Lucie"), future);
    start();
    QQuickItem *mainDoc = service->mainRoot();
    QQuickItem *listDoc = service->listRoot();
    // The doctor starts once the widget has made its first badge.
    QSignalSpy ready(mainDoc, SIGNAL(ready()));
    QVERIFY(ready.wait(30000));
    QCOMPARE(serviceStore().value(QStringLiteral("PatientsCounter")).toInt(), 1);
    QCOMPARE(serviceStore().value(QStringLiteral("PatientsWaitingCounter")).toInt(), 0);

    // The doctor types a name in the search and opens a new card bearing it.
    service->show();
    QVERIFY(QTest::qWaitForWindowExposed(service->mainView));
    service->mainView->requestActivate();
    // Key events sent to a window reach its focus item, and focus takes effect only in an active
    // window, so the typing has to wait for this.
    QVERIFY(QTest::qWaitForWindowActive(service->mainView));
    for (const char c : QByteArray("DUPONT Marie"))
        QTest::keyClick(service->mainView, c);
    QQuickItem *addLink = named(mainDoc, QStringLiteral("addLink"));
    QVERIFY(addLink);
    // The label changes in its own time after the typing, so the click has to wait until the link
    // offers the new card.
    QTRY_COMPARE(named(addLink, QStringLiteral("label"))->property("text").toString(),
        QStringLiteral("Créer la fiche patient"));
    click(service->mainView, addLink);
    QTRY_COMPARE(mainDoc->property("state").toString(), QStringLiteral("open"));
    QQuickItem *detail = named(mainDoc, QStringLiteral("detail"));
    QQuickItem *nameField = named(mainDoc, QStringLiteral("nameField"));
    QCOMPARE(nameField->property("text").toString(), QStringLiteral("DUPONT Marie"));

    // "Enregistrer": by the time the save returns the patient is stored, the
    // service has refreshed both views and the tray, and nothing waits in
    // the event loop for it.
    QSignalSpy refreshes(mainDoc, SIGNAL(needRefresh()));
    // Called directly and not through a click, so that no turn of the event loop comes between the
    // save and the checks. The plain QCOMPAREs below are deliberate: a QTRY variant would let a
    // late refresh pass. The empty QVariant fills the function's one parameter.
    QVERIFY(QMetaObject::invokeMethod(detail, "save", Q_ARG(QVariant, QVariant())));
    QCOMPARE(refreshes.count(), 1);
    QCOMPARE(registerNames(), QStringLiteral("BERNARD Lucie,DUPONT Marie"));
    QVERIFY(!detail->property("currentId").toString().isEmpty());
    QCOMPARE(mainDoc->property("total").toInt(), 2);
    // The new patient counts as waiting at once, while BERNARD with the future reminder counts in
    // the total only.
    QCOMPARE(mainDoc->property("number").toInt(), 1);
    QCOMPARE(serviceStore().value(QStringLiteral("PatientsCounter")).toInt(), 2);
    QCOMPARE(serviceStore().value(QStringLiteral("PatientsWaitingCounter")).toInt(), 1);
    QVERIFY(iconOf(service->trayIcon) != trayPicture());
    QCOMPARE(listDoc->property("number").toInt(), 1);
    QCOMPARE(namesOf(listDoc->property("printModel")), QStringList { "DUPONT Marie" });
    service->openList();
    // The print model is up to date as soon as the save returns, but the visible rows may follow
    // later, so they are waited for.
    QTRY_COMPARE(tableNames(listDoc), QStringList { "DUPONT Marie" });
    QVERIFY(service->balloons.isEmpty());

    // An answer is saved the moment it is given: skin tests "Non", then the
    // work-up appointment "Oui", which takes the patient off the waiting list.
    // The card slides in with the main view's transition: answer once it rests.
    QQmlListReference transitions(mainDoc, "transitions");
    // A click lands on the position computed when it is sent, so a card still sliding would be
    // missed.
    QTRY_VERIFY(!transitions.at(0)->property("running").toBool());
    QQuickItem *frame = named(mainDoc, QStringLiteral("container"));
    // A failing check in here returns from the lambda only. The QTRY_COMPARE on the refresh count
    // after each call then fails too and ends the test.
    const auto answer = [this, detail, frame](const char *question, const char *box) {
        QQuickItem *item = named(detail, QString::fromLatin1(question));
        QVERIFY(item);
        // The question must be the current one and fully unfolded, at height 100, before its boxes
        // rest where they will be clicked.
        QTRY_VERIFY(item->property("checked").toBool() && item->height() == 100);
        // The frame clips the card: it takes clicks only where it is drawn.
        QTRY_COMPARE(frame->height(), frame->property("internalHeight").toReal());
        QQuickItem *target = named(item, QString::fromLatin1(box));
        QVERIFY(target);
        click(service->mainView, target, 0.1);
    };
    answer("test", "noBox");
    // The count goes from 1 after the save to 2 here and 3 after the next answer, which also shows
    // that one answer does not cause two refreshes.
    QTRY_COMPARE(refreshes.count(), 2);
    answer("question1", "yesBox");
    QTRY_COMPARE(refreshes.count(), 3);
    // The patient stays in the register and leaves only the waiting list, so the badge goes and
    // the plain tray picture returns.
    QCOMPARE(mainDoc->property("number").toInt(), 0);
    QCOMPARE(serviceStore().value(QStringLiteral("PatientsWaitingCounter")).toInt(), 0);
    QCOMPARE(iconOf(service->trayIcon), trayPicture());
    QTRY_COMPARE(tableNames(listDoc), QStringList {});
}

void TestRoads::listDeletionRefreshesAndClosesTheDeletedCard_data()
{
    QTest::addColumn<QString>("ticked");
    QTest::addColumn<bool>("closes");

    // The open card is DUPONT Marie's in both rows; what varies is whether the deleted patient is
    // the one on the card.
    QTest::newRow("the open card's patient") << "DUPONT Marie" << true;
    QTest::newRow("another patient") << "MARTIN Paul" << false;
}

void TestRoads::listDeletionRefreshesAndClosesTheDeletedCard()
{
    QFETCH(QString, ticked);
    QFETCH(bool, closes);

    // Two patients wait and one does not. Deleting one of the waiting pair must leave 1 waiting
    // and 2 in total, whichever row runs.
    const QString open = add(QStringLiteral("DUPONT Marie"), past);
    add(QStringLiteral("MARTIN Paul"), past);
    add(QStringLiteral("BERNARD Lucie"), future);
    start();
    QQuickItem *mainDoc = service->mainRoot();
    QQuickItem *listDoc = service->listRoot();
    QQuickItem *detail = named(mainDoc, QStringLiteral("detail"));
    service->openPatient(open);
    QCOMPARE(mainDoc->property("state").toString(), QStringLiteral("open"));
    QCOMPARE(detail->property("currentId").toString(), open);

    service->openList();
    QVERIFY(QTest::qWaitForWindowExposed(service->listView));
    QTRY_VERIFY(rowOf(listDoc, ticked));
    // The row is looked up afresh at each step and not kept in a variable, so a table that
    // rebuilds its rows leaves no stale pointer behind.
    click(service->listView, named(rowOf(listDoc, ticked), QStringLiteral("checkBand")));
    // The trash acts on ticked rows, so the tick has to be in place before it is clicked.
    QTRY_VERIFY(
        named(rowOf(listDoc, ticked), QStringLiteral("checkBox"))->property("checked").toBool());

    QSignalSpy removed(listDoc, SIGNAL(removedPatients(QVariant)));
    click(service->listView, named(listDoc, QStringLiteral("trash")));
    QCOMPARE(removed.count(), 1);

    // The ids go out as numbers, the card holds its id as text.
    const QJSValue ids = removed.at(0).at(0).value<QJSValue>();
    QCOMPARE(ids.property(QStringLiteral("length")).toInt(), 1);
    QVERIFY(ids.property(0).isNumber());

    // The other one of the two waiting patients, who must survive the deletion.
    const QString kept = ticked == QLatin1String("DUPONT Marie") ? QStringLiteral("MARTIN Paul")
                                                                 : QStringLiteral("DUPONT Marie");
    QCOMPARE(registerNames(), QStringLiteral("BERNARD Lucie,") + kept);
    QCOMPARE(mainDoc->property("number").toInt(), 1);
    QCOMPARE(mainDoc->property("total").toInt(), 2);
    QCOMPARE(serviceStore().value(QStringLiteral("PatientsWaitingCounter")).toInt(), 1);
    QCOMPARE(serviceStore().value(QStringLiteral("PatientsCounter")).toInt(), 2);
    QTRY_COMPARE(tableNames(listDoc), QStringList { kept });
    // Deleting someone else must leave the card as it was, still open and with the same id;
    // deleting its own patient closes it and empties the id.
    QCOMPARE(mainDoc->property("state").toString(),
        closes ? QStringLiteral("close") : QStringLiteral("open"));
    QCOMPARE(detail->property("currentId").toString(), closes ? QString() : open);
    QVERIFY(service->listView->isVisible());
}

void TestRoads::patientOpenedFromTheList()
{
    const QString id = add(QStringLiteral("DUPONT Marie"), past);
    start();
    QQuickItem *mainDoc = service->mainRoot();
    QQuickItem *listDoc = service->listRoot();
    service->openList();
    QVERIFY(QTest::qWaitForWindowExposed(service->listView));
    // Being hidden here is what makes its visibility after the click proof that the row opened it.
    QVERIFY(!service->mainView->isVisible());

    QTRY_VERIFY(rowOf(listDoc, QStringLiteral("DUPONT Marie")));
    click(service->listView,
        named(rowOf(listDoc, QStringLiteral("DUPONT Marie")), QStringLiteral("openBand")));

    // Checked without waiting: opening the card, filling it and showing the window all happen
    // within the click.
    QVERIFY(service->mainView->isVisible());
    QVERIFY(service->listView->isVisible());
    QCOMPARE(mainDoc->property("state").toString(), QStringLiteral("open"));
    QCOMPARE(named(mainDoc, QStringLiteral("detail"))->property("currentId").toString(), id);
    QCOMPARE(named(mainDoc, QStringLiteral("nameField"))->property("text").toString(),
        QStringLiteral("DUPONT Marie"));
}

void TestRoads::newDayTickRefreshesBothViews()
{
    add(QStringLiteral("DUPONT Marie"), past);
    add(QStringLiteral("MARTIN Paul"), past);
    start();
    QQuickItem *mainDoc = service->mainRoot();
    QQuickItem *listDoc = service->listRoot();
    // Available right after start(), since the main document loads and counts during construction.
    QCOMPARE(mainDoc->property("number").toInt(), 2);

    // A third patient becomes due behind the views' back; they keep their
    // counts until a refresh.
    add(QStringLiteral("BERNARD Lucie"), past);
    // The day has not changed, so this tick applies the balloon rule only. It announces the
    // remembered count of 2 although the register already holds 3 waiting patients.
    service->autoRefresh();
    QCOMPARE(service->balloons, QStringList { "Orlimo|Vous avez 2 patients en attente" });
    QCOMPARE(mainDoc->property("number").toInt(), 2);
    QCOMPARE(namesOf(listDoc->property("printModel")).size(), 2);

    // The first tick of the next day: the balloon rule still sees yesterday's
    // count (2, the same as the last balloon: none), then both views refresh.
    service->today = service->today.addDays(1);
    service->autoRefresh();
    QCOMPARE(service->balloons.size(), 1);
    QCOMPARE(service->lastRefreshDate, service->today);
    QCOMPARE(mainDoc->property("number").toInt(), 3);
    QCOMPARE(listDoc->property("number").toInt(), 3);
    QCOMPARE(namesOf(listDoc->property("printModel")).size(), 3);
    QCOMPARE(serviceStore().value(QStringLiteral("PatientsWaitingCounter")).toInt(), 3);
    QVERIFY(iconOf(service->trayIcon) != trayPicture());

    // The new day's count reaches the balloon at the next tick.
    service->autoRefresh();
    // The count of 3 differs from the 2 announced last, so a new balloon appears.
    QCOMPARE(service->balloons.last(), QStringLiteral("Orlimo|Vous avez 3 patients en attente"));
}

void TestRoads::startupReadyGivesBadgeAndBalloon_data()
{
    QTest::addColumn<int>("waiting");
    QTest::addColumn<QStringList>("balloons");

    // The expected balloon holds a title and a message joined by a bar; with nobody waiting there
    // must be none at all, not one that says zero.
    QTest::newRow("waiting patients")
        << 2 << QStringList { "Orlimo|Vous avez 2 patients en attente" };
    QTest::newRow("none waiting") << 0 << QStringList {};
}

void TestRoads::startupReadyGivesBadgeAndBalloon()
{
    QFETCH(int, waiting);
    QFETCH(QStringList, balloons);

    for (int i = 0; i < waiting; ++i)
        add(QStringLiteral("WAITING %1").arg(i), past);
    // One patient who is not due keeps the two counters apart: 2 waiting gives a total of 3, and 0
    // waiting a total of 1.
    add(QStringLiteral("LATER"), future);

    // As "startup" leaves it: the service built, no view shown. The main
    // document loads within the construction, after this timer starts.
    QElapsedTimer sinceLoad;
    // Started before the construction so that the time measured covers the loading, wherever in
    // start() the document loads.
    sinceLoad.start();
    start();
    QSignalSpy ready(service->mainRoot(), SIGNAL(ready()));
    QVERIFY(service->balloons.isEmpty());
    // A null value means the key does not exist yet: the counters are written when the main view
    // is ready, not during construction.
    QVERIFY(serviceStore().value(QStringLiteral("PatientsWaitingCounter")).isNull());
    QCOMPARE(iconOf(service->trayIcon), trayPicture());

    QVERIFY(ready.wait(30000));
    QVERIFY(sinceLoad.elapsed() >= 2000);
    QCOMPARE(service->balloons, balloons);
    QCOMPARE(serviceStore().value(QStringLiteral("PatientsWaitingCounter")).toInt(), waiting);
    QCOMPARE(serviceStore().value(QStringLiteral("PatientsCounter")).toInt(), waiting + 1);
    // Compares two truth values: the icon differs from the plain picture exactly when somebody is
    // waiting.
    QCOMPARE(iconOf(service->trayIcon) != trayPicture(), waiting > 0);
    QVERIFY(!service->mainView->isVisible());
    QVERIFY(!service->listView->isVisible());
}

void TestRoads::autorunEchoComesToRest_data()
{
    QTest::addColumn<bool>("before");
    QTest::addColumn<bool>("viaTray");

    // Each of the two controls starts once from each state, because the change has to travel in
    // opposite directions depending on where it begins.
    QTest::newRow("main view's item unticks") << true << false;
    QTest::newRow("main view's item ticks") << false << false;
    QTest::newRow("tray item unticks") << true << true;
    QTest::newRow("tray item ticks") << false << true;
}

void TestRoads::autorunEchoComesToRest()
{
    QFETCH(bool, before);
    QFETCH(bool, viaTray);

    // Not a first run, so the entry stays as the user left it.
    serviceStore().setValue(
        QStringLiteral("Uuid"), QStringLiteral("{0e8d6f2a-0000-0000-0000-000000000000}"));
    // Set before start(), because the tray action and the menu item take their state from the
    // entry while the service is built.
    AutorunEntry().setEnabled(before);
    start();
    QObject *menuItem = service->mainRoot()->findChild<QObject *>(QStringLiteral("startMenuItem"));
    QVERIFY(menuItem);
    QCOMPARE(service->autorunAction->isChecked(), before);
    QCOMPARE(menuItem->property("checked").toBool(), before);

    // The two halves of the round trip: the service tells the main view through autorunChanged,
    // and the main view answers through its own autorun signal. An answer treated as a new change
    // would show up as a higher count in either spy.
    QSignalSpy changed(service, SIGNAL(autorunChanged(QVariant)));
    QSignalSpy echoed(service->mainRoot(), SIGNAL(autorun(bool)));
    if (viaTray)
        service->autorunAction->trigger();
    else
        QVERIFY(QMetaObject::invokeMethod(menuItem, "trigger"));

    // Triggering toggles the control, so the entry, the desktop file and both controls must end up
    // opposite to the starting state, by either route.
    const bool after = !before;
    QCOMPARE(AutorunEntry().isEnabled(), after);
    QCOMPARE(QFile::exists(autostartFile()), after);
    QCOMPARE(service->autorunAction->isChecked(), after);
    QCOMPARE(menuItem->property("checked").toBool(), after);
    // One change, one answer from the main view, and then quiet.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0), QVariant(after));
    QCOMPARE(echoed.count(), 1);
    QCOMPARE(echoed.at(0).at(0).toBool(), after);
}

void TestRoads::printFromTheList()
{
    // Two waiting patients and one who is not, so the two tabs print lists of different length.
    add(QStringLiteral("DUPONT Marie"), past);
    add(QStringLiteral("MARTIN Paul"), past);
    add(QStringLiteral("BERNARD Lucie"), future);
    start();
    QQuickItem *listDoc = service->listRoot();
    service->openList();
    QVERIFY(QTest::qWaitForWindowExposed(service->listView));
    QSignalSpy printed(listDoc, SIGNAL(requestPrint(QString, QVariant)));

    // The waiting tab, with one row ticked: every row goes, in the table's order.
    QTRY_VERIFY(rowOf(listDoc, QStringLiteral("MARTIN Paul")));
    click(service->listView,
        named(rowOf(listDoc, QStringLiteral("MARTIN Paul")), QStringLiteral("checkBand")));
    QTRY_VERIFY(named(rowOf(listDoc, QStringLiteral("MARTIN Paul")), QStringLiteral("checkBox"))
                    ->property("checked")
                    .toBool());
    click(service->listView, named(listDoc, QStringLiteral("printBar")));
    QCOMPARE(service->printTitles, QStringList { "Liste des patients en attente" });
    QCOMPARE(printed.count(), 1);
    // Compared in order and not sorted first, since the printed list has to follow the table. The
    // extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(namesOf(printed.at(0).at(1)), (QStringList { "DUPONT Marie", "MARTIN Paul" }));

    click(service->listView, named(listDoc, QStringLiteral("allTab")));
    // BERNARD has a future reminder and appears on this tab only, so this row shows that the
    // switch is complete before the second print.
    QTRY_VERIFY(rowOf(listDoc, QStringLiteral("BERNARD Lucie")));
    click(service->listView, named(listDoc, QStringLiteral("printBar")));
    QCOMPARE(service->printTitles.last(), QStringLiteral("Liste de tous les patients"));
    QCOMPARE(namesOf(printed.last().at(1)),
        (QStringList { "BERNARD Lucie", "DUPONT Marie", "MARTIN Paul" }));

    // A rejected dialog prints nothing and counts nothing.
    QVERIFY(!serviceStore().contains(QStringLiteral("PrinterCounter")));
}

QTEST_MAIN(TestRoads)
#include "tst_roads.moc"
