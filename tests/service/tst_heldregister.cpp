#include "documentitems.h"
#include "registerfiles.h"
#include "registerfixture.h"
#include "registerlock.h"
#include "scriptedservice.h"
#include "service/draggablequickview.h"
#include "service/registercheck.h"
#include "servicestore.h"

#include <QElapsedTimer>
#include <QJSValue>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

namespace {

const char past[] = "2000-01-01";
const char future[] = "2999-01-01";

// Longest a read may keep the widget from answering while another program
// holds the register: about a second, with room for a busy machine, and
// short of the five seconds that a write waits.
constexpr qint64 longestFreeze = 4000;

QString noteOf(QQuickItem *under)
{
    QQuickItem *note = named(under, QStringLiteral("failureNote"));
    return note && note->property("displayed").toBool() && note->isVisible()
        ? named(note, QStringLiteral("failureText"))->property("text").toString()
        : QString();
}

// The names a result model holds, in its order.
QStringList modelNames(QObject *object)
{
    const auto *model = qobject_cast<QAbstractItemModel *>(object);
    const int role = model->roleNames().key("name");
    QStringList names;
    for (int i = 0; i < model->rowCount(); ++i)
        names << model->index(i, 0).data(role).toString();
    return names;
}

// What the service traced each time it drew the tray icon ("icon 2", "icon 0.").
QStringList iconTraces;
QtMessageHandler passOn = nullptr;

void recordIconTraces(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtDebugMsg && message.startsWith(QLatin1String("icon ")))
        iconTraces << message;
    passOn(type, context, message);
}

int storedWait()
{
    QSqlQuery query(QSqlDatabase::database(RegisterFiles::storeConnection(), false));
    return query.exec(QStringLiteral("PRAGMA busy_timeout")) && query.next()
        ? query.value(0).toInt()
        : -1;
}

} // namespace

// The views while another program holds the register locked: each read that
// cannot get through says so at once and keeps what was known, printing
// prints only what is shown, and everything comes back by itself once the
// lock is let go.
class TestHeldRegister : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void readsUnderALockAreToldAndComeBackByThemselves();

private:
    QString add(const QString &name, const char *reminder);

    QQmlEngine registerEngine;
    QObject *registry = nullptr;
    ScriptedService *service = nullptr;
};

void TestHeldRegister::initTestCase()
{
    passOn = qInstallMessageHandler(recordIconTraces);
    serviceStore().clear();
    QQmlComponent component(&registerEngine,
        QUrl::fromLocalFile(QStringLiteral(TESTS_SOURCE_DIR "/service/fixtures/Register.qml")));
    registry = component.create();
    QVERIFY2(registry, qPrintable(component.errorString()));
    QVERIFY(QMetaObject::invokeMethod(registry, "clear"));
}

void TestHeldRegister::cleanup()
{
    delete service;
    service = nullptr;
}

QString TestHeldRegister::add(const QString &name, const char *reminder)
{
    return addPatient(registry, name, reminder);
}

