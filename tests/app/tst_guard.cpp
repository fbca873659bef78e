#include "app/localpeer.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QtTest>

#include <memory>
#include <vector>

// The guard end to end, with the real executable.
class TestGuard : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void secondLaunchShowsTheMainView_data();
    void secondLaunchShowsTheMainView();
    void killedPrimaryIsReplaced();
    void thirtyLaunchesAtOnceLeaveOne();
    void unusableTemporaryFolderMakesEveryLaunchEnd();
    void brokenPeersDoNotStopTheWidget();

private:
    QProcess *launch(const QStringList &arguments,
        const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment(),
        QProcess::ProcessChannelMode errors = QProcess::ForwardedErrorChannel);
    // Waits until the widget started last listens.
    bool waitUntilListening(int timeout = 30000);
    // Waits until a widget launched with its error output kept has counted
    // the register for the first time: its documents have loaded by then.
    static bool waitUntilLoaded(QProcess *process, int timeout = 60000);
    // Hands "activate" to the running widget as a later launch would, and
    // returns its answer.
    QByteArray handOver(int timeout = 15000);
    static bool endedWithZero(QProcess *process, int timeout = 60000);
    QStringList visibleWindows(QProcess *process);

    QString serverName;
    QString socketPath;
    std::vector<std::unique_ptr<QProcess>> widgets;
    QProcess display;
    QProcessEnvironment onDisplay;
};

void TestGuard::initTestCase()
{
    const QString executable = QFileInfo(QStringLiteral(DRAVIKORLIMO_PATH)).canonicalFilePath();
    const LocalPeer::Names names = LocalPeer::deriveNames(
        QString(), executable, Session::resolveIdFunction(), QDir::tempPath());
    serverName = names.serverName;
    socketPath = QDir::tempPath() + QLatin1Char('/') + serverName;

    // A display of our own, whose number the server picks and tells.
    display.start(QStringLiteral("Xvfb"),
        { QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
            QStringLiteral("0"), QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
            QStringLiteral("tcp") });
    QVERIFY2(display.waitForStarted(), "Xvfb is missing (tools/packages.txt: xvfb)");
    QTRY_VERIFY_WITH_TIMEOUT(display.canReadLine(), 10000);
    const QString number = QString::fromLatin1(display.readLine()).trimmed();
    onDisplay = QProcessEnvironment::systemEnvironment();
    onDisplay.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + number);
    onDisplay.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
}

void TestGuard::cleanupTestCase()
{
    display.terminate();
    display.waitForFinished();
}

void TestGuard::init()
{
    // A widget killed by an earlier test leaves its socket behind.
    QLocalServer::removeServer(serverName);
}

void TestGuard::cleanup()
{
    for (const auto &widget : widgets) {
        widget->kill();
        widget->waitForFinished();
    }
    widgets.clear();
}

QProcess *TestGuard::launch(const QStringList &arguments, const QProcessEnvironment &environment,
    QProcess::ProcessChannelMode errors)
{
    widgets.emplace_back(new QProcess);
    QProcess *process = widgets.back().get();
    process->setProcessEnvironment(environment);
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setProcessChannelMode(errors);
    process->start(QStringLiteral(DRAVIKORLIMO_PATH), arguments);
    return process;
}

bool TestGuard::waitUntilListening(int timeout)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeout) {
        if (QFileInfo(socketPath).exists())
            return true;
        QTest::qWait(20);
    }
    return false;
}

bool TestGuard::waitUntilLoaded(QProcess *process, int timeout)
{
    QElapsedTimer clock;
    clock.start();
    QByteArray traced;
    process->setReadChannel(QProcess::StandardError);
    while (clock.elapsed() < timeout) {
        traced += process->readAllStandardError();
        if (traced.startsWith("icon ") || traced.contains("\nicon "))
            return true;
        if (process->state() == QProcess::NotRunning)
            return false;
        process->waitForReadyRead(100);
    }
    return false;
}

QByteArray TestGuard::handOver(int timeout)
{
    QLocalSocket socket;
    socket.connectToServer(serverName);
    if (!socket.waitForConnected(1000))
        return QByteArray();
    socket.write(QByteArray::fromHex("00000008") + "activate");
    if (!socket.waitForBytesWritten(1000) || !socket.waitForReadyRead(timeout))
        return QByteArray();
    return socket.read(3);
}

