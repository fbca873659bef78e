/*
 * Opens the widget's message boxes for real and answers them from inside. The boxes are modal, so
 * a BoxAnswer is set up before the call that opens one; its function receives the box while that
 * call is still blocked, and must end it. Values are copied out there and compared once the call
 * has returned, with the answer's seen flag telling whether a box came up at all. The stored "do
 * not ask" choice links several tests: it decides whether closing asks, and the check box in the
 * quit box changes it.
 */
#include "app/guardfailure.h"
#include "boxanswer.h"
#include "service/registerbox.h"
#include "trayservice.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QUuid>
#include <QtTest>

#include <functional>
#include <memory>

// The confirmation asked before the widget ends and the about box.
class TestDialogs : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void storedChoiceDecidesWhetherToAsk_data();
    void storedChoiceDecidesWhetherToAsk();
    void quitBoxContents();
    void quitBoxAnswers_data();
    void quitBoxAnswers();
    void tickThenCancelStopsAskingForGood();
    void aboutBoxShowsTheShortIdentifier_data();
    void aboutBoxShowsTheShortIdentifier();
    void trayMenuOpensTheBoxes_data();
    void trayMenuOpensTheBoxes();
    void everyBoxCarriesTheQuitBoxTitle_data();
    void everyBoxCarriesTheQuitBoxTitle();

private:
    // Replaced for each test and each data row, since init() and cleanup() run around every row.
    std::unique_ptr<TrayService> service;
};

namespace {

// Ends the box through its button, as a user would. It has the signature BoxAnswer takes, so it
// can be passed directly or called last in a longer answer.
void cancel(QMessageBox *box)
{
    box->button(QMessageBox::Cancel)->click();
}

const QString dontAskKey = QStringLiteral("DontAskBeforeQuit");

} // namespace

void TestDialogs::init()
{
    // The store is emptied before the service is built, so no choice or identifier from an earlier
    // test is there for the constructor to find.
    clearServiceStore();
    service.reset(new TrayService);
}

void TestDialogs::cleanup()
{
    service.reset();
}

void TestDialogs::storedChoiceDecidesWhetherToAsk_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("asks");

    QTest::newRow("absent") << QVariant() << true;
    QTest::newRow("false") << QVariant(false) << true;
    QTest::newRow("true") << QVariant(true) << false;
    // A store kept as text may give a boolean back as a word. QVariant turns "false" into false
    // and "true" into true, so the choice has to be read as a boolean: testing for mere presence
    // would fail this row and the one with a plain false.
    QTest::newRow("text false") << QVariant(QStringLiteral("false")) << true;
    QTest::newRow("text true") << QVariant(QStringLiteral("true")) << false;
}

void TestDialogs::storedChoiceDecidesWhetherToAsk()
{
    QFETCH(QVariant, stored);
    QFETCH(bool, asks);

    // An invalid variant stands for a key never written, so nothing is stored in that row.
    if (stored.isValid())
        serviceStore().setValue(dontAskKey, stored);
    QSignalSpy quits(service.get(), SIGNAL(quit()));
    BoxAnswer answer(cancel);
    service->closeIntent();

    QCOMPARE(answer.seen, asks);
    // Asked and cancelled, or not asked and ended.
    QCOMPARE(quits.count(), asks ? 0 : 1);
}

