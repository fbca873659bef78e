/*
 * Tests SingleApplication from both sides of its message channel. For the first two tests main()
 * holds the primary instance in this process, and a helper process sends it messages that come out
 * as messageReceived and activateWindow. The last test leaves that instance alone and lets two
 * helpers play both parts, read through the lines they print. The tests share one application
 * object, so the raise target set by one is still there for the next.
 */
#include "app/singleapplication.h"
#include "guardhelperprocess.h"

#include <QWindow>
#include <QtTest>

// This process is the primary instance of its key; helpers are the later
// launches.
class TestSingleApplication : public QObject {
    Q_OBJECT
public:
    explicit TestSingleApplication(SingleApplication *app)
        : app(app)
    {
    }

private slots:
    // Has to stay first: slots run in declaration order, and it expects that no raise target has
    // been set yet.
    void primaryDecidesOnceAndSendsNothing();
    void signalsPerMessage_data();
    void signalsPerMessage();
    void coreApplicationsInOtherProcesses_data();
    void coreApplicationsInOtherProcesses();

private:
    SingleApplication *app;
};

void TestSingleApplication::primaryDecidesOnceAndSendsNothing()
{
    QCOMPARE(app->instanceKey(), QStringLiteral("single application test"));
    QCOMPARE(app->raiseTarget(), nullptr);
    QSignalSpy received(app, &SingleApplication::messageReceived);
    QVERIFY(!app->otherInstanceRunning());
    // Asked a second time, the primary must not mistake its own hold on the key for another
    // instance.
    QVERIFY(!app->otherInstanceRunning());
    QVERIFY(!app->sendMessage(QStringLiteral("activate")));
    // Gives a message wrongly delivered to the sender itself time to arrive.
    QTest::qWait(100);
    QVERIFY(received.isEmpty());
}

void TestSingleApplication::signalsPerMessage_data()
{
    QTest::addColumn<QString>("message");
    // The flags passed to setRaiseTarget, in order; the last column is how many activateWindow
    // signals one message then causes.
    QTest::addColumn<QList<bool>>("raiseCalls");
    QTest::addColumn<int>("activations");
    QTest::newRow("before any raise target") << "activate" << QList<bool>() << 0;
    QTest::newRow("raise target") << "activate" << QList<bool> { true } << 1;
    QTest::newRow("empty message") << "" << QList<bool> { true } << 1;
    QTest::newRow("any other text") << "startup" << QList<bool> { true } << 1;
    // Calls with true add up, so two give two signals for one message.
    QTest::newRow("raise target twice") << "activate" << QList<bool> { true, true } << 2;
    // A single false takes back both earlier calls, not just the latest.
    QTest::newRow("twice, then off") << "activate" << QList<bool> { true, true, false } << 0;
    QTest::newRow("off, then on") << "activate" << QList<bool> { true, false, true } << 1;
}

void TestSingleApplication::signalsPerMessage()
{
    QFETCH(QString, message);
    QFETCH(QList<bool>, raiseCalls);
    QFETCH(int, activations);

    QWindow first;
    QWindow last;
    // Clears what the previous row left switched on; without it the counts would carry over.
    app->setRaiseTarget(nullptr, false);
    // Only the final call gets `last`: with three flags the targets are first, first, last. The
    // check below thus shows that the newest target replaces the older one, even when its flag is
    // false.
    for (int i = 0; i < raiseCalls.size(); ++i)
        app->setRaiseTarget(i + 1 < raiseCalls.size() ? &first : &last, raiseCalls.at(i));
    if (!raiseCalls.isEmpty())
        QCOMPARE(app->raiseTarget(), &last);

    QStringList emitted;
    // Declared after `emitted`, so it is destroyed first and takes the connections with it before
    // the list they write to is gone.
    QObject receiver;
    connect(app, &SingleApplication::messageReceived, &receiver,
        [&](const QString &text) { emitted << QLatin1String("message ") + text; });
    connect(app, &SingleApplication::activateWindow, &receiver,
        [&] { emitted << QStringLiteral("activate window"); });

    GuardHelperProcess second({ QStringLiteral("core"), app->instanceKey(), message });
    QCOMPARE(second.nextLine(), QStringLiteral("secondary"));
    QCOMPARE(second.nextLine(), QStringLiteral("sent 1"));
    QTRY_VERIFY(!emitted.isEmpty());
    // One more pause, so that a surplus signal would land in the list before it is compared.
    QTest::qWait(50);

    // Both signals go into one list, which also fixes their order: the message first, then the
    // activations.
    QStringList expected { QLatin1String("message ") + message };
    for (int i = 0; i < activations; ++i)
        expected << QStringLiteral("activate window");
    QCOMPARE(emitted, expected);
}

void TestSingleApplication::coreApplicationsInOtherProcesses_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("instanceKey");
    QTest::newRow("given key") << "core test"
                               << "core test";
    // For "-" the helper is expected to report its own path in lower case as the key.
    QTest::newRow("executable path") << "-" << QString::fromLocal8Bit(GUARDHELPER_PATH).toLower();
}

void TestSingleApplication::coreApplicationsInOtherProcesses()
{
    QFETCH(QString, key);
    QFETCH(QString, instanceKey);
    GuardHelperProcess first({ QStringLiteral("core"), key, QString() });
    // Waiting for this line settles who is primary before the second helper starts.
    QCOMPARE(first.nextLine(), QLatin1String("primary ") + instanceKey);
    GuardHelperProcess second({ QStringLiteral("core"), key, QStringLiteral("hello") });
    QCOMPARE(second.nextLine(), QStringLiteral("secondary"));
    QCOMPARE(second.nextLine(), QStringLiteral("sent 1"));
    QCOMPARE(first.nextLine(), QStringLiteral("received hello"));
    QTRY_COMPARE(second.state(), QProcess::NotRunning);
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
}

// Written out rather than left to a QTEST macro, because the application under test is itself the
// application object and must exist before the tests run.
int main(int argc, char **argv)
{
    SingleApplication app(QStringLiteral("single application test"), argc, argv);
    TestSingleApplication test(&app);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_singleapplication.moc"