bool TestGuard::endedWithZero(QProcess *process, int timeout)
{
    if (process->state() != QProcess::NotRunning && !process->waitForFinished(timeout))
        return false;
    return process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
}

QStringList TestGuard::visibleWindows(QProcess *process)
{
    QProcess search;
    search.setProcessEnvironment(onDisplay);
    search.start(QStringLiteral("xdotool"),
        { QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
            QString::number(process->processId()) });
    search.waitForFinished();
    return QString::fromLatin1(search.readAllStandardOutput())
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void TestGuard::secondLaunchShowsTheMainView_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no argument") << QStringList();
    QTest::newRow("startup") << QStringList { QStringLiteral("startup") };
}

void TestGuard::secondLaunchShowsTheMainView()
{
    QFETCH(QStringList, arguments);
    QProcess *first = launch({ QStringLiteral("startup") }, onDisplay, QProcess::SeparateChannels);
    QVERIFY(waitUntilListening());
    // A view shown at start would be up by the first count.
    QVERIFY(waitUntilLoaded(first));
    QCOMPARE(visibleWindows(first), QStringList());

    QVERIFY(endedWithZero(launch(arguments, onDisplay)));
    QTRY_COMPARE_WITH_TIMEOUT(visibleWindows(first).size(), 1, 30000);
    QCOMPARE(first->state(), QProcess::Running);
}

void TestGuard::killedPrimaryIsReplaced()
{
    QProcess *first = launch({ QStringLiteral("startup") });
    QVERIFY(waitUntilListening());
    QCOMPARE(handOver(), QByteArray("ack"));
    first->kill();
    first->waitForFinished();
    QVERIFY(QFileInfo(socketPath).exists());

    QProcess *next = launch({ QStringLiteral("startup") });
    QTRY_COMPARE_WITH_TIMEOUT(handOver(), QByteArray("ack"), 60000);
    QVERIFY(endedWithZero(launch({})));
    QCOMPARE(next->state(), QProcess::Running);
}

void TestGuard::thirtyLaunchesAtOnceLeaveOne()
{
    std::vector<QProcess *> launches;
    for (int i = 0; i < 30; ++i)
        launches.push_back(launch({ QStringLiteral("startup") }));

    auto running = [&] {
        int count = 0;
        for (QProcess *process : launches)
            count += process->state() != QProcess::NotRunning;
        return count;
    };
    QTRY_COMPARE_WITH_TIMEOUT(running(), 1, 90000);
    QTest::qWait(500);
    QCOMPARE(running(), 1);
    for (QProcess *process : launches) {
        if (process->state() == QProcess::NotRunning)
            QVERIFY(endedWithZero(process));
    }
    QCOMPARE(handOver(), QByteArray("ack"));
}

void TestGuard::unusableTemporaryFolderMakesEveryLaunchEnd()
{
    // A folder where not even root may create the lock file.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), QStringLiteral("/proc"));
    QProcess *first = launch({}, environment);
    QProcess *second = launch({}, environment);
    QVERIFY(endedWithZero(first));
    QVERIFY(endedWithZero(second));
}

void TestGuard::brokenPeersDoNotStopTheWidget()
{
    launch({ QStringLiteral("startup") });
    QVERIFY(waitUntilListening());
    QCOMPARE(handOver(), QByteArray("ack"));

    struct Peer {
        const char *what;
        QByteArray bytes;
        bool close;
    };
    const Peer peers[] = {
        { "connects and stalls", QByteArray(), false },
        { "stalls inside the text", QByteArray::fromHex("00000008") + "act", false },
        { "closes inside the text", QByteArray::fromHex("00000008") + "act", true },
        { "announces a negative length", QByteArray::fromHex("ffffffff") + "activate", false },
        { "announces 2 GiB", QByteArray::fromHex("7fffffff") + "activate", false },
    };
    for (const Peer &peer : peers) {
        QLocalSocket broken;
        broken.connectToServer(serverName);
        QVERIFY2(broken.waitForConnected(1000), peer.what);
        broken.write(peer.bytes);
        broken.waitForBytesWritten(1000);
        if (peer.close)
            broken.disconnectFromServer();
        QVERIFY2(handOver() == "ack", peer.what);
    }
}

QTEST_GUILESS_MAIN(TestGuard)
#include "tst_guard.moc"
