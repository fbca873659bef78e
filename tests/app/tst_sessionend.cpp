#include "app/localpeer.h"
#include "app/lockedfile.h"
#include "owndisplay.h"
#include "platform/privatefolder.h"
#include "widgetprocess.h"

#include <QLocalServer>
#include <QProcess>
#include <QSettings>
#include <QTemporaryFile>
#include <QUuid>
#include <QtTest>

#include <csignal>
#include <memory>
#include <vector>

// The real executable, ended by the signals that a session's end, a shutdown
// or a user sends, on an X display of its own.
class TestSessionEnd : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void signalEndsTheWidgetCleanly_data();
    void signalEndsTheWidgetCleanly();

private:
    QProcess *launch();
    // Hands "activate" over as a later launch would; the answer, or empty.
    QByteArray handOver(int timeout) const
    {
        return handOverActivate(names.serverPath, timeout, timeout, timeout);
    }
    static QSettings store()
    {
        return QSettings(QStringLiteral("Dravik Orlimo"), QStringLiteral("Quentaro"));
    }

    LocalPeer::Names names;
    QTemporaryFile deployment;
    std::vector<std::unique_ptr<QProcess>> widgets;
    OwnDisplay display;
    QProcessEnvironment environment;
};

void TestSessionEnd::initTestCase()
{
    // The widgets take the signals as a session's programs do, not as the
    // ignored ones of a background job.
    for (const int signal : { SIGTERM, SIGHUP, SIGINT })
        std::signal(signal, SIG_DFL);

    names = LocalPeer::deriveNames(QString(),
        QFileInfo(QStringLiteral(DRAVIKORLIMO_PATH)).canonicalFilePath(),
        Session::resolveIdFunction(), PrivateFolder::temporary().path);

    const QString failure = display.start();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    environment = display.environment();

    // No statistics post leaves the machine.
    QVERIFY(deployment.open());
    deployment.write("StatisticsHost=127.0.0.1:9\n");
    deployment.flush();
    environment.insert(QStringLiteral("ORLIMO_DEPLOYMENT_FILE"), deployment.fileName());
}

void TestSessionEnd::init()
{
    store().clear();
    QFile::remove(store().fileName());
    QLocalServer::removeServer(names.serverPath);
}

void TestSessionEnd::cleanup()
{
    for (const auto &widget : widgets) {
        widget->kill();
        widget->waitForFinished();
    }
    widgets.clear();
}

QProcess *TestSessionEnd::launch()
{
    widgets.emplace_back(new QProcess);
    QProcess *process = widgets.back().get();
    process->setProcessEnvironment(environment);
    process->setStandardOutputFile(QProcess::nullDevice());
    // Without "startup": the main view shows at once.
    process->start(QStringLiteral(DRAVIKORLIMO_PATH), QStringList());
    return process;
}

void TestSessionEnd::signalEndsTheWidgetCleanly_data()
{
    // The second signal, when there is one, is sent over and over from the
    // moment the first is sent until the widget is gone.
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::newRow("SIGTERM") << int(SIGTERM) << 0;
    QTest::newRow("SIGHUP") << int(SIGHUP) << 0;
    QTest::newRow("SIGINT") << int(SIGINT) << 0;
    QTest::newRow("SIGTERM, then SIGINT while it ends") << int(SIGTERM) << int(SIGINT);
    QTest::newRow("SIGHUP, then SIGTERM while it ends") << int(SIGHUP) << int(SIGTERM);
    QTest::newRow("SIGINT, then SIGHUP while it ends") << int(SIGINT) << int(SIGHUP);
}

void TestSessionEnd::signalEndsTheWidgetCleanly()
{
    QFETCH(int, first);
    QFETCH(int, second);

    QProcess *widget = launch();
    QVERIFY(waitUntilLoaded(widget));
    const pid_t pid = pid_t(widget->processId());
    QCOMPARE(::kill(pid, first), 0);
    QElapsedTimer clock;
    clock.start();
    // Until it is reaped its number cannot go to another process.
    while (second && widget->state() != QProcess::NotRunning && clock.elapsed() < 30000) {
        ::kill(pid, second);
        widget->waitForFinished(1);
    }
    QVERIFY2(endedWithZero(widget, 30000),
        qPrintable(QStringLiteral("status %1, code %2: %3")
                       .arg(widget->exitStatus())
                       .arg(widget->exitCode())
                       .arg(QString::fromLocal8Bit(widget->readAllStandardError()))));

    // The settings file whole, and no lock of a write cut short beside it.
    const QString settingsFile = store().fileName();
    QVERIFY(QFileInfo(settingsFile).size() > 0);
    QSettings settings(settingsFile, QSettings::IniFormat);
    QCOMPARE(settings.status(), QSettings::NoError);
    QVERIFY(!settings.value(QStringLiteral("Uuid")).value<QUuid>().isNull());
    QCOMPARE(settings.value(QStringLiteral("OSType")).toString(), QStringLiteral("Windows"));
    QCOMPARE(settings.value(QStringLiteral("LaunchCounter")).toInt(), 1);
    QVERIFY(settings.value(QStringLiteral("PatientsCounter")).isValid());
    QVERIFY(!QFileInfo::exists(settingsFile + QLatin1String(".lock")));

    // The guard let go: no socket left, and the lock is free to take.
    QVERIFY(!QFileInfo::exists(names.serverPath));
    {
        LocalPeerPrivate::LockedFile lock(names.lockFilePath);
        QVERIFY(lock.open(QIODevice::ReadWrite));
        QVERIFY(lock.lock(LocalPeerPrivate::LockedFile::ExclusiveLock, false));
        QVERIFY(lock.unlock());
    }

    // The next launch finds no primary instance and becomes it, and its main
    // view shows and answers. That no stale lock holds it up is what the
    // checks above make sure of; the deadline only spares a busy machine.
    QElapsedTimer sinceLaunch;
    sinceLaunch.start();
    QProcess *next = launch();
    QTRY_VERIFY2_WITH_TIMEOUT(display.visibleWindows(next).size() == 1,
        qPrintable(QStringLiteral("no view after %1 ms; the launch said: %2")
                       .arg(sinceLaunch.elapsed())
                       .arg(QString::fromLocal8Bit(next->readAllStandardError()))),
        60000);
    QCOMPARE(handOver(int(qMax<qint64>(60000 - sinceLaunch.elapsed(), 5000))), QByteArray("ack"));
    qInfo("The next launch showed its view and answered after %lld ms", sinceLaunch.elapsed());
    QCOMPARE(next->state(), QProcess::Running);
    QVERIFY(waitUntilLoaded(next));
    QCOMPARE(::kill(pid_t(next->processId()), SIGTERM), 0);
    QVERIFY(endedWithZero(next, 30000));
    QCOMPARE(store().value(QStringLiteral("LaunchCounter")).toInt(), 2);
    QVERIFY(!QFileInfo::exists(settingsFile + QLatin1String(".lock")));
    QVERIFY(!QFileInfo::exists(names.serverPath));
}

QTEST_GUILESS_MAIN(TestSessionEnd)
#include "tst_sessionend.moc"
