/*
 * Runs the real widget as separate processes and judges it from outside: by exit codes, by the
 * socket it creates, by its answer to a handed-over "activate" and by its windows on a private X
 * display. initTestCase() works out the socket path the widgets are expected to use and starts
 * that display. launch() keeps each process so that cleanup() can end it, and init() clears the
 * socket path that the tests share. A typical test starts a first widget, waits for its socket,
 * starts a second that must exit with zero, then checks that the first still runs.
 */
#include "app/localpeer.h"
#include "owndisplay.h"
#include "plant.h"
#include "platform/privatefolder.h"
#include "widgetprocess.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QtTest>

#include <memory>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// The guard end to end, with the real executable.
class TestGuard : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void secondLaunchShowsTheMainView_data();
    void secondLaunchShowsTheMainView();
    void killedPrimaryIsReplaced();
    void thirtyLaunchesAtOnceLeaveOne();
    void brokenPeersDoNotStopTheWidget();
    void withoutOpenGLTheViewsShow();
    void guardFilesAreInThePrivateFolder_data();
    void guardFilesAreInThePrivateFolder();
    void plantedSharedNamesChangeNothing_data();
    void plantedSharedNamesChangeNothing();
    void launchThatCannotGuardSaysWhy_data();
    void launchThatCannotGuardSaysWhy();

private:
    QProcess *launch(const QStringList &arguments,
        const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());
    // Waits until the widget started last listens.
    bool waitUntilListening(int timeout = 30000) const
    {
        return waitForSocket(socketPath, timeout);
    }
    static bool waitForSocket(const QString &path, int timeout = 30000);
    // Hands "activate" to the running widget as a later launch would, and
    // returns its answer.
    QByteArray handOver(int timeout = 15000) const { return handOverAt(socketPath, timeout); }
    static QByteArray handOverAt(const QString &path, int timeout = 15000)
    {
        return handOverActivate(path, 5000, 1000, timeout);
    }

    QString executable;
    // Also names the files that plantedSharedNamesChangeNothing() puts in the shared temporary
    // folder.
    QString serverName;
    QString socketPath;
    // Owns the processes. The pointers that launch() returns stay valid while the vector grows,
    // because only the unique_ptrs move, and end with cleanup().
    std::vector<std::unique_ptr<QProcess>> widgets;
    OwnDisplay display;
    QProcessEnvironment onDisplay;
};

void TestGuard::initTestCase()
{
    // The path goes into deriveNames(), whose result has to match the names the widget uses
    // itself; otherwise the tests would wait for a socket that never appears.
    executable = QFileInfo(QStringLiteral(DRAVIKORLIMO_PATH)).canonicalFilePath();
    // The widgets share this process's folders unless a test says otherwise.
    const LocalPeer::Names names = LocalPeer::deriveNames(
        QString(), executable, Session::resolveIdFunction(), PrivateFolder::temporary().path);
    serverName = names.serverName;
    socketPath = names.serverPath;

    const QString failure = display.start();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    onDisplay = display.environment();
}

void TestGuard::init()
{
    // A widget killed by an earlier test leaves its socket behind.
    QLocalServer::removeServer(socketPath);
}

// Runs after a failed test too, so no test has to end its own widgets. Processes that have already
// ended pass through both calls unharmed.
void TestGuard::cleanup()
{
    for (const auto &widget : widgets) {
        widget->kill();
        widget->waitForFinished();
    }
    widgets.clear();
}

QProcess *TestGuard::launch(const QStringList &arguments, const QProcessEnvironment &environment)
{
    widgets.emplace_back(new QProcess);
    QProcess *process = widgets.back().get();
    process->setProcessEnvironment(environment);
    // Standard error stays a pipe: waitUntilLoaded() looks for its trace there, and some tests
    // search it for messages.
    process->setStandardOutputFile(QProcess::nullDevice());
    process->start(QStringLiteral(DRAVIKORLIMO_PATH), arguments);
    return process;
}

// Looks only for the path and does not connect, so a socket left by a killed widget would count as
// well. A test that replaces a widget has to wait for an answer instead.
bool TestGuard::waitForSocket(const QString &path, int timeout)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeout) {
        if (QFileInfo(path).exists())
            return true;
        QTest::qWait(20);
    }
    return false;
}