void TestDialogs::quitBoxContents()
{
    // Several start values are deliberately not the expected ones, such as checked being true and
    // the title "unset", so that an answer that never ran cannot pass for a correct box.
    QString text, informative, checkLabel;
    bool checked = true;
    QSize iconSize;
    QMessageBox::StandardButtons buttons;
    QAbstractButton *defaultButton = nullptr;
    QAbstractButton *cancelButton = nullptr;
    QString title = QStringLiteral("unset");
    QWidget *parent = nullptr;
    // Nothing is verified in here: a failing check would return from the function before cancel(),
    // leaving the box open and the test blocked.
    BoxAnswer answer([&](QMessageBox *box) {
        text = box->text();
        informative = box->informativeText();
        // Without a check box the label stays empty and fails the comparison below, instead of a
        // null pointer being followed.
        checkLabel = box->checkBox() ? box->checkBox()->text() : QString();
        checked = box->checkBox() && box->checkBox()->isChecked();
        iconSize = box->iconPixmap().size();
        buttons = box->standardButtons();
        defaultButton = box->defaultButton();
        cancelButton = box->button(QMessageBox::Cancel);
        title = box->windowTitle();
        parent = box->parentWidget();
        cancel(box);
    });
    service->closeIntent();

    QVERIFY(answer.seen);
    QCOMPARE(text, QStringLiteral("Fermeture de Orlimo"));
    QCOMPARE(informative, QStringLiteral("Etes-vous sur de vouloir fermer le widget Orlimo ?"));
    QCOMPARE(checkLabel, QStringLiteral("Ne plus me demander"));
    QVERIFY(!checked);
    QCOMPARE(iconSize, QSize(64, 64));
    QCOMPARE(buttons, QMessageBox::Ok | QMessageBox::Cancel);
    QVERIFY(cancelButton);
    // Cancel is the default, so a hasty Enter keeps the widget running.
    QCOMPARE(defaultButton, cancelButton);
    QCOMPARE(title, QString());
    QCOMPARE(parent, nullptr);
}

void TestDialogs::quitBoxAnswers_data()
{
    QTest::addColumn<int>("ticks");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("quits");
    QTest::addColumn<QVariant>("stored");

    // An invalid last column means that the key must still be absent: a box left untouched writes
    // nothing, even on Ok. One tick stores true and a second click stores false, and the button
    // that ends the box makes no difference to that.
    QTest::newRow("Ok untouched") << 0 << "ok" << true << QVariant();
    QTest::newRow("Cancel untouched") << 0 << "cancel" << false << QVariant();
    QTest::newRow("Escape untouched") << 0 << "escape" << false << QVariant();
    QTest::newRow("tick, Ok") << 1 << "ok" << true << QVariant(true);
    QTest::newRow("tick, Escape") << 1 << "escape" << false << QVariant(true);
    QTest::newRow("tick, untick, Ok") << 2 << "ok" << true << QVariant(false);
    QTest::newRow("tick, untick, Cancel") << 2 << "cancel" << false << QVariant(false);
}

void TestDialogs::quitBoxAnswers()
{
    QFETCH(int, ticks);
    QFETCH(QString, button);
    QFETCH(bool, quits);
    QFETCH(QVariant, stored);

    QSignalSpy quitSignals(service.get(), SIGNAL(quit()));
    QVariant storedWhileOpen;
    BoxAnswer answer([&](QMessageBox *box) {
        // Clicks rather than setChecked(), so that the box goes through the same signals as under
        // a user's mouse. Two clicks end unticked, but leave an explicit false in the store.
        for (int i = 0; i < ticks; ++i)
            box->checkBox()->click();
        // Each toggle is written at once, before the box ends.
        storedWhileOpen = serviceStore().value(dontAskKey);
        if (button == QLatin1String("ok"))
            box->button(QMessageBox::Ok)->click();
        else if (button == QLatin1String("cancel"))
            cancel(box);
        else
            QTest::keyClick(box, Qt::Key_Escape);
    });
    service->closeIntent();

    QVERIFY(answer.seen);
    QCOMPARE(quitSignals.count(), quits ? 1 : 0);
    const QVariant value = serviceStore().value(dontAskKey);
    // Compared before the value itself, because toBool() gives false for a missing key as well as
    // for a stored false.
    QCOMPARE(value.isValid(), stored.isValid());
    if (stored.isValid()) {
        QCOMPARE(value.toBool(), stored.toBool());
        QCOMPARE(storedWhileOpen.toBool(), stored.toBool());
    }
}

