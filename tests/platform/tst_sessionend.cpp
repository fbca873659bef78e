#include "platform/sessionend.h"

#include <QApplication>
#include <QMessageBox>
#include <QSignalSpy>
#include <QtTest>

#include <csignal>

// The end signals as the event loop sees them, in this process.
class TestSessionEnd : public QObject {
    Q_OBJECT
private slots:
    void signalsBecomeOneRequest_data();
    void signalsBecomeOneRequest();
    void endsTheProgramUnderAnOpenBox();
};

void TestSessionEnd::signalsBecomeOneRequest_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGHUP") << int(SIGHUP);
    QTest::newRow("SIGINT") << int(SIGINT);
}

void TestSessionEnd::signalsBecomeOneRequest()
{
    QFETCH(int, signal);
    SessionEnd end;
    QSignalSpy requested(&end, &SessionEnd::requested);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(std::raise(signal), 0);
    // Never from inside the handler: only the event loop delivers it.
    QCOMPARE(requested.count(), 0);
    QVERIFY(!end.isRequested());
    QTRY_COMPARE_WITH_TIMEOUT(requested.count(), 1, 10000);
    QVERIFY(end.isRequested());

    QCOMPARE(std::raise(SIGTERM), 0);
    QCOMPARE(std::raise(SIGHUP), 0);
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    QCOMPARE(requested.count(), 1);
}

// The session may end while the quit box is open: the request ends the box's
// loop and the program's alike, as main() wires it.
void TestSessionEnd::endsTheProgramUnderAnOpenBox()
{
    SessionEnd end;
    connect(&end, SIGNAL(requested()), qApp, SLOT(quit()));
    int answer = -1;
    QTimer::singleShot(0, [&answer] {
        QMessageBox box;
        box.setText(QStringLiteral("Fermeture de Orlimo"));
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        QTimer::singleShot(0, [] { std::raise(SIGTERM); });
        answer = box.exec();
    });
    // Without the request, the loops would never end.
    QTimer giveUp;
    giveUp.setSingleShot(true);
    connect(&giveUp, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    giveUp.start(30000);
    QCOMPARE(qApp->exec(), 0);
    QVERIFY(answer != -1);
    QVERIFY(answer != QMessageBox::Ok);
}

QTEST_MAIN(TestSessionEnd)
#include "tst_sessionend.moc"