// "startup" shows no view on a first launch, but as a second launch it must bring up the view of
// the running widget just as a plain launch does.
void TestGuard::secondLaunchShowsTheMainView_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no argument") << QStringList();
    QTest::newRow("startup") << QStringList { QStringLiteral("startup") };
}

void TestGuard::secondLaunchShowsTheMainView()
{
    QFETCH(QStringList, arguments);
    QProcess *first = launch({ QStringLiteral("startup") }, onDisplay);
    QVERIFY(waitUntilListening());
    // A view shown at start would be up by the first count.
    QVERIFY(waitUntilLoaded(first));
    // With no window at this point, the one counted below can only be due to the second launch.
    QCOMPARE(display.visibleWindows(first), QStringList());

    QVERIFY(endedWithZero(launch(arguments, onDisplay)));
    // Polled, since the second process may end before the first has mapped its window.
    QTRY_COMPARE_WITH_TIMEOUT(display.visibleWindows(first).size(), 1, 30000);
    QCOMPARE(first->state(), QProcess::Running);
}

void TestGuard::killedPrimaryIsReplaced()
{
    QProcess *first = launch({ QStringLiteral("startup") });
    QVERIFY(waitUntilListening());
    QCOMPARE(handOver(), QByteArray("ack"));
    first->kill();
    first->waitForFinished();
    // The case under test depends on this: the next launch must meet a socket file behind which
    // nobody listens.
    QVERIFY(QFileInfo(socketPath).exists());

    QProcess *next = launch({ QStringLiteral("startup") });
    // The old socket file would satisfy waitUntilListening() at once. An "ack" can only come from
    // the replacement, as the first process is gone; handing over is repeated until it does.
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
    // QTRY keeps the event loop running, through which QProcess learns that a child has ended.
    QTRY_COMPARE_WITH_TIMEOUT(running(), 1, 90000);
    // The count could pass through one on its way to zero. The pause gives the last process time
    // to end as well, if it is going to.
    QTest::qWait(500);
    QCOMPARE(running(), 1);
    // Crashes would bring the count down to one too, so the 29 that ended must each have exited
    // with zero.
    for (QProcess *process : launches) {
        if (process->state() == QProcess::NotRunning)
            QVERIFY(endedWithZero(process));
    }
    QCOMPARE(handOver(), QByteArray("ack"));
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
    // The first four bytes are the length, highest byte first. 00000008 announces the eight bytes
    // of "activate", so after "act" five are still due; ffffffff is -1 as a signed number, and
    // 7fffffff is 2147483647.
    const Peer peers[] = {
        { "connects and stalls", QByteArray(), false },
        { "stalls inside the text", QByteArray::fromHex("00000008") + "act", false },
        { "closes inside the text", QByteArray::fromHex("00000008") + "act", true },
        { "announces a negative length", QByteArray::fromHex("ffffffff") + "activate", false },
        { "announces 2 GiB", QByteArray::fromHex("7fffffff") + "activate", false },
    };
    // The socket lives until the end of its round, so a peer that does not close is still
    // connected while handOver() has to get its answer.
    for (const Peer &peer : peers) {
        QLocalSocket broken;
        broken.connectToServer(socketPath);
        QVERIFY2(broken.waitForConnected(1000), peer.what);
        broken.write(peer.bytes);
        broken.waitForBytesWritten(1000);
        if (peer.close)
            broken.disconnectFromServer();
        QVERIFY2(handOver() == "ack", peer.what);
    }
}