void TestDialogs::tickThenCancelStopsAskingForGood()
{
    QSignalSpy quits(service.get(), SIGNAL(quit()));
    {
        // The block ends this answer's life before the second one is set up, so the two never wait
        // for a box at the same time.
        BoxAnswer answer([](QMessageBox *box) {
            box->checkBox()->click();
            cancel(box);
        });
        service->closeIntent();
        QVERIFY(answer.seen);
    }
    QCOMPARE(quits.count(), 0);

    // Even from a new start of the program.
    service.reset(new TrayService);
    // The first spy watches a service that no longer exists, so the new one needs its own. The
    // store was not cleared in between: the stored choice is all that passes from one to the
    // other.
    QSignalSpy quitsAfter(service.get(), SIGNAL(quit()));
    // No box is expected, but the answer is armed with cancel all the same: should one appear, it
    // is closed and the test fails instead of hanging.
    BoxAnswer none(cancel);
    service->closeIntent();
    QVERIFY(!none.seen);
    QCOMPARE(quitsAfter.count(), 1);
}

void TestDialogs::aboutBoxShowsTheShortIdentifier_data()
{
    QTest::addColumn<QVariant>("uuid");
    QTest::addColumn<QString>("shortId");

    // The short identifier is what stands before the first dash once any braces are gone:
    // "{5e1f0c2a-9b3d-..." gives "5e1f0c2a".
    const QUuid uuid(QStringLiteral("{5e1f0c2a-9b3d-4c7e-8a11-0f2e3d4c5b6a}"));
    QTest::newRow("a QUuid") << QVariant(uuid) << "5e1f0c2a";
    QTest::newRow("text in braces") << QVariant(uuid.toString()) << "5e1f0c2a";
    QTest::newRow("text without braces")
        << QVariant(uuid.toString(QUuid::WithoutBraces)) << "5e1f0c2a";
    QTest::newRow("none stored") << QVariant() << "";
    // Without a dash the whole text is kept; with a dash in first place nothing comes before it,
    // so the identifier is empty. Neither value is a valid UUID, so the cut has to work on plain
    // text.
    QTest::newRow("no dash") << QVariant(QStringLiteral("abc")) << "abc";
    QTest::newRow("leading dash") << QVariant(QStringLiteral("-abc")) << "";
    // Shown as text: markup in the stored value never reaches the box as such.
    QTest::newRow("markup") << QVariant(QStringLiteral("<b>x</b>-1")) << "&lt;b&gt;x&lt;/b&gt;";
}

void TestDialogs::aboutBoxShowsTheShortIdentifier()
{
    QFETCH(QVariant, uuid);
    QFETCH(QString, shortId);

    // Construction stores an identifier of its own on a first run.
    serviceStore().remove(QStringLiteral("Uuid"));
    // The "none stored" row leaves the key removed, so the box has to cope with an identifier
    // missing after the start.
    if (uuid.isValid())
        serviceStore().setValue(QStringLiteral("Uuid"), uuid);

    QString text, title;
    QWidget *parent = nullptr;
    bool hasIcon = false;
    int buttonCount = 0;
    BoxAnswer answer([&](QMessageBox *box) {
        text = box->text();
        title = box->windowTitle();
        parent = box->parentWidget();
        hasIcon = !box->iconPixmap().isNull();
        buttonCount = box->buttons().size();
        box->buttons().first()->click();
    });
    service->openAbout();

    QVERIFY(answer.seen);
    // The identifier sits inside rich text, so it is expected already escaped: "<b>x</b>-1" is
    // first cut to "<b>x</b>", and its angle brackets then become entities.
    const QString head = QStringLiteral("<h3>Dravik Orlimo</h3><p>Version 1.1.0.1.781a7d0 - <em>")
        + shortId + QStringLiteral("</em></p>");
    QVERIFY2(text.startsWith(head), qPrintable(text));
    // The last paragraph names the maker, not the firm the widget is made
    // for, as holder of the rights.
    const QString rights = text.mid(text.lastIndexOf(QStringLiteral("<p>")));
    QVERIFY2(rights.contains(QStringLiteral("2014")), qPrintable(rights));
    QVERIFY2(rights.contains(QStringLiteral("Quentaro")), qPrintable(rights));
    QVERIFY2(!rights.contains(QStringLiteral("Dravik")), qPrintable(rights));
    QVERIFY(rights.endsWith(QStringLiteral("</p>")));
    // Counts the paragraphs, so the version comes first, the rights last, and one more stands
    // between them.
    QCOMPARE(text.count(QStringLiteral("<p>")), 3);
    QCOMPARE(title, QStringLiteral("Dravik Orlimo"));
    // Unlike the quit box, which has no parent, the about box belongs to the service's dialog
    // parent.
    QCOMPARE(parent, service->dialogParent);
    QVERIFY(hasIcon);
    QCOMPARE(buttonCount, 1);
}