void TestHeldRegister::readsUnderALockAreToldAndComeBackByThemselves()
{
    add(QStringLiteral("DUPONT Marie"), past);
    add(QStringLiteral("MARTIN Paul"), past);
    add(QStringLiteral("BERNARD Lucie"), future);
    service = new ScriptedService;
    QQuickItem *mainDoc = service->mainRoot();
    QQuickItem *listDoc = service->listRoot();
    QSignalSpy ready(mainDoc, SIGNAL(ready()));
    QVERIFY(ready.wait(30000));
    QCOMPARE(iconTraces, QStringList { "icon 2" });
    QCOMPARE(serviceStore().value(QStringLiteral("PatientsWaitingCounter")).toInt(), 2);

    service->openList();
    QVERIFY(QTest::qWaitForWindowExposed(service->listView));
    service->show();
    QVERIFY(QTest::qWaitForWindowExposed(service->mainView));
    service->mainView->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(service->mainView));
    const int writeWait = storedWait();
    QVERIFY(writeWait > 0);

    // The other program adds a waiting patient, stored when it lets go.
    RegisterLock lock;
    QVERIFY2(
        lock.hold(RegisterCheck::registerFile(QQmlEngine()),
            QStringLiteral("INSERT INTO Patients (genderMale, name, created, notification_date) "
                           "VALUES (0, 'DURAND Léa', '2026-03-05', '%1');")
                .arg(QLatin1String(past))),
        lock.errors().constData());

    // A keystroke: the search says it could not read, and offers no new card
    // as for a name that nobody bears.
    QElapsedTimer clock;
    clock.start();
    QTest::keyClick(service->mainView, 'D');
    const qint64 keystroke = clock.elapsed();
    QTest::keyClick(service->mainView, 'U');
    const QString searchNote
        = QStringLiteral("La recherche n'a pas pu lire le registre : le registre "
                         "est occupé par un autre programme. Réessayez dans un "
                         "instant.");
    QCOMPARE(noteOf(mainDoc), searchNote);
    QObject *results = qvariant_cast<QObject *>(
        named(mainDoc, QStringLiteral("autocomplete"))->property("model"));
    QCOMPARE(results->property("count").toInt(), 0);
    QVERIFY2(!named(mainDoc, QStringLiteral("addLink"))->isVisible(),
        "no \"Créer la fiche patient\" for a search that could not read");

    // A tab switch: the table says it could not be read, and "Imprimer"
    // prints nothing, neither these rows nor the last tab's.
    clock.restart();
    click(service->listView, named(listDoc, QStringLiteral("allTab")));
    const qint64 tabSwitch = clock.elapsed();
    const QString listNote = QStringLiteral("La liste n'a pas pu être lue : le registre est occupé "
                                            "par un autre programme. Réessayez dans un instant.");
    QCOMPARE(noteOf(listDoc), listNote);
    QCOMPARE(named(listDoc, QStringLiteral("table"))->property("count").toInt(), 0);
    click(service->listView, named(listDoc, QStringLiteral("printBar")));
    QCOMPARE(service->printTitles, QStringList());
    QCOMPARE(noteOf(listDoc), listNote);

    // A refresh of the counts keeps the last ones, and the badge.
    clock.restart();
    service->refreshViews();
    const qint64 refresh = clock.elapsed();
    QCOMPARE(mainDoc->property("number").toInt(), 2);
    QCOMPARE(mainDoc->property("total").toInt(), 3);
    QCOMPARE(listDoc->property("number").toInt(), 2);
    QCOMPARE(serviceStore().value(QStringLiteral("PatientsWaitingCounter")).toInt(), 2);
    QCOMPARE(serviceStore().value(QStringLiteral("PatientsCounter")).toInt(), 3);
    QCOMPARE(iconTraces.last(), QStringLiteral("icon 2"));
    QCOMPARE(noteOf(mainDoc), searchNote);
    QCOMPARE(noteOf(listDoc), listNote);

    qInfo("held register: keystroke %lld ms, tab switch %lld ms, refresh of both views %lld ms",
        keystroke, tabSwitch, refresh);
    QVERIFY2(keystroke < longestFreeze, qPrintable(QString::number(keystroke)));
    QVERIFY2(tabSwitch < longestFreeze, qPrintable(QString::number(tabSwitch)));
    QCOMPARE(storedWait(), writeWait);

    // Once the lock is let go, the results, the table and the counts come
    // without the doctor doing anything.
    QVERIFY(lock.release());
    QTRY_COMPARE_WITH_TIMEOUT(
        modelNames(results), (QStringList { "DUPONT Marie", "DURAND Léa" }), 30000);
    QVERIFY(named(mainDoc, QStringLiteral("addLink"))->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(
        named(listDoc, QStringLiteral("table"))->property("count").toInt(), 4, 30000);
    QCOMPARE(noteOf(listDoc), QString());
    QTRY_COMPARE_WITH_TIMEOUT(mainDoc->property("total").toInt(), 4, 30000);
    QCOMPARE(mainDoc->property("number").toInt(), 3);
    QCOMPARE(noteOf(mainDoc), QString());
    QCOMPARE(listDoc->property("number").toInt(), 3);
    QTRY_COMPARE_WITH_TIMEOUT(
        serviceStore().value(QStringLiteral("PatientsWaitingCounter")).toInt(), 3, 30000);
    QCOMPARE(serviceStore().value(QStringLiteral("PatientsCounter")).toInt(), 4);
    QCOMPARE(iconTraces.last(), QStringLiteral("icon 3"));

    // "Imprimer" prints the rows shown, under the title of the tab shown.
    QSignalSpy printed(listDoc, SIGNAL(requestPrint(QString, QVariant)));
    click(service->listView, named(listDoc, QStringLiteral("printBar")));
    QCOMPARE(service->printTitles, QStringList { "Liste de tous les patients" });
    QCOMPARE(namesOf(printed.last().at(1)),
        (QStringList { "BERNARD Lucie", "DUPONT Marie", "DURAND Léa", "MARTIN Paul" }));
    click(service->listView, named(listDoc, QStringLiteral("waitingTab")));
    click(service->listView, named(listDoc, QStringLiteral("printBar")));
    QCOMPARE(service->printTitles.last(), QStringLiteral("Liste des patients en attente"));
    QCOMPARE(namesOf(printed.last().at(1)),
        (QStringList { "DUPONT Marie", "DURAND Léa", "MARTIN Paul" }));
}

QTEST_MAIN(TestHeldRegister)
#include "tst_heldregister.moc"