void TestGuard::withoutOpenGLTheViewsShow()
{
    // Offscreen offers OpenGL but gives no context: with the scene graph left
    // to Qt, the first view shown aborts the widget.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Either variable, if set around the test, would choose the scene graph in place of the
    // widget.
    environment.remove(QStringLiteral("QT_QUICK_BACKEND"));
    environment.remove(QStringLiteral("QMLSCENE_DEVICE"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess *first = launch({ QStringLiteral("startup") }, environment);
    QVERIFY(waitUntilListening());

    QVERIFY(endedWithZero(launch({}, environment)));
    // Answered after the view was shown, and again after it was shown once
    // more: the widget lives on.
    QCOMPARE(handOver(), QByteArray("ack"));
    QCOMPARE(handOver(), QByteArray("ack"));
    QCOMPARE(first->state(), QProcess::Running);
    // Holds everything the widget wrote so far, since nothing has read the channel before;
    // waitUntilLoaded() would have consumed part of it.
    const QString errors = QString::fromLocal8Bit(first->readAllStandardError());
    QVERIFY2(
        !errors.contains(QLatin1String("Failed to create OpenGL context")), qPrintable(errors));
}

void TestGuard::guardFilesAreInThePrivateFolder_data()
{
    QTest::addColumn<bool>("runtimeFolder");
    QTest::newRow("runtime folder") << true;
    QTest::newRow("no runtime folder: a folder of our own") << false;
}

void TestGuard::guardFilesAreInThePrivateFolder()
{
    QFETCH(bool, runtimeFolder);
    QTemporaryDir shared;
    QVERIFY(shared.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), shared.path());
    // Taken from this process's environment, where TMPDIR is unchanged; it is the folder expected
    // when the runtime folder is available.
    QString folder = PrivateFolder::temporary().path;
    if (!runtimeFolder) {
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        // Qt's own fallback there, refused, leaves the folder of our own.
        QVERIFY(QFile(shared.filePath(QStringLiteral("runtime-")
                          + QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name)))
                    .open(QIODevice::WriteOnly));
        // For the effective user id 1000 this is "DravikOrlimo-1000" inside the shared folder.
        folder = shared.filePath(QStringLiteral("DravikOrlimo-%1").arg(::geteuid()));
    }
    const LocalPeer::Names names
        = LocalPeer::deriveNames(QString(), executable, Session::resolveIdFunction(), folder);

    QProcess *first = launch({ QStringLiteral("startup") }, environment);
    QVERIFY(waitForSocket(names.serverPath));
    QVERIFY(endedWithZero(launch({}, environment)));
    QCOMPARE(handOverAt(names.serverPath), QByteArray("ack"));
    QCOMPARE(first->state(), QProcess::Running);

    struct stat info;
    // lstat() does not follow links, so a link in place of the folder, socket or lock file fails
    // the type checks.
    QCOMPARE(::lstat(QFile::encodeName(folder).constData(), &info), 0);
    QVERIFY(S_ISDIR(info.st_mode));
    QCOMPARE(info.st_mode & 0777, mode_t(0700));
    QCOMPARE(::lstat(QFile::encodeName(names.serverPath).constData(), &info), 0);
    QVERIFY(S_ISSOCK(info.st_mode));
    QCOMPARE(::lstat(QFile::encodeName(names.lockFilePath).constData(), &info), 0);
    QVERIFY(S_ISREG(info.st_mode));
    // QDir::System makes the listing include sockets and broken links, which would otherwise go
    // unnoticed.
    QCOMPARE(
        QDir(shared.path())
            .entryList({ QStringLiteral("singleinstance-*") }, QDir::AllEntries | QDir::System),
        QStringList());
}

void TestGuard::plantedSharedNamesChangeNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Plant::Kind>("plant");
    // What another account could put in the shared temporary folder under
    // the names the guard used to have there; nothing planted stands for a
    // socket that listens.
    QTest::newRow("file at the lock file's name") << "-lockfile" << Plant::File;
    QTest::newRow("folder at the lock file's name") << "-lockfile" << Plant::Folder;
    QTest::newRow("link at the lock file's name") << "-lockfile" << Plant::LinkToNothing;
    QTest::newRow("folder at the socket's name") << "" << Plant::Folder;
    QTest::newRow("link at the socket's name") << "" << Plant::LinkToNothing;
    QTest::newRow("socket listening at the socket's name") << "" << Plant::Nothing;
}

