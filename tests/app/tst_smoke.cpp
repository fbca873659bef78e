#include <QProcess>
#include <QSettings>
#include <QTemporaryFile>
#include <QUuid>
#include <QtTest>
#include <sys/stat.h>

// The real executable, started as the session starts it, headless.
class TestSmoke : public QObject {
    Q_OBJECT
private slots:
    void init();
    void startupRunWritesTheSettingsAndLoadsCleanly();
    void firstRunCopiesTheSiblingsIdentifier();

private:
    // Runs the widget with "startup" until it has counted the register for
    // the first time (its documents have loaded by then) and stored the
    // count, ends it and returns what it printed.
    static QString runUntilFirstCount();
    static QSettings store()
    {
        return QSettings(QStringLiteral("Dravik Orlimo"), QStringLiteral("Quentaro"));
    }
};

void TestSmoke::init()
{
    store().clear();
    QSettings(QStringLiteral("Dravik Pastrel"), QStringLiteral("Quentaro")).clear();
}

QString TestSmoke::runUntilFirstCount()
{
    // No statistics post, nor the name lookup before it, leaves the test
    // machine.
    QTemporaryFile deployment;
    if (!deployment.open())
        return QStringLiteral("Error: no deployment file: ") + deployment.errorString();
    deployment.write("StatisticsHost=127.0.0.1:9\n");
    deployment.flush();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ORLIMO_DEPLOYMENT_FILE"), deployment.fileName());

    // The settings file is replaced whole at every write: a new file.
    const QByteArray settingsPath = QFile::encodeName(store().fileName());
    auto settingsFile = [&settingsPath] {
        struct stat info;
        return ::stat(settingsPath.constData(), &info) == 0 ? info.st_ino : ino_t(0);
    };

    QProcess widget;
    widget.setProcessEnvironment(environment);
    widget.setProcessChannelMode(QProcess::MergedChannels);
    widget.start(QStringLiteral(DRAVIKORLIMO_PATH), { QStringLiteral("startup") });
    if (!widget.waitForStarted())
        return QStringLiteral("not started: ") + widget.errorString();
    QByteArray output;
    QElapsedTimer clock;
    clock.start();
    const auto running
        = [&] { return widget.state() == QProcess::Running && clock.elapsed() < 60000; };
    // The file as it was before the count was traced, read before the output
    // that lacks the trace: the count's write comes after it.
    ino_t beforeCount = settingsFile();
    bool counted = false;
    while (!counted && running()) {
        const ino_t file = settingsFile();
        widget.waitForReadyRead(100);
        output += widget.readAll();
        counted = output.startsWith("icon ") || output.contains("\nicon ");
        if (!counted)
            beforeCount = file;
    }
    // Ended while it writes, it would leave the settings' lock file behind.
    while (counted && settingsFile() == beforeCount && running())
        QTest::qSleep(20);
    if (widget.state() == QProcess::Running) {
        if (clock.elapsed() >= 60000)
            output += "\nError: no count of the register written within a minute\n";
        widget.terminate();
        if (!widget.waitForFinished(30000)) {
            widget.kill();
            widget.waitForFinished();
        }
    }
    return QString::fromLocal8Bit(output + widget.readAll());
}

void TestSmoke::startupRunWritesTheSettingsAndLoadsCleanly()
{
    for (int launch = 1; launch <= 2; ++launch) {
        const QString output = runUntilFirstCount();
        // Every QML warning names the document it comes from.
        QVERIFY2(!output.contains(QLatin1String("qrc:/")), qPrintable(output));
        QVERIFY2(!output.contains(QLatin1String("Error")), qPrintable(output));

        QSettings settings(QStringLiteral("Dravik Orlimo"), QStringLiteral("Quentaro"));
        QVERIFY(!settings.value(QStringLiteral("Uuid")).value<QUuid>().isNull());
        QCOMPARE(settings.value(QStringLiteral("OSType")).toString(), QStringLiteral("Windows"));
        QVERIFY(settings.value(QStringLiteral("OSVersion")).isValid());
        QVERIFY(settings.value(QStringLiteral("OSVersionReadable")).isValid());
        QCOMPARE(settings.value(QStringLiteral("LaunchCounter")).toInt(), launch);
    }
}

void TestSmoke::firstRunCopiesTheSiblingsIdentifier()
{
    const QString siblingUuid = QUuid::createUuid().toString();
    QSettings(QStringLiteral("Dravik Pastrel"), QStringLiteral("Quentaro"))
        .setValue(QStringLiteral("Uuid"), siblingUuid);
    runUntilFirstCount();
    QCOMPARE(store().value(QStringLiteral("Uuid")).toString(), siblingUuid);
    QCOMPARE(store().value(QStringLiteral("LaunchCounter")).toInt(), 1);
}

QTEST_GUILESS_MAIN(TestSmoke)
#include "tst_smoke.moc"