void TestDialogs::trayMenuOpensTheBoxes_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("text");

    QTest::newRow("about") << "A propos"
                           << "<h3>Dravik Orlimo</h3>";
    QTest::newRow("quit") << "Quitter"
                          << "Fermeture de Orlimo";
}

void TestDialogs::trayMenuOpensTheBoxes()
{
    QFETCH(QString, item);
    QFETCH(QString, text);

    QMenu *menu = service->trayIcon->contextMenu();
    QVERIFY(menu);
    QAction *action = nullptr;
    // The item is found by its visible label, as a user finds it. If none matches, the pointer
    // stays null and the check below ends the test before the trigger.
    for (QAction *each : menu->actions()) {
        if (each->text() == item)
            action = each;
    }
    QVERIFY(action);

    QString shown;
    BoxAnswer answer([&](QMessageBox *box) {
        shown = box->text();
        // Rejecting ends either box without knowing its buttons, and for the quit box it counts as
        // a refusal, hence no quit() below.
        box->reject();
    });
    QSignalSpy quits(service.get(), SIGNAL(quit()));
    action->trigger();
    QVERIFY(answer.seen);
    // A prefix is enough to tell the boxes apart: the about text goes on after its heading.
    QVERIFY2(shown.startsWith(text), qPrintable(shown));
    QCOMPARE(quits.count(), 0);
}

void TestDialogs::everyBoxCarriesTheQuitBoxTitle_data()
{
    QTest::addColumn<QByteArray>("box");
    QTest::newRow("unreadable register") << QByteArray("unreadable");
    QTest::newRow("register that cannot be opened") << QByteArray("stop");
    QTest::newRow("register busy, may try again") << QByteArray("retry");
    QTest::newRow("guard that cannot start") << QByteArray("guard");
}

// The doctor meets one name on every box of the widget.
void TestDialogs::everyBoxCarriesTheQuitBoxTitle()
{
    QFETCH(QByteArray, box);
    // The expected title is read from the quit box itself rather than written here, so changing it
    // there obliges the other boxes to follow.
    QString quitTitle = QStringLiteral("unset");
    {
        BoxAnswer answer([&](QMessageBox *shown) {
            quitTitle = shown->windowTitle();
            cancel(shown);
        });
        service->closeIntent();
        QVERIFY(answer.seen);
    }
    QString title = QStringLiteral("unset");
    BoxAnswer answer([&](QMessageBox *shown) {
        title = shown->windowTitle();
        // Escape closes the box whichever buttons it carries, so one answer serves all the rows.
        QTest::keyClick(shown, Qt::Key_Escape);
    });
    const QString file = QStringLiteral("/home/m/Orlimo.sqlite");
    RegisterBox registerBox;
    // "stop" and "retry" open the same box and differ in the last argument, which is true for
    // "retry" alone. The remaining row, "guard", falls to the last branch.
    if (box == "unreadable")
        registerBox.unreadable(file, QStringLiteral("illisible"), file + ".unreadable-1");
    else if (box == "stop" || box == "retry")
        registerBox.cannotStart(file, QStringLiteral("le disque est plein"), box == "retry");
    else
        GuardFailure(GuardFailure::Folder, QStringLiteral("/run/x"), PrivateFolder::OtherOwner, 0)
            .tell();
    QVERIFY(answer.seen);
    QCOMPARE(title, quitTitle);
}

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