void TestGuard::plantedSharedNamesChangeNothing()
{
    QFETCH(QString, name);
    QFETCH(Plant::Kind, plant);
    const QString planted = QDir::tempPath() + QLatin1Char('/') + serverName + name;
    const QByteArray plantedBytes = QFile::encodeName(planted);
    const QString target = QDir::tempPath() + QLatin1String("/planted target");
    // Whatever an earlier row left behind.
    QFile::remove(planted);
    // remove() handles files and links, rmdir() an empty folder. Their results don't matter when
    // nothing is there, but mkdir() and symlink() in Plant::at() fail on a name still taken.
    QDir().rmdir(planted);
    QVERIFY(Plant::at(plant, planted, target));
    // Lives to the end of the test, so that a connection from either widget would still be found
    // by the last checks.
    QLocalServer server;
    if (plant == Plant::Nothing)
        QVERIFY(server.listen(planted));
    struct stat before;
    QCOMPARE(::lstat(plantedBytes.constData(), &before), 0);

    QProcess *first = launch({ QStringLiteral("startup") }, onDisplay);
    QVERIFY(waitUntilListening());
    QVERIFY(endedWithZero(launch({}, onDisplay)));
    QTRY_COMPARE_WITH_TIMEOUT(display.visibleWindows(first).size(), 1, 30000);
    QCOMPARE(first->state(), QProcess::Running);

    struct stat after;
    QCOMPARE(::lstat(plantedBytes.constData(), &after), 0);
    // Mode, inode and size together show that the planted entry was not given other permissions,
    // replaced or filled: a planted file still has its four bytes "kept".
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_size, before.st_size);
    // Opening the dangling link to create a file would have created its target.
    QVERIFY(!QFileInfo::exists(target));
    QVERIFY(!server.hasPendingConnections());
    // Also picks up a connection that has arrived but that the server has not yet taken in,
    // without waiting for one.
    QVERIFY(!server.waitForNewConnection(0));
}

void TestGuard::launchThatCannotGuardSaysWhy_data()
{
    QTest::addColumn<QString>("plant");
    QTest::addColumn<QString>("cause");
    QTest::newRow("lock file is a link") << "link"
                                         << "est un lien symbolique";
    // Not even root may make a folder in /proc.
    QTest::newRow("no runtime folder, unusable temporary folder")
        << "no folder"
        << "ne peut être ni créé ni ouvert";
}

void TestGuard::launchThatCannotGuardSaysWhy()
{
    QFETCH(QString, plant);
    QFETCH(QString, cause);
    QProcessEnvironment environment = onDisplay;
    const QString target = QDir::tempPath() + QLatin1String("/link target");
    QString faulty = socketPath + QLatin1String("-lockfile");
    // A lock file from an earlier widget would make symlink() fail.
    QFile::remove(faulty);
    if (plant == QLatin1String("link")) {
        QVERIFY(Plant::at(Plant::LinkToNothing, faulty, target));
    } else {
        // Both variables have to change: with a runtime folder at hand, the temporary folder would
        // not be tried.
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        environment.insert(QStringLiteral("TMPDIR"), QStringLiteral("/proc"));
        // Here the message must name the folder, not the lock file.
        faulty = QStringLiteral("/proc/DravikOrlimo-%1").arg(::geteuid());
    }

    QProcess *widget = launch({}, environment);
    // The box holds the process until it is closed, so it has to be found before the exit can be
    // awaited.
    QTRY_COMPARE_WITH_TIMEOUT(display.visibleWindows(widget).size(), 1, 30000);
    const QString box = display.visibleWindows(widget).at(0);
    // Titled as every box of the widget: by the program's name.
    QCOMPARE(display.xdotool({ QStringLiteral("getwindowname"), box }).trimmed(),
        QFileInfo(executable).fileName());
    // The doctor reads it and closes it.
    display.xdotool({ QStringLiteral("windowfocus"), QStringLiteral("--sync"), box,
        QStringLiteral("key"), QStringLiteral("Return") });
    QVERIFY(widget->waitForFinished(30000));
    QCOMPARE(widget->exitStatus(), QProcess::NormalExit);
    // Tells this failure from a launch that handed over to a running widget, which exits with
    // zero.
    QCOMPARE(widget->exitCode(), 1);
    const QString errors = QString::fromLocal8Bit(widget->readAllStandardError());
    QVERIFY2(errors.contains(QStringLiteral("Le widget Orlimo ne peut pas démarrer. ")),
        qPrintable(errors));
    QVERIFY2(errors.contains(QStringLiteral("« %1 »").arg(faulty)), qPrintable(errors));
    QVERIFY2(errors.contains(cause), qPrintable(errors));
    QVERIFY(!QFileInfo::exists(target));
    // Widgets of other tests use the same lock file path and would be refused as long as the link
    // is there.
    if (plant == QLatin1String("link"))
        QFile::remove(faulty);
}

// This process needs no GUI application: the windows belong to the widgets, and the display only
// starts in initTestCase().
QTEST_GUILESS_MAIN(TestGuard)
#include "tst_guard.moc"
